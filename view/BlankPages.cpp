#include "view/BlankPages.h"

void BuildBlankPages(const std::vector<HexPage*>& pages, int size, const ProgressFn& progress)
{
    const int lines = size / 8;
    const PageLayout layout(size);
    for (HexPage* p : pages) {
        p->SetLayout(layout);
        p->Clear();
        p->Reserve(lines * layout.LineLen());
    }
    for (int line = 0; line < lines; ++line) {
        const QByteArray text = HexPage::BlankLine(line, layout);
        for (HexPage* p : pages)
            p->AppendLine(text);
        if (progress)
            progress(line * 800 / size);
    }
    // The control ends every appended line with a break; the last one goes.
    for (HexPage* p : pages) {
        p->SetSelStart(layout.TextLength(size));
        p->SetSelLength(2);
        p->ReplaceSelection(QByteArray());
    }
}
