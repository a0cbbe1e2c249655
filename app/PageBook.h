#pragma once

class BusyWindow;
class HexPage;

// The three pages as a map needs them: the one in front, and the others to
// take fields from.
class PageBook {
public:
    virtual HexPage& PageAt(int index) = 0; // 0..2
    virtual int CurrentPageIndex() const = 0;
    // The bytes of a page that hold the image: the chosen chip's size.
    virtual int ImageSize() const = 0;
    // A long operation is under way: the pages are not to be changed.
    virtual bool Busy() const = 0;
    // The window a long operation on the pages holds (its progress window).
    virtual BusyWindow& Holder() = 0;

protected:
    ~PageBook() = default;
};
