#pragma once

#include "maps/ValueCodecs.h"

#include <QWidget>

#include <vector>

class HexPage;
class PageHost;
class QLabel;
class QLineEdit;

// The value under the caret: the byte the caret of the current page stands
// on, and the bytes after it, read as numbers of each width and order, BCD,
// bits and text. Each value can be typed over; Return writes its bytes into
// the page at that byte, as typed digits would, and the caret stays.
//
// A tool window beside the main window; it sees the window only as a
// PageHost and is told when the page or its caret changed.
class CaretValuesWindow : public QWidget {
    Q_OBJECT
public:
    explicit CaretValuesWindow(PageHost& host);

    // The current page, its caret or the choice of page changed: the values
    // are read again once the changes of the moment are done (a read of a
    // whole chip costs one refresh, not one a byte).
    void PageChanged();
    // Reads the values at the caret now.
    void Refresh();

    // Bytes the text row covers at most, from the caret.
    static constexpr int TextBytes = 8;

protected:
    // Opens where it was last, else beside the main window; kept when it goes.
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    struct Row {
        const char* Name; // the object name of its line, and the codec's name
        int Length;       // for bcd: its bytes
        QLineEdit* Edit;
    };
    // The bytes of the page that are the image, as far as the page holds them.
    int End(const HexPage& page) const;
    int CaretByte(const HexPage& page, int end) const;
    ValueType TypeOf(const Row& row, int n, int end) const;
    QString Shown(const Row& row, const HexPage& page, int n, int end) const;
    void Enter(const Row& row);
    void Say(const QString& text);

    PageHost& host_;
    std::vector<Row> rows_;
    QLabel* where_;
    QLabel* message_;
    bool pending_ = false;
    bool placed_ = false;
    // Where the values were last read: a refusal stays said until it moves.
    const HexPage* lastPage_ = nullptr;
    int lastByte_ = -1;
};
