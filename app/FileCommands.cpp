#include "app/FileCommands.h"

#include "app/IncompletePages.h"
#include "app/KeptChoices.h"
#include "app/MapCommands.h"
#include "app/Prompter.h"
#include "app/ProgressScope.h"
#include "app/PageHost.h"
#include "base/Addresses.h"
#include "base/Texts.h"
#include "base/Translation.h"
#include "files/ImageFiles.h"
#include "view/HexPageView.h"
#include "view/PageImage.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace FileCommands {

namespace {

bool WriteImageFile(PageHost& f, Prompter& p, FileKind kind)
{
    f.SetStatusError(QString());
    ProgressScope progress(f, {QStringLiteral("Save"), f.ImageSize()});
    f.SetPagesVisible(false);
    const FileOutcome r = SaveImageFile(f.CurrentFile(), kind, PageImage(f.CurrentPage(), f.ImageSize()), progress.Fn());
    f.SetPagesVisible(true);
    progress.Free();
    if (r.IoError) {
        p.ReportException(r.Message);
        return false;
    }
    if (!r.Ok) {
        p.Message(r.BadByte >= 0 ? Tr8(Texts::BadHexPair).arg(Hex4(r.BadByte)) : r.Message, Tr8(Texts::TitleError));
        return false;
    }
    f.SetStatusNote(QString());
    f.MarkUnedited();
    return true;
}

// What the status line says of a file that opened, beside its name.
QString LoadNote(const QString& name, const FileOutcome& r)
{
    if (r.Beyond > 0 && r.Covered == 0)
        return Tr8(Texts::FileOutsideChip).arg(name);
    if (r.Beyond > 0)
        return TrN(Texts::FileBeyondChip, int(qMin<long>(r.Beyond, INT_MAX))).arg(name);
    return QString();
}

// A page its last read or file did not fill is saved only when the user says so.
bool IncompleteSaveAllowed(PageHost& f, Prompter& p)
{
    const QString said = f.Incomplete().Paragraph(f.CurrentPageIndex());
    return said.isEmpty()
        || p.AskYesNo(&f.Widget(), said + QStringLiteral("\n\n") + Tr8(Texts::SaveIncompleteQuestion), QStringLiteral("Burnwick"));
}

}  // namespace

void Open(PageHost& f, Prompter& p)
{
    QString name;
    if (!p.OpenFile(&f.Widget(), name, KeptChoices::Folder()))
        return;
    KeptChoices::KeepFolderOf(name);
    OpenFile(f, p, name);
}

void OpenFile(PageHost& f, Prompter& p, const QString& name)
{
    f.SetStatusError(QString());
    const QString before = f.CurrentFile();
    f.SetCurrentFile(name);
    const FileKind kind = KindByName(name);
    ProgressScope progress(f, {QStringLiteral("Open"), f.ImageSize()});
    f.SetPagesVisible(false);
    // A corrupt file of records is loaded only if the user says so; if not,
    // it does not become the current file either (a Save would replace it).
    PageImage page(f.CurrentPage(), f.ImageSize());
    NotingImage noted(page); // what the file does not reach keeps what the page held, and is marked
    // The page is in sight while the question is up.
    const FileOutcome r = LoadImageFile(name, kind, noted, progress.Fn(), [&](const RecordFault& fault) {
        f.SetPagesVisible(true);
        const bool load = p.AskYesNo(&f.Widget(), Tr8(Texts::FileDamagedQuestion).arg(RecordFaultWords(fault)), Tr8(Texts::TitleError));
        f.SetPagesVisible(false);
        return load;
    });
    if (r.Declined) {
        f.SetCurrentFile(before);
        f.SetPagesVisible(true);
        progress.Free();
        return;
    }
    // A file that could not be read changed nothing: the page keeps its own
    // file, so a Save goes where it went before, not over the file refused.
    if (r.IoError)
        f.SetCurrentFile(before);
    // The page holds the file now (as much of it as loaded); what it held
    // before was asked about first.
    else {
        f.MarkUnedited();
        // A file that gave none of the page's bytes leaves its mark as it was too.
        const ByteRanges missing = noted.NotSet();
        if (BytesIn(missing) < f.ImageSize())
            f.SetIncomplete(Incompleteness::FromFile(QFileInfo(name).fileName(), missing, f.ImageSize()));
    }
    // The page is taken up from its start, whatever the file placed last.
    if (r.Covered > 0)
        f.CurrentView()->CaretToStart();
    if (r.Ok) {
        const QString format = MapCommands::FormatNote(page.Bytes());
        const QString note = LoadNote(name, r);
        f.SetStatusNote(note.isEmpty() ? format : format.isEmpty() ? note : note + QStringLiteral("; ") + format);
    } else if (!r.IoError) {
        // The reader's own messages come while the progress window is up.
        const char* text = RecordLoadFailureText(r.Records);
        p.Message(text ? Tr8(text) : r.Message, Tr8(Texts::TitleError));
        if (text) {
            // The page holds part of this file over what was there: it is
            // nobody's image, and Save must ask for a name.
            f.SetCurrentFile(QString());
            f.SetStatusError(Tr8(Texts::LoadStopped).arg(name).arg(r.StopLine).arg(Tr8(text)));
        }
    }
    f.SetPagesVisible(true);
    progress.Free();
    if (r.IoError)
        p.ReportException(r.Message);
}

void SaveAs(PageHost& f, Prompter& p)
{
    QString name;
    int filter = 1;
    if (!IncompleteSaveAllowed(f, p) || !p.SaveFile(&f.Widget(), name, filter, KeptChoices::Folder()))
        return;
    KeptChoices::KeepFolderOf(name);
    // A name with a known extension is saved in that format; any other gets
    // the chosen format's ending (an S-record name keeps its own width).
    QString file = name;
    const FileKind kind = KindForSave(file, filter - 1);
    // The dialog asked about the name typed, not about the one with an ending added.
    if (file != name && QFileInfo::exists(file) && !p.Confirm(&f.Widget(), Tr8(Texts::ReplaceQuestion).arg(file)))
        return;
    f.SetCurrentFile(file);
    WriteImageFile(f, p, kind);
}

QString DraggedFile(const QMimeData* mime)
{
    if (!mime || !mime->hasUrls() || mime->urls().size() != 1 || !mime->urls().front().isLocalFile())
        return QString();
    return mime->urls().front().toLocalFile();
}

void Save(PageHost& f, Prompter& p, bool ask)
{
    if (f.CurrentFile().isEmpty()) {
        SaveAs(f, p);
        return;
    }
    if (!IncompleteSaveAllowed(f, p))
        return;
    if (ask && !p.Confirm(&f.Widget(), Tr8(Texts::OverwriteQuestion).arg(QDir::toNativeSeparators(f.CurrentFile()))))
        return;
    // The same rule as Open: what Save writes always opens back to the same bytes.
    WriteImageFile(f, p, KindByName(f.CurrentFile()));
}

}  // namespace FileCommands
