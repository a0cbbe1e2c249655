#include "app/CompareWithPage.h"

#include "base/Addresses.h"
#include "base/Texts.h"
#include "base/Translation.h"
#include "view/HexPageView.h"
#include "view/PageDifference.h"

#include <QTimer>

CompareWithPage::CompareWithPage(std::array<HexPage, 3>& pages, const std::array<HexPageView*, 3>& views)
    : pages_(pages), views_(views)
{
}

void CompareWithPage::Compare(int a, int b, int size)
{
    for (HexPageView* v : views_)
        v->SetCompare(nullptr, 0);
    a_ = b_ = -1;
    if (a < 0 || a > 2 || b < 0 || b > 2)
        return;
    a_ = a;
    b_ = b;
    size_ = size;
    views_[size_t(a)]->SetCompare(&pages_[size_t(b)], size);
    views_[size_t(b)]->SetCompare(&pages_[size_t(a)], size);
}

QString CompareWithPage::StatusText() const
{
    const PageDifference d = ComparePages(pages_[size_t(a_)], pages_[size_t(b_)], size_);
    if (d.Count == 0)
        return Tr8(Texts::CompareSame).arg(a_ + 1).arg(b_ + 1);
    return TrN(Texts::CompareDiffers, d.Count).arg(a_ + 1).arg(b_ + 1).arg(HexAt(d.First, size_));
}

void CompareWithPage::PageChanged()
{
    if (!Active() || recountPending_)
        return;
    recountPending_ = true;
    QTimer::singleShot(0, this, [this] {
        recountPending_ = false;
        if (Recounted)
            Recounted();
    });
}
