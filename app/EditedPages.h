#pragma once

#include "view/HexPage.h"

#include <QByteArray>

#include <array>
#include <vector>

// Which of the three pages hold edits: bytes changed since the page was
// last read from the chip, opened, saved or written. Each page's text as it
// was then is kept to compare with, so typing a byte back as it was is no
// edit, and the answer never waits for the window to catch up.
class EditedPages {
public:
    explicit EditedPages(const std::array<HexPage, 3>& pages) : pages_(pages) {}

    bool Edited(int page) const { return pages_[size_t(page)].Text() != kept_[size_t(page)]; }
    // Those of `pages` that are edited, in their order.
    std::vector<int> Among(const std::vector<int>& pages) const
    {
        std::vector<int> edited;
        for (int p : pages)
            if (Edited(p))
                edited.push_back(p);
        return edited;
    }
    // The page holds what the chip or a file holds now.
    void Settle(int page) { kept_[size_t(page)] = pages_[size_t(page)].Text(); }
    void SettleAll()
    {
        for (int p = 0; p < 3; ++p)
            Settle(p);
    }

private:
    const std::array<HexPage, 3>& pages_;
    std::array<QByteArray, 3> kept_;
};
