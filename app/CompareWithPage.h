#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <functional>

class HexPage;
class HexPageView;

// Two of the three pages compared: the bytes in which they differ are
// marked in both, and counted again once a run of edits is over.
class CompareWithPage : public QObject {
public:
    CompareWithPage(std::array<HexPage, 3>& pages, const std::array<HexPageView*, 3>& views);

    // Compares page `a` with page `b` over the first `size` bytes; b < 0 ends it.
    void Compare(int a, int b, int size);
    bool Active() const { return a_ >= 0; }
    int A() const { return a_; }
    int B() const { return b_; }
    // What the status line says of it.
    QString StatusText() const;

    // A page changed: the count is made again when the edits of the moment are done.
    void PageChanged();
    std::function<void()> Recounted;

private:
    std::array<HexPage, 3>& pages_;
    std::array<HexPageView*, 3> views_;
    int a_ = -1, b_ = -1, size_ = 0;
    bool recountPending_ = false;
};
