#pragma once

class QWidget;

// The window a long operation holds (ProgressScope): while it is busy no
// command starts, and its keys, clicks, drops and closing are refused.
class BusyWindow {
public:
    // The window whose input is refused; boxes are owned by it too.
    virtual QWidget& Widget() = 0;
    virtual bool Busy() const = 0;
    virtual void SetBusy(bool busy) = 0;
    // Told every position the progress window is set to.
    virtual void ProgressAt(int position) = 0;

protected:
    ~BusyWindow() = default;
};
