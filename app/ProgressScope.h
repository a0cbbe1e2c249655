#pragma once

#include "base/Progress.h"

#include <QElapsedTimer>
#include <QObject>

#include <csignal>

class BusyWindow;
class TLBar;

// The progress window of one long operation (a transfer, a file, the pages
// rebuilt): created and shown at the start, freed at the end. While it is
// up the operation has the program to itself: input meant for the main
// window or the progress window (keys, clicks, drops, closing the window,
// commands) is refused, so nothing can change a page, the file name, the
// chip or the port under it. Escape is the one key taken: it asks a
// transfer to stop after the page, byte or replies under way. A question
// asked while it is up (a modal box) takes its input as always.
class ProgressScope : public QObject {
public:
    // `escape`, where given, is the flag Escape sets (one that outlives this
    // window: a transfer may go on under another); else a flag of its own.
    explicit ProgressScope(BusyWindow& window, volatile std::sig_atomic_t* escape = nullptr);
    ~ProgressScope() override;

    void Set(int position);
    ProgressFn Fn()
    {
        return [this](int p) { Set(p); };
    }
    // For a transfer, which reports the address it has reached in an image of `size` bytes.
    ProgressFn AddressFn(int size)
    {
        return [this, size](int address) { Set(int(qint64(address) * 100 / size)); };
    }
    // The window goes; input stays refused until the operation's end.
    void Free();
    // Set once Escape was pressed; a transfer's Gateway::Interrupt.
    const volatile std::sig_atomic_t* Escape() const { return escape_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Repaints and takes the input of the moment (which the filter refuses).
    // The serial port's own watcher stays off: it must not take the
    // gateway's replies while a read has commands in flight.
    void Pump();
    bool Ours(QObject* o) const;

    BusyWindow& window_;
    TLBar* bar_ = nullptr;
    bool wasBusy_;
    int last_ = -1;
    QElapsedTimer sincePump_;
    volatile std::sig_atomic_t ownEscape_ = 0;
    volatile std::sig_atomic_t* escape_;
};
