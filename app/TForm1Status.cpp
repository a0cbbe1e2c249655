// The main window's status line (an error over a difference's word over a
// comparison's count over a note over the file's name, the map's field
// under the caret first), the caret's field and the checksum field beside it.
#include "app/TForm1.h"

#include "app/ChipRun.h"
#include "app/CompareWithPage.h"
#include "app/ElidedLabel.h"
#include "app/MapWindow.h"
#include "base/Addresses.h"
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
    // A comparison is spoken of only with one of its pages in front.
    const bool compared = comparison_->Active() && (comparison_->A() == CurrentPageIndex() || comparison_->B() == CurrentPageIndex());
    QString text = !differenceNote_.isEmpty() ? differenceNote_
                 : compared                   ? comparison_->StatusText()
                 : statusNote_.isEmpty()      ? FileName
                                              : statusNote_;
    // A page its last read or file did not fill says so before its note.
    const Incompleteness& mark = incomplete_.Of(CurrentPageIndex());
    if (!mark.Whole() && differenceNote_.isEmpty() && !comparison_->Active()) {
        const QString said = mark.Read ? ChipRun::Sentence(mark.Said) : mark.Said;
        text = statusNote_.isEmpty() ? said : said + QStringLiteral("; ") + statusNote_;
    }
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

void TForm1::UpdateCaretField()
{
    const HexPage& page = CurrentPage();
    const int n = page.Layout().At(page.Caret()).Byte;
    uint8_t v = 0;
    if (n < 0 || n >= Chip.Size || !page.ReadByte(n, v)) {
        CaretText1->clear();
        return;
    }
    CaretText1->setText(QStringLiteral("%1: %2").arg(HexAt(n, Chip.Size)).arg(v, 2, 16, QLatin1Char('0')).toUpper());
}
