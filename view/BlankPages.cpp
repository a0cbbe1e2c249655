#include "view/BlankPages.h"

void BuildBlankPages(const std::vector<HexPage*>& pages, int size, const ProgressFn& progress)
{
    const int lines = size / 8;
    for (HexPage* p : pages) {
        p->Clear();
        p->Reserve(lines * HexPage::LineLen);
    }
    for (int line = 0; line < lines; ++line) {
        const QByteArray text = HexPage::BlankLine(line);
        for (HexPage* p : pages)
            p->AppendLine(text);
        if (progress)
            progress(line * 800 / size);
    }
    // The control ends every appended line with a break; the last one goes.
    for (HexPage* p : pages) {
        p->SetSelStart(HexPage::TextLength(size));
        p->SetSelLength(2);
        p->ReplaceSelection(QByteArray());
    }
}
