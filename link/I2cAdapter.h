#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// An I2C adapter through the kernel's i2c-dev interface (/dev/i2c-N): a
// Raspberry Pi's pins, a USB bridge with a kernel driver, a PC's own
// SMBus, a monitor cable's DDC bus. It carries combined transfers
// (I2C_RDWR) where the adapter speaks plain I2C, SMBus transfers where it
// speaks only those. Calls give 0 or the errno of the failure: a missing
// acknowledge comes back as ENXIO, EREMOTEIO, EIO or ETIMEDOUT, as the
// driver has it.
class I2cAdapter {
public:
    struct Message {
        uint8_t Address = 0; // 7-bit
        bool Read = false;
        std::vector<uint8_t> Data; // what is written, or room for what is read
    };

    // The kernel's limits on one I2C_RDWR call.
    static constexpr int MaxMessages = 42;
    static constexpr int MaxMessageBytes = 8192;

    ~I2cAdapter() { Close(); }
    // Opens /dev/i2c-N and asks what the adapter can do; 0 or errno.
    int Open(const QString& device);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }

    const QString& Device() const { return device_; }
    int Number() const { return number_; }
    // The adapter's name as its driver gives it ("i915 gmbus dpc", "SMBus I801 adapter at efa0").
    const QString& Name() const { return name_; }
    // "i2c-1 (NAME)", as messages name it.
    QString Shown() const;

    bool PlainI2c() const;      // combined transfers of any messages
    bool SmbusI2cBlock() const; // SMBus I2C block reads and writes (32 bytes and a command byte)
    bool SmbusByteData() const; // SMBus byte-data reads and writes
    bool SmbusReceiveByte() const;
    bool SmbusWriteByteData() const;
    bool SmbusWriteI2cBlock() const;
    // A PC's own SMBus, where memory modules keep their SPD.
    bool IsPcSmbus() const;

    // One combined transfer: a start before each message, one stop at the end.
    int Transfer(std::vector<Message>& messages);
    // SMBus transfers to `address`, command byte `command`.
    int SmbusReadBlock(uint8_t address, uint8_t command, int length, uint8_t* out);
    int SmbusWriteBlock(uint8_t address, uint8_t command, const uint8_t* data, int length);
    int SmbusReadByte(uint8_t address, uint8_t command, uint8_t& out);
    int SmbusWriteByte(uint8_t address, uint8_t command, uint8_t value);
    int SmbusReceive(uint8_t address, uint8_t& out);

    // The kernel driver bound to the chip at `address` on this adapter
    // ("at24", "ee1004"), from sysfs; empty for none.
    QString BoundDriver(uint8_t address) const;
    // The sysfs name of the chip at `address`: "1-0050".
    QString ClientName(uint8_t address) const;

    // errno as a missing acknowledge, by any driver's word for it.
    static bool NotAnswering(int error);

private:
    int Slave(uint8_t address);
    int Smbus(uint8_t address, uint8_t readWrite, uint8_t command, uint32_t size, void* data);

    int fd_ = -1;
    QString device_;
    QString name_;
    int number_ = -1;
    unsigned long functions_ = 0;
    int slave_ = -1;
};

// The i2c-dev adapters the system has now, by device, with their names.
struct I2cAdapterInfo {
    QString Device; // /dev/i2c-1
    QString Name;
};
std::vector<I2cAdapterInfo> FoundI2cAdapters();

// A port text that names an i2c-dev adapter ("/dev/i2c-1", "i2c-1", or a
// monitor's connector whose DDC it is: "HDMI-A-1", "card0-HDMI-A-1"): its
// device path; empty for any other text, and for a connector name that
// stands on more than one card.
QString I2cDeviceForPortText(const QString& text);
// Whether the text names an adapter, or a connector of several cards.
bool IsI2cPortText(const QString& text);
// Why the text names no one adapter (a connector name on two cards); empty where it does.
QString I2cPortTextProblem(const QString& text);
