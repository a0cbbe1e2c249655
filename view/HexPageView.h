#pragma once

#include "view/HexPage.h"

#include <QAbstractScrollArea>

#include <functional>
#include <vector>

// Shows a HexPage and turns keys into calls of the page's key handlers.
// It paints only the rows in view and keeps no copy of the text. No paste,
// drag and drop, context menu or input method can change a page.
class HexPageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit HexPageView(HexPage& page, QWidget* parent = nullptr);

    HexPage& Page() { return page_; }

    // One keystroke: virtual-key code, Shift, and the code page 1251
    // character it gives (-1: none). Unset, the view only moves its caret.
    std::function<void(int vk, bool shift, int ch)> OnKey;

    // What a byte of the page looks like on screen.
    static QChar DisplayChar(uint8_t code);
    // The character a key gives, in code page 1251, or -1.
    static int CharCode(const QString& text);

    void EnsureCaretVisible();
    // The caret on the first byte's first digit, and the page scrolled to
    // it: where a page filled anew (read, opened, reset) is taken up.
    void CaretToStart();
    // The position a click there puts the caret on: the cell under it.
    int PositionAt(const QPoint& viewportPoint) const;
    QRect CellRect(int position) const; // in viewport coordinates

    // Marks the bytes, of the first `size`, that differ from `other`;
    // nullptr turns the marks off. Only the rows in view are looked at.
    void SetCompare(const HexPage* other, int size);
    const HexPage* CompareWith() const { return compare_; }
    // Marks the bytes flagged (unstable ones, or those found) as differing
    // bytes are marked; an empty list turns the marks off.
    enum class Marks {
        Differences, // cells that read differently: gone to by Next Difference
        Found,       // what a search found
    };
    void SetMarks(std::vector<bool> marks, Marks kind = Marks::Differences);
    // Of the first `size` bytes, those marked as differing from the page
    // compared with, or as differences of their own.
    std::vector<bool> MarkedDifferences(int size) const;
    bool Marked(int n) const { return n >= 0 && size_t(n) < marks_.size() && marks_[size_t(n)]; }
    static QColor DifferColour();
    // Told after every change of the page, once the view has taken it.
    std::function<void()> OnPageChanged;

    int LineHeight() const { return lineHeight_; }
    int CharWidth() const { return charWidth_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void PageChanged();
    void UpdateScrollBar();

    HexPage& page_;
    QFont font_; // measures the grid and draws the characters
    int lineHeight_ = 16;
    int charWidth_ = 8;
    int ascent_ = 12;
    qreal glyphOffset_ = 0;
    int margin_ = 3;
    int knownLength_ = -1;
    const HexPage* compare_ = nullptr;
    std::vector<bool> marks_;
    Marks marksKind_ = Marks::Differences;
    int compareSize_ = 0;
};
