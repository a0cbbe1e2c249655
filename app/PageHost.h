#pragma once

#include "app/BusyWindow.h"

#include <QString>

class HexPage;
class HexPageView;

// What a command on the current page needs of the window: the page and its
// view, how many of its bytes are the image, the status line and the
// current file; and, for a long command, the window held busy.
class PageHost : public BusyWindow {
public:
    virtual HexPage& CurrentPage() = 0;
    virtual HexPageView* CurrentView() = 0;
    // The bytes of the page that hold the image: the chosen chip's size.
    virtual int ImageSize() const = 0;
    // What the status line says instead of the file name until the next
    // command that changes the page, the file or the chip.
    virtual void SetStatusNote(const QString& note) = 0;
    // The pages are hidden while a file is read or written.
    virtual void SetPagesVisible(bool visible) = 0;
    // After an error box: the keyboard goes back to the page.
    virtual void FocusPageAfterError() = 0;
    // The file the page was loaded from or saved to; empty for none.
    virtual QString CurrentFile() const = 0;
    virtual void SetCurrentFile(const QString& name) = 0;

protected:
    ~PageHost() = default;
};
