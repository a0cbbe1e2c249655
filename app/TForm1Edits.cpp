// The main window's pages that hold edits: marked on their tabs and in the
// title, and asked about before a command would lose them.
#include "app/TForm1.h"

#include "app/FileCommands.h"
#include "base/Texts.h"
#include "base/Translation.h"

#include <QFileInfo>
#include <QStringList>
#include <QTabWidget>

namespace {

// "a", "a and b", "a, b and c".
QString Listed(QStringList names)
{
    if (names.size() == 1)
        return names.front();
    const QString last = names.takeLast();
    return Tr8(Texts::PagesAnd).arg(names.join(QStringLiteral(", ")), last);
}

// "1", "1 (dump.bin) and 3", "1, 2 and 3 (image.hex)".
QString PageList(const std::vector<int>& pages, const std::array<QString, 3>& files)
{
    QStringList names;
    for (int p : pages) {
        const QString file = QFileInfo(files[size_t(p)]).fileName();
        names << (file.isEmpty() ? QString::number(p + 1) : QStringLiteral("%1 (%2)").arg(p + 1).arg(file));
    }
    return Listed(names);
}

// What Save will do, asked once for every page: "Save pages 1, 2 and 3
// over copy2.bin, sfp.bin and edid.bin?", and which pages have no file yet
// (their names are asked for).
QString SaveQuestion(const std::vector<int>& pages, const std::array<QString, 3>& files)
{
    QStringList over, names, unnamed;
    for (int p : pages) {
        const QString file = QFileInfo(files[size_t(p)]).fileName();
        (file.isEmpty() ? unnamed : over) << QString::number(p + 1);
        if (!file.isEmpty())
            names << file;
    }
    QString question = over.isEmpty() ? Tr8(Texts::SaveEditsQuestion)
                                      : Tr8(over.size() == 1 ? Texts::SaveEditsOverOne : Texts::SaveEditsOverMany).arg(Listed(over), Listed(names));
    if (!unnamed.isEmpty())
        question += QLatin1Char(' ') + Tr8(unnamed.size() == 1 ? Texts::SaveEditsNoFileOne : Texts::SaveEditsNoFileMany).arg(Listed(unnamed));
    return question;
}

}  // namespace

bool TForm1::LetEditsGo(const std::vector<int>& pages, const char* losing)
{
    const std::vector<int> edited = edits_.Among(pages);
    if (edited.empty())
        return true;
    pageFiles_[size_t(CurrentPageIndex())] = FileName;
    const QString list = PageList(edited, pageFiles_);
    QString lost = Tr8(losing);
    if (lost.contains(QLatin1String("%1")))
        lost = lost.arg(CurrentPageIndex() + 1);
    const QString text = QStringLiteral("%1 %2\n\n%3")
                             .arg(edited.size() == 1 ? Tr8(Texts::EditedPage).arg(list) : Tr8(Texts::EditedPages).arg(list), lost,
                                  SaveQuestion(edited, pageFiles_));
    switch (prompter_.AskAboutEdits(this, text, QStringLiteral("Burnwick"))) {
    case Prompter::EditsAnswer::Cancel: return false;
    case Prompter::EditsAnswer::Discard: return true;
    case Prompter::EditsAnswer::Save: break;
    }
    // Each page saved as Save saves it, in front while it is; a save that
    // does not happen (its dialog cancelled, the file not written) stops the
    // command as Cancel would.
    const int front = CurrentPageIndex();
    bool saved = true;
    for (int p : edited) {
        PageControl1->setCurrentIndex(p);
        FileCommands::Save(*this, prompter_, false);
        if (edits_.Edited(p)) {
            saved = false;
            break;
        }
    }
    if (saved)
        PageControl1->setCurrentIndex(front);
    return saved;
}

void TForm1::MarkUnedited()
{
    edits_.Settle(CurrentPageIndex());
    UpdateEditedMarks();
}

void TForm1::SetIncomplete(const Incompleteness& mark)
{
    incomplete_.Set(CurrentPageIndex(), mark);
    UpdateEditedMarks();
    UpdateStatusLine();
}

void TForm1::UpdateEditedMarks()
{
    bool any = false;
    for (int p = 0; p < 3; ++p) {
        const bool edited = edits_.Edited(p);
        any = any || edited;
        // A page its last read or file did not fill says which bytes on its tab, and all of it on hover.
        const Incompleteness& mark = incomplete_.Of(p);
        QString caption = QStringLiteral("Page %1").arg(p + 1);
        if (!mark.Whole())
            caption += QStringLiteral(" (%1)").arg(mark.OnTab);
        PageControl1->setTabText(p, edited ? caption + QStringLiteral(" *") : caption);
        PageControl1->setTabToolTip(p, mark.Said);
    }
    setWindowTitle(any ? QStringLiteral("Burnwick *") : QStringLiteral("Burnwick"));
}
