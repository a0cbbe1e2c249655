#include "app/ElidedLabel.h"

#include <QPainter>
#include <QStyle>

QRect ElidedLabel::TextRect() const
{
    // Where QLabel itself puts a text: inside the margin, and for a framed
    // label with no indent of its own, half an x in from the frame.
    QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    int m = indent();
    if (m < 0 && frameWidth() > 0)
        m = fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - margin();
    if (m > 0) {
        if (alignment() & Qt::AlignLeft)
            r.setLeft(r.left() + m);
        else if (alignment() & Qt::AlignRight)
            r.setRight(r.right() - m);
    }
    return r;
}

QString ElidedLabel::Shown() const { return fontMetrics().elidedText(text(), Qt::ElideRight, TextRect().width()); }

void ElidedLabel::paintEvent(QPaintEvent* e)
{
    QFrame::paintEvent(e);
    QPainter painter(this);
    style()->drawItemText(&painter, TextRect(), int(alignment()), palette(), isEnabled(), Shown(), foregroundRole());
}
