#include "app/WindowPrompter.h"

#include "base/Texts.h"
#include "base/Translation.h"

#include <vector>

QString CapitaliseLikelyCause(const QString& text)
{
    static const char* const kCauses[] = {Texts::HintNotTaken, Texts::HintAllFF, Texts::HintMirror,
                                          Texts::HintBlocksFF, Texts::HintSingleBits};
    QString out = text;
    // A paragraph starts the text or follows a blank line.
    std::vector<qsizetype> paragraphs{0};
    for (qsizetype blank = out.indexOf(QLatin1String("\n\n")); blank >= 0; blank = out.indexOf(QLatin1String("\n\n"), blank + 2))
        paragraphs.push_back(blank + 2);
    for (const qsizetype at : paragraphs) {
        for (const char* cause : kCauses) {
            // What the cause's text says before its first placeholder.
            const QString t = Tr8(cause);
            const QString fixed = t.left(t.indexOf(QLatin1Char('%')));
            if (!fixed.isEmpty() && QStringView(out).mid(at).startsWith(fixed)) {
                out[at] = out[at].toUpper();
                break;
            }
        }
    }
    return out;
}

void WindowPrompter::Message(const QString& text, const QString& title) { boxes_.Message(CapitaliseLikelyCause(text), title); }

bool WindowPrompter::Confirm(QWidget* owner, const QString& text) { return boxes_.Confirm(owner, CapitaliseLikelyCause(text)); }

bool WindowPrompter::AskYesNo(QWidget* owner, const QString& text, const QString& title)
{
    return boxes_.AskYesNo(owner, CapitaliseLikelyCause(text), title);
}
