#include "app/Anchors.h"

#include <QEvent>
#include <QWidget>

Anchors::Anchors(QWidget& form, const QSize& laidOut) : QObject(&form), form_(form), laid_(laidOut)
{
    form.installEventFilter(this);
}

void Anchors::Add(QWidget* control, int anchors) { anchored_.push_back({control, control->geometry(), anchors}); }

void Anchors::Apply()
{
    // Never smaller than laid out: the form's minimum keeps it so, and a
    // moment's smaller size (before the first show) must not squeeze a control.
    const int dw = qMax(0, form_.width() - laid_.width());
    const int dh = qMax(0, form_.height() - laid_.height());
    for (const Anchored& a : anchored_) {
        QRect r = a.Laid;
        if (a.How & MovesRight)
            r.translate(dw, 0);
        if (a.How & MovesDown)
            r.translate(0, dh);
        if (a.How & GrowsWide)
            r.setWidth(r.width() + dw);
        if (a.How & GrowsTall)
            r.setHeight(r.height() + dh);
        a.Control->setGeometry(r);
    }
}

bool Anchors::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == &form_ && e->type() == QEvent::Resize)
        Apply();
    return false;
}
