#pragma once

#include "sim/GatewaySim.h"

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// Serves a GatewaySim on a pseudo-terminal, so the program's real serial
// code can talk to it. The slave side stays open here as well, or the master
// would read EIO until a client opens it.
//
// A pseudo-terminal has no line: bytes pass at once, or whenever the kernel
// gets round to it on a busy machine. With Baud set the gateway keeps a line
// of its own in each direction: a byte arrives one character time (11 bits)
// after the one before at the earliest, and the chip is timed by when bytes
// arrive on that line. When the client's writes are tapped (see
// ListenForSendTimes), a byte is taken to enter the line when the client
// wrote it, not when the kernel delivered it. Untapped, the chip's write
// cycle counts from when the line was last seen empty before the stop came:
// a real gateway sees the stop when it was sent, however late this one looks.
class PtyGateway {
public:
    explicit PtyGateway(GatewaySim& sim) : sim_(sim) {}
    ~PtyGateway();

    bool Open(std::string* error = nullptr);
    const std::string& DevicePath() const { return path_; }

    int Baud = 0;                 // pace the line at 11 bits a byte; 0: as fast as it goes
    uint64_t LatencyUs = 0;       // a USB adapter's delay on every reply, replies not serialised
    size_t InputBuffer = 0;       // the gateway's input buffer in bytes; 0: unlimited
    uint64_t BusByteUs = 0;       // bus time of one I2C byte command (0x22..0x24)
    uint64_t HangupAfter = 0;     // close the line after this many packets; 0: never
    std::function<void()> OnIdle; // called when the line has been quiet a while
    std::function<void()> OnTurn; // each turn of the loop, under the simulator's lock (a signal's work)

    // Takes the send times of the client's writes from the wire tap: a
    // datagram socket in `dir` named by the terminal's device number (the
    // tap's BURNWICK_WIRETAP names the same folder). Call after Open.
    bool ListenForSendTimes(const std::string& dir, std::string* error = nullptr);
    // Shows the sim's LineErrors to a tapped client as its UART's error
    // counters (see WireTapErrorsEnding). Call after Open.
    bool PublishLineErrors(const std::string& dir, std::string* error = nullptr);

    // Serves until Stop() or a hang-up. Sim state is touched under Mutex().
    void Serve();
    // Bytes of the client that one read took at nowUs, the line having been
    // seen empty at emptyAtUs before; Serve's work, under Mutex(). True
    // when the line is to hang up.
    bool Arrived(const uint8_t* data, size_t n, uint64_t emptyAtUs, uint64_t nowUs);
    void Stop() { stop_ = true; }
    bool HungUp() const { return hungUp_; }

    // Serving on a thread of its own, for tests.
    void StartThread();
    void StopThread();
    // Waits until the line has been quiet for quietMs (at most timeoutMs).
    void WaitQuiet(int quietMs = 30, int timeoutMs = 3000);

    std::mutex& Mutex() { return mutex_; }
    static uint64_t NowUs();

    // Counted under Mutex().
    uint64_t OverflowBytes = 0; // lost because the input buffer was full
    uint64_t UntimedBytes = 0;  // taken with no send time from the tap
    uint64_t DroppedReplies = 0; // the client did not read them and they piled up
    uint64_t Clients = 0;       // connects seen (the client's flush of its queues)

private:
    struct Reply {
        uint64_t AtUs;
        uint8_t Byte;
    };
    void CloseFds();
    void TakeSendTimes();
    bool AwaitSendTimes(size_t count);
    uint64_t SendTimeOfNextByte(uint64_t deliveredUs);
    bool Take(uint8_t byte, uint64_t deliveredUs, uint64_t emptyAtUs);
    void Deliver(uint64_t nowUs);

    GatewaySim& sim_;
    std::string path_;
    int master_ = -1;
    int slave_ = -1;
    int tap_ = -1;
    int errorsFd_ = -1;
    std::string errorsPath_;
    uint64_t publishedErrors_ = 0;
    std::string tapPath_;
    uint64_t slaveDevice_ = 0;
    bool tapLost_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<bool> hungUp_{false};
    std::atomic<uint64_t> lastActivityUs_{0};
    std::mutex mutex_;
    std::thread thread_;

    // The lines and the gateway, in the simulator's time.
    uint64_t byteUs_ = 0;
    uint64_t inFreeUs_ = 0;      // the line into the gateway
    uint64_t outFreeUs_ = 0;     // the line out of it
    uint64_t gatewayFreeUs_ = 0; // the firmware is done with the last command
    uint64_t emptyAtUs_ = 0;     // when the line was last seen with nothing to read
    std::deque<uint64_t> buffered_; // when each byte still in the input buffer is taken out
    std::deque<std::pair<uint64_t, uint32_t>> sendTimes_; // (time, bytes) per tapped write
    std::deque<Reply> replies_;
    std::vector<uint8_t> unsent_; // replies the client has not taken yet
};
