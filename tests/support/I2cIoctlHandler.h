#pragma once

#include <string>
#include <vector>

struct I2cMessage;

typedef struct _UMockdevTestbed UMockdevTestbed;
typedef struct _UMockdevIoctlBase UMockdevIoctlBase;
typedef struct _UMockdevIoctlClient UMockdevIoctlClient;
typedef struct _UMockdevIoctlData UMockdevIoctlData;
class EmulatedI2cAdapter;

// Answers the i2c-dev calls on one node as the kernel would with the
// adapter behind it: I2C_FUNCS, I2C_SLAVE(_FORCE), I2C_RDWR, I2C_SMBUS,
// I2C_TIMEOUT and I2C_RETRIES, and read() and write() as one message to
// the I2C_SLAVE address (else umockdev would read and write the plain file
// behind the node). It answers before any kernel, so it applies
// the kernel's own checks: at most 42 messages a call and 8192 bytes a
// message, the adapter's quirks, EOPNOTSUPP where the adapter lacks the
// functionality, EBUSY for an address a driver holds.
//
// umockdev calls it on the testbed's worker thread (a private main context),
// for the test's own process and for child processes alike; the caller
// waits in ioctl() until it completes.
class I2cIoctlHandler {
public:
    I2cIoctlHandler(EmulatedI2cAdapter& adapter, UMockdevTestbed* testbed, const std::string& node);
    ~I2cIoctlHandler();
    I2cIoctlHandler(const I2cIoctlHandler&) = delete;
    I2cIoctlHandler& operator=(const I2cIoctlHandler&) = delete;

private:
    static int OnIoctl(UMockdevIoctlBase* base, UMockdevIoctlClient* client, void* self);
    static int OnRead(UMockdevIoctlBase* base, UMockdevIoctlClient* client, void* self);
    static int OnWrite(UMockdevIoctlBase* base, UMockdevIoctlClient* client, void* self);
    // Each returns 0, setting the ioctl's result, or an errno.
    int Answer(UMockdevIoctlClient* client, long& result);
    int SetAddress(UMockdevIoctlClient* client, unsigned long address, bool force);
    int ReadWrite(UMockdevIoctlClient* client, bool read, long& result);
    int Rdwr(UMockdevIoctlData* arg, long& result);
    // Plain messages as i2c_transfer() takes them: the adapter must do
    // plain I2C, and its quirks allow them.
    int Transfer(std::vector<I2cMessage>& messages);
    int Smbus(UMockdevIoctlClient* client, UMockdevIoctlData* arg);

    EmulatedI2cAdapter& adapter_;
    UMockdevTestbed* testbed_;
    std::string node_;
    UMockdevIoctlBase* base_;
};
