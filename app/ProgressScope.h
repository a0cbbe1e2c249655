#pragma once

#include "base/Progress.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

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
    // What the window says: the operation, as its menu names it ("Read
    // Chip"), in its title; how far it is, in bytes of `Bytes` (0: not in
    // bytes); and, for an operation Escape stops, that it does.
    struct Text {
        QString Title;
        qint64 Bytes = 0;
        bool EscapeStops = false;
    };
    // `escape`, where given, is the flag Escape sets (one that outlives this
    // window: a transfer may go on under another); else a flag of its own.
    ProgressScope(BusyWindow& window, const Text& text, volatile std::sig_atomic_t* escape = nullptr);
    ~ProgressScope() override;

    // The share done, in percent; the bytes shown are that share.
    void Set(int position);
    // The bytes done, of the window's `Bytes`.
    void SetDone(qint64 bytes);
    ProgressFn Fn()
    {
        return [this](int p) { Set(p); };
    }
    // For a transfer, which reports the address it has reached in an image of `size` bytes.
    ProgressFn AddressFn(int size)
    {
        return [this, size](int address) { SetDone(text_.Bytes == size ? address : qint64(address) * text_.Bytes / size); };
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
    void Show(int position);
    // The line under the bar, as far as the operation has got.
    QString Words() const;

    BusyWindow& window_;
    TLBar* bar_ = nullptr;
    bool wasBusy_;
    int last_ = -1;
    Text text_;
    qint64 done_ = 0;
    QElapsedTimer sincePump_;
    volatile std::sig_atomic_t ownEscape_ = 0;
    volatile std::sig_atomic_t* escape_;
};
