#pragma once

#include "sim/GatewaySim.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

// Serves a GatewaySim on a pseudo-terminal, so the program's real serial
// code can talk to it. The slave side stays open here as well, or the master
// would read EIO until a client opens it.
class PtyGateway {
public:
    explicit PtyGateway(GatewaySim& sim) : sim_(sim) {}
    ~PtyGateway();

    bool Open(std::string* error = nullptr);
    const std::string& DevicePath() const { return path_; }

    int Baud = 0;              // pace the line at 11 bits a byte; 0: as fast as it goes
    uint64_t HangupAfter = 0;  // close the line after this many packets; 0: never
    std::function<void()> OnIdle; // called when the line has been quiet a while

    // Serves until Stop() or a hang-up. Sim state is touched under Mutex().
    void Serve();
    void Stop() { stop_ = true; }
    bool HungUp() const { return hungUp_; }

    // Serving on a thread of its own, for tests.
    void StartThread();
    void StopThread();
    // Waits until the line has been quiet for quietMs (at most timeoutMs).
    void WaitQuiet(int quietMs = 30, int timeoutMs = 3000);

    std::mutex& Mutex() { return mutex_; }
    static uint64_t NowUs();

private:
    void CloseFds();
    void PaceUntil(uint64_t us);

    GatewaySim& sim_;
    std::string path_;
    int master_ = -1;
    int slave_ = -1;
    std::atomic<bool> stop_{false};
    std::atomic<bool> hungUp_{false};
    std::atomic<uint64_t> lastActivityUs_{0};
    std::mutex mutex_;
    std::thread thread_;
};
