#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

typedef struct _UMockdevTestbed UMockdevTestbed;
typedef struct _UMockdevIoctlBase UMockdevIoctlBase;
typedef struct _UMockdevIoctlClient UMockdevIoctlClient;
typedef struct _UMockdevIoctlData UMockdevIoctlData;
class EmulatedCh341;

// Answers the usbdevfs calls on a CH341A's node as the kernel would with
// the board behind it, for the calls libusb makes: GET_CAPABILITIES,
// CLAIMINTERFACE and DISCONNECT_CLAIM (which detaches a bound driver),
// RELEASEINTERFACE, GETDRIVER, USBDEVFS_IOCTL (CONNECT, DISCONNECT),
// SUBMITURB, REAPURBNDELAY and DISCARDURB.
//
// An OUT URB on 0x02 is cut into 32-byte packets, each carried out by the
// stream engine; their answers queue as IN packets, and IN URBs on 0x82
// take them in order until one is full or a packet is short. The version
// request (control, 0x5F) answers two bytes. Paced, a URB is reaped no
// earlier than the bus at the set clock would have carried its packets.
//
// umockdev's node is a plain file: poll() always says ready, and libusb
// reaps in a loop that gets EAGAIN until a URB is done. Paced, a reap that
// would find nothing yet is answered when the next URB is due, as the
// program would wait in poll() on a real board: its busy loop would
// otherwise take the processor the emulation itself needs.
class UsbIoctlHandler {
public:
    UsbIoctlHandler(EmulatedCh341& board, UMockdevTestbed* testbed, const std::string& node);
    ~UsbIoctlHandler();
    UsbIoctlHandler(const UsbIoctlHandler&) = delete;
    UsbIoctlHandler& operator=(const UsbIoctlHandler&) = delete;

private:
    // A submitted URB: the caller's copy of it (kept until it is reaped),
    // the caller's address of it, and what became of it.
    struct Urb {
        UMockdevIoctlData* Data = nullptr;
        UMockdevIoctlData* Buffer = nullptr;
        unsigned long Address = 0;
        uint8_t Type = 0, Endpoint = 0;
        int Length = 0;
        int Status = 0;
        std::vector<uint8_t> In;   // what an IN URB has been given
        uint64_t DoneUs = 0;       // when it may be reaped
        uint64_t SubmittedUs = 0;
    };
    struct InPacket {
        std::vector<uint8_t> Bytes;
        uint64_t AtUs = 0;
    };

    static int OnIoctl(UMockdevIoctlBase* base, UMockdevIoctlClient* client, void* self);
    // A reap held until the URB due next: whether it was.
    bool Hold(UMockdevIoctlClient* client);
    static int Release(void* held);
    static void OnVanished(UMockdevIoctlBase* base, UMockdevIoctlClient* client, void* self);
    // Each returns 0, setting the ioctl's result, or an errno; under the board's lock.
    int Answer(UMockdevIoctlClient* client, long& result);
    int Submit(UMockdevIoctlData* arg, unsigned long address);
    int Reap(UMockdevIoctlData* arg);
    int Discard(unsigned long address);
    void Bulk(Urb& u);
    void Control(Urb& u);
    void Feed();
    void Finish(Urb u, int status, uint64_t atUs);
    uint64_t Now() const;

    EmulatedCh341& board_;
    UMockdevTestbed* testbed_;
    std::string node_;
    UMockdevIoctlBase* base_;
    std::deque<Urb> waitingIn_;
    std::deque<InPacket> inPackets_;
    std::vector<Urb> done_;
    uint64_t busFreeUs_ = 0;
    bool reaped_ = false; // the last reap gave a URB
    struct Held;
    std::vector<Held*> held_;
};
