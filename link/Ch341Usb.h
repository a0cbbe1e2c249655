#pragma once

#include "link/Ch341Boards.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// A CH341A in programmer mode through libusb: its interface 0 claimed, the
// bulk endpoints 0x02 (OUT) and 0x82 (IN), 32-byte packets. A batch is one
// OUT transfer of stream packets and the IN transfers that fetch its
// answers; batches queue one behind another, so the board has the next
// while it carries out one.
class Ch341Usb {
public:
    enum Error { Ok = 0, Denied, Busy, Gone, TimedOut, Short, Stalled, Failed, Overflow };

    Ch341Usb();
    ~Ch341Usb();
    Ch341Usb(const Ch341Usb&) = delete;
    Ch341Usb& operator=(const Ch341Usb&) = delete;

    // Opens the board and claims its interface. A kernel driver bound to it
    // (Ch341Board::Driver) is detached for as long as it is open and given
    // back at Close.
    Error Open(const Ch341Board& board);
    void Close();
    bool IsOpen() const;
    // The chip's version (vendor request 0x5F); also shows the board answers
    // (a board that stalls the request has answered too).
    Error Version(uint16_t& version);

    // Queues a batch; `in` the lengths of its IN transfers.
    Error Submit(const std::vector<uint8_t>& out, const std::vector<int>& in, int timeoutMs);
    // Waits for the oldest batch queued and gives its answers, in order. On
    // a failure every batch still queued is cancelled.
    Error Wait(std::vector<uint8_t>& answers);
    int Queued() const;
    // Waits out the batches still queued, their answers unread.
    void Drain();

    // Bulk transfers submitted since the board was opened.
    uint64_t BulkTransfers() const;
    // libusb's account of the last failure.
    QString ErrorText() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};
