// What the map window changes in the page in front: a field's value typed,
// the checksums put right, fields taken from another page; and a value
// typed for a page that is no longer in front, dropped.
#include "app/MapWindow.h"

#include "app/PageBook.h"
#include "app/ProgressScope.h"
#include "view/HexPage.h"
#include "view/PageImage.h"

#include <QAbstractItemDelegate>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTableWidget>

#include <algorithm>
#include <memory>

void MapWindow::FrontChanged()
{
    if (editor_ && editFront_ != pages_.CurrentPageIndex()) {
        // Closed without taking what it holds.
        QWidget* editor = editor_;
        DropEdit();
        emit valueDelegate_->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    }
    ShowPage(pages_.CurrentPageIndex());
}

void MapWindow::DropEdit()
{
    const QString name = editRow_ >= 0 && editRow_ < int(map_.Fields.size()) ? map_.Fields[size_t(editRow_)].Name : QString();
    Say(QStringLiteral("edit of %1 dropped: page %2 is no longer in front").arg(name).arg(editFront_ + 1));
    editor_ = nullptr;
    editFront_ = -1;
    PageChanged(); // the value shown goes back to what the page holds
}

int MapWindow::Apply(const QByteArray& before, const QByteArray& after)
{
    HexPage& page = pages_.PageAt(pages_.CurrentPageIndex());
    int changed = 0;
    for (int n = 0; n < after.size(); ++n)
        if (after[n] != before[n]) {
            page.WriteByte(n, uint8_t(after[n]));
            ++changed;
        }
    return changed;
}

namespace {
// A fix that takes longer than this gets a progress window.
constexpr qint64 kQuietFixMs = 300;

QString BytesChanged(int n)
{
    return n == 0 ? QStringLiteral("nothing to change") : n == 1 ? QStringLiteral("1 byte changed") : QStringLiteral("%1 bytes changed").arg(n);
}
}  // namespace

void MapWindow::FixChecksums()
{
    if (!Fits() || pages_.Busy())
        return;
    if (MayFix && !MayFix()) {
        Say(QStringLiteral("Fix Checksums: nothing changed in page %1").arg(pages_.CurrentPageIndex() + 1));
        return;
    }
    const QByteArray before = FrontBytes();
    QByteArray after = before;
    // A map of many entries over long ranges takes a while: after a moment
    // the progress window shows how far it has got, and Escape stops it.
    const qint64 total = qint64(map_.Copies.size() + map_.Checksums.size());
    std::unique_ptr<ProgressScope> progress;
    QElapsedTimer clock;
    clock.start();
    qint64 done = 0;
    const MapFix fix = FixImage(map_, after, [&] {
        if (!progress && clock.elapsed() >= kQuietFixMs)
            progress = std::make_unique<ProgressScope>(pages_, ProgressScope::Text{QStringLiteral("Fix Checksums"), 0, true});
        if (progress)
            progress->Set(int(done * 100 / std::max<qint64>(total, 1)));
        ++done;
        return progress && *progress->Escape();
    });
    if (fix.Stopped) {
        progress.reset();
        Say(QStringLiteral("Fix Checksums stopped: nothing changed in page %1").arg(pages_.CurrentPageIndex() + 1));
        return;
    }
    if (!fix.Done) {
        Say(QStringLiteral("Fix Checksums: %1").arg(fix.Why));
        return;
    }
    const int changed = Apply(before, after);
    Refresh();
    progress.reset();
    Say(QStringLiteral("Fix Checksums: %1 in page %2").arg(BytesChanged(changed)).arg(pages_.CurrentPageIndex() + 1));
}

void MapWindow::TakeFieldsFrom(int donor)
{
    if (!Fits() || pages_.Busy() || donor == pages_.CurrentPageIndex() || donor < 0 || donor > 2)
        return;
    std::vector<int> chosen;
    for (const QModelIndex& i : fields_->selectionModel()->selectedRows())
        chosen.push_back(i.row());
    std::sort(chosen.begin(), chosen.end());
    const QByteArray before = FrontBytes();
    QByteArray after = before;
    const QByteArray from = PageImage(static_cast<const HexPage&>(pages_.PageAt(donor)), pages_.ImageSize()).Bytes();
    TakeFields(map_, chosen, from, after);
    Say(QStringLiteral("%1 taken from page %2: %3")
            .arg(chosen.empty() ? QStringLiteral("All fields")
                 : chosen.size() == 1 ? map_.Fields[size_t(chosen[0])].Name
                                      : QStringLiteral("%1 fields").arg(chosen.size()))
            .arg(donor + 1)
            .arg(BytesChanged(Apply(before, after))));
    Refresh();
}

bool MapWindow::SetFieldValue(int index, const QString& text)
{
    if (!Fits() || index < 0 || index >= int(map_.Fields.size()))
        return false;
    const MapField& f = map_.Fields[size_t(index)];
    QString why;
    QByteArray bytes;
    const QByteArray current = FrontBytes().mid(f.At, f.Type.Size);
    // A text keeps its spaces, and the bytes under the characters left as shown.
    const QString typed = f.Type.What == ValueType::Kind::Text ? text : text.trimmed();
    if (pages_.Busy())
        why = QStringLiteral("the chip is being read or written");
    else if (!f.Type.EncodeOver(typed, f.Type.Decode(current), current, bytes, &why) && why.isEmpty())
        why = QStringLiteral("not a value of this type");
    if (!why.isEmpty()) {
        Say(QStringLiteral("%1: %2; nothing changed").arg(f.Name, why));
        Refresh(); // the value shown goes back to what the page holds
        return false;
    }
    const QByteArray before = FrontBytes();
    QByteArray after = before;
    after.replace(f.At, bytes.size(), bytes);
    Say(QStringLiteral("%1: %2").arg(f.Name, BytesChanged(Apply(before, after))));
    Refresh();
    return true;
}

void MapWindow::Say(const QString& text) { note_->setText(text); }

QString MapWindow::Note() const { return note_->text(); }
