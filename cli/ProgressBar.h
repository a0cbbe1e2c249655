#pragma once

#include "base/Progress.h"

#include <QElapsedTimer>

#include <cstdio>
#include <string>
#include <unistd.h>

// A bar on stderr with the share done and the time left, when stderr is a terminal.
class Bar {
public:
    explicit Bar(const char* what) : what_(what), on_(isatty(2)) { timer_.start(); }
    // The next stage, with its own label and estimate.
    void Restart(const std::string& what)
    {
        what_ = what;
        last_ = -1;
        timer_.restart();
    }
    ~Bar() { Clear(); }
    // Takes the bar off its line, for a message between two stages.
    void Clear()
    {
        if (on_ && shown_)
            std::fputs("\r\033[K", stderr);
        shown_ = false;
        last_ = -1;
    }
    // For a transfer, which reports the address it has reached in `size` bytes.
    ProgressFn AddressFn(int size)
    {
        return [this, size](int address) { Set(int(qint64(address) * 100 / size)); };
    }

private:
    void Set(int percent)
    {
        if (!on_ || percent == last_)
            return;
        last_ = percent;
        shown_ = true;
        const qint64 ms = timer_.elapsed();
        const qint64 left = percent > 0 ? ms * (100 - percent) / percent / 1000 : -1;
        char bar[31];
        const int fill = percent * 30 / 100;
        for (int i = 0; i < 30; ++i)
            bar[i] = i < fill ? '#' : '.';
        bar[30] = '\0';
        if (left >= 0)
            std::fprintf(stderr, "\r%s [%s] %3d%%  %llds left ", what_.c_str(), bar, percent, (long long)left);
        else
            std::fprintf(stderr, "\r%s [%s] %3d%% ", what_.c_str(), bar, percent);
        std::fflush(stderr);
    }
    std::string what_;
    bool on_;
    bool shown_ = false;
    int last_ = -1;
    QElapsedTimer timer_;
};
