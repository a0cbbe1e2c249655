#pragma once

#include "app/BusyWindow.h"

class HexPage;

// The three pages as a map needs them: the one in front, and the others to
// take fields from. A long operation on them holds the window they are in.
class PageBook : public BusyWindow {
public:
    virtual HexPage& PageAt(int index) = 0; // 0..2
    virtual int CurrentPageIndex() const = 0;
    // The bytes of a page that hold the image: the chosen chip's size.
    virtual int ImageSize() const = 0;

protected:
    ~PageBook() = default;
};
