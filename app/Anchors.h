#pragma once

#include <QObject>
#include <QRect>
#include <QSize>

#include <vector>

class QWidget;

// A form laid out by hand, in fixed places, that grows: the controls keep
// their places and sizes, except those anchored to the form's right or
// bottom edge, which grow or move with it by as much as the form has grown
// beyond the size it was laid out at. (Layouts would move every control.)
class Anchors : public QObject {
public:
    enum Anchor {
        GrowsWide = 1,   // its right edge follows the form's
        GrowsTall = 2,   // its bottom edge follows the form's
        MovesRight = 4,  // keeps its distance from the form's right edge
        MovesDown = 8,   // keeps its distance from the form's bottom edge
    };

    // `form` is laid out at `laidOut`.
    Anchors(QWidget& form, const QSize& laidOut);
    // `control`, in its place now, follows the form so.
    void Add(QWidget* control, int anchors);
    // Every anchored control placed for the form's size now.
    void Apply();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    struct Anchored {
        QWidget* Control;
        QRect Laid; // its place at the form's laid-out size
        int How;
    };
    QWidget& form_;
    QSize laid_;
    std::vector<Anchored> anchored_;
};
