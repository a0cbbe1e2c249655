#pragma once

#include "app/PortSource.h"

#include <QObject>

#include <functional>

class QComboBox;
class QTimer;

// The port box's list: COM1 to COM10, then the serial ports found, each by
// its device name and by its /dev/serial/by-id name, with what the system
// knows of it as the hover text. It is kept current while the window is
// open; the text in the box is the user's and is never changed by it. The
// box is narrow: out of the user's hands it shows the start of a long path
// (where it begins, /dev/...), and the whole of it on hover.
class PortBox : public QObject {
public:
    // `busy` says when a transfer runs: then the list stays as it is.
    PortBox(QComboBox& box, PortSource& ports, std::function<bool()> busy);

    // The found ports made those there now.
    void Refresh();
    // The box's hover text: the port's name and what is known of it.
    void UpdateToolTip();
    // Asks for the ports about every second.
    QTimer* Timer() const { return timer_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void ShowStart();

    QComboBox& box_;
    PortSource& ports_;
    std::function<bool()> busy_;
    QTimer* timer_;
};
