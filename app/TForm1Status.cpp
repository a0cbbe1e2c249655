// The main window's status line (an error over a difference's word over a
// comparison's count over a note over the file's name, the map's field
// under the caret first) and the checksum field beside it.
#include "app/TForm1.h"

#include "app/CompareWithPage.h"
#include "app/ElidedLabel.h"
#include "app/MapWindow.h"
#include "base/Checksums.h"
#include "base/VisibleText.h"
#include "view/PageImage.h"

#include <QLabel>
#include <QTimer>

void TForm1::SetStatusNote(const QString& note)
{
    statusNote_ = note;
    differenceNote_.clear();
    UpdateStatusLine();
}

void TForm1::AddStatusNote(const QString& more)
{
    SetStatusNote(statusNote_.isEmpty() ? more : statusNote_ + QStringLiteral("; ") + more);
}

void TForm1::SetStatusError(const QString& error)
{
    if (error == errorNote_)
        return;
    errorNote_ = error;
    UpdateStatusLine();
}

// The status line speaks of the page in front: its file, and no note or
// error of another page.
void TForm1::FrontPageChanged()
{
    pageFiles_[size_t(front_)] = FileName;
    front_ = CurrentPageIndex();
    FileName = pageFiles_[size_t(front_)];
    errorNote_.clear();
    SetStatusNote(QString());
}

void TForm1::UpdateStatusLine()
{
    if (!errorNote_.isEmpty()) {
        StaticText1->setText(Visible(errorNote_));
        StaticText1->setToolTip(StaticText1->text());
        return;
    }
    QString text = !differenceNote_.isEmpty() ? differenceNote_
                 : comparison_->Active()      ? comparison_->StatusText()
                 : statusNote_.isEmpty()      ? FileName
                                              : statusNote_;
    // With a map, the field under the caret comes first.
    if (Map1 && !Map1->NameUnderCaret().isEmpty())
        text = text.isEmpty() ? Map1->NameUnderCaret() : Map1->NameUnderCaret() + QStringLiteral(" \u2014 ") + text;
    // A file's name may hold control characters: written out, never shown raw.
    StaticText1->setText(Visible(text));
    // The line is narrow: all of it shows on hover.
    StaticText1->setToolTip(StaticText1->text());
}

void TForm1::ChecksumsChanged()
{
    if (checksumsPending_)
        return;
    checksumsPending_ = true;
    QTimer::singleShot(0, this, [this] {
        checksumsPending_ = false;
        UpdateChecksums();
    });
}

void TForm1::UpdateChecksums()
{
    UpdateEditedMarks();
    const QByteArray bytes = PageImage(CurrentPage(), Chip.Size).Bytes();
    ChecksumText1->setText(QStringLiteral("CRC %1 Σ %2")
                               .arg(Crc32(bytes), 8, 16, QLatin1Char('0'))
                               .arg(Sum16(bytes), 4, 16, QLatin1Char('0'))
                               .toUpper());
}
