#pragma once

#include "base/ByteImage.h"
#include "base/ByteRanges.h"

#include <QString>

#include <array>
#include <vector>

// What a page's last operation did not give it: the bytes a read that
// stopped or failed never reached, or those a file shorter than the chip
// (or with gaps between its records) left as the page held them. Until a
// read that completes, an Open that fills the page or a chip change, the
// page is marked so on its tab and in the status line, and every command
// that sends the page on (Save, Save As, Write Chip, Write Changes) says so.
struct Incompleteness {
    ByteRanges Missing; // [from, to); empty: the page is whole
    QString Said;       // the status line's words
    QString OnTab;      // the tab's, short
    bool Read = false;  // of a read (its words begin a sentence), not of a file

    bool Whole() const { return Missing.empty(); }

    // A read of a chip of `size` bytes that stopped at `at`.
    static Incompleteness ReadStopped(int at, int size);
    // A file (`name`, as the status line names it) that gave the bytes of a
    // chip of `size` bytes outside `missing`; whole when nothing is missing.
    static Incompleteness FromFile(const QString& name, const ByteRanges& missing, int size);
    // "6BA7–FFFF", "0000–00FF, 0200–FFFF": the first few runs, then an ellipsis.
    static QString RangesText(const ByteRanges& ranges, int size);
    // The question's paragraph: "Page 1 is incomplete: ...", for page `page` (0..2).
    QString Paragraph(int page) const;
};

// The three pages' marks.
class IncompletePages {
public:
    const Incompleteness& Of(int page) const { return marks_[size_t(page)]; }
    void Set(int page, Incompleteness mark) { marks_[size_t(page)] = std::move(mark); }
    void ClearAll() { marks_.fill(Incompleteness()); }

private:
    std::array<Incompleteness, 3> marks_;
};

// An image that notes which of its bytes were set, for the runs a file
// loaded through it did not reach.
class NotingImage : public ByteImage {
public:
    explicit NotingImage(ByteImage& image) : image_(image), set_(size_t(image.Size()), false) {}

    int Size() const override { return image_.Size(); }
    bool Get(int n, uint8_t& v) const override { return image_.Get(n, v); }
    void Set(int n, uint8_t v) override
    {
        set_[size_t(n)] = true;
        image_.Set(n, v);
    }
    void SetDigits(int n, char hi, char lo) override
    {
        set_[size_t(n)] = true;
        image_.SetDigits(n, hi, lo);
    }
    void GetDigits(int n, char& hi, char& lo) const override { image_.GetDigits(n, hi, lo); }
    int FirstMissing() const override { return image_.FirstMissing(); }

    // The runs of bytes never set.
    ByteRanges NotSet() const;

private:
    ByteImage& image_;
    std::vector<bool> set_;
};
