#pragma once

#include "view/PageLayout.h"

#include <QByteArray>

#include <cstdint>
#include <functional>

// The text of one hex page, which is the only store of an image: eight bytes
// a line, 46 positions a line (47 above 64 KiB; the line break counts as
// two, CR LF), the last line without its break. Characters are 8-bit codes
// of code page 1251.
//
//   0000: FF FF FF FF FF FF FF FF   |   yyyyyyyy
//
// It offers the operations of a text control that the rest of the program
// relies on (caret, selection, replace selection, append line); where each
// byte and cell stands is PageLayout's to say.
class HexPage {
public:
    static constexpr int BytesPerLine = PageLayout::BytesPerLine;

    // Where each byte stands: the 46-position line, or 47 for a chip above
    // 64 KiB. Set with the text that follows it (BuildBlankPages).
    const PageLayout& Layout() const { return layout_; }
    void SetLayout(PageLayout layout) { layout_ = layout; }
    int HexPos(int n) const { return layout_.HexPos(n); }
    int CharPos(int n) const { return layout_.CharPos(n); }
    int TextLength(int size) const { return layout_.TextLength(size); }
    // The character-column rule: values below 31 show as code 31.
    static char CharFor(uint8_t v) { return char(v < 31 ? 31 : v); }
    static int HexValue(char c);                // 0..15, or -1 if not a hex digit
    static char HexDigit(int v) { return "0123456789ABCDEF"[v & 15]; }
    // One blank line (44 or 45 characters, no line break) for line L.
    static QByteArray BlankLine(int line, PageLayout layout = PageLayout());

    // Text-control operations.
    const QByteArray& Text() const { return text_; }
    int Length() const { return int(text_.size()); }
    int LineCount() const { return layout_.LineCount(Length()); }
    void Clear();
    void Reserve(int size) { text_.reserve(size); }
    void AppendLine(const QByteArray& line); // the line and a line break
    int SelStart() const { return anchor_ < caret_ ? anchor_ : caret_; }
    int SelLength() const { return anchor_ < caret_ ? caret_ - anchor_ : anchor_ - caret_; }
    int Caret() const { return caret_; } // the moving end of the selection
    void SetSelStart(int p);             // collapses the selection there
    void SetSelLength(int n);            // selects n positions from the selection start
    void SetCaret(int p) { SetSelStart(p); }
    void Select(int anchor, int caret); // a selection whose moving end is caret
    int Anchor() const { return anchor_; }
    QByteArray SelText() const;
    void ReplaceSelection(const QByteArray& s); // caret ends after the new text

    // The caret movement of the text control: Left, Up, Right, Down as
    // virtual-key codes 37..40, Shift extends the selection. The caret never
    // stands inside a line break.
    void MoveCaret(int vk, bool shift);

    // Byte access through the layout. ReadByte fails when the pair does not
    // hold two hex digits.
    bool ReadByte(int n, uint8_t& v) const;
    void WriteByte(int n, uint8_t v);           // character, then upper-case pair
    void WriteHexDigits(int n, char hi, char lo); // digits as they stand; character from their value
    void SetCharAt(int pos, char c);
    // The first of the first `size` bytes whose pair does not read, or -1.
    int FirstUnreadableByte(int size) const;

    // Told after every change of the text, the caret or the selection.
    std::function<void()> Changed;

private:
    void Notify()
    {
        if (Changed)
            Changed();
    }
    int Clamp(int p) const;

    QByteArray text_;
    PageLayout layout_;
    int anchor_ = 0;
    int caret_ = 0;
};
