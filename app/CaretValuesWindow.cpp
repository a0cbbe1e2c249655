#include "app/CaretValuesWindow.h"

#include "app/PageHost.h"
#include "app/WindowPlaces.h"
#include "base/Addresses.h"
#include "view/HexPage.h"
#include "view/HexPageView.h"
#include "view/PageLayout.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Shown instead of a value whose bytes run past the end of the image.
const QChar kNoValue(0x2014);

struct RowKind {
    const char* Object;  // the line's object name
    const char* Codec;   // the name ValueType knows it by
    int Length;          // bytes, for the codecs that take a length
    const char* Caption;
};

const RowKind kRows[] = {
    {"u8", "u8", 0, "u8"},          {"i8", "i8", 0, "i8"},
    {"u16le", "u16le", 0, "u16 LE"}, {"u16be", "u16be", 0, "u16 BE"},
    {"i16le", "i16le", 0, "i16 LE"}, {"i16be", "i16be", 0, "i16 BE"},
    {"u32le", "u32le", 0, "u32 LE"}, {"u32be", "u32be", 0, "u32 BE"},
    {"i32le", "i32le", 0, "i32 LE"}, {"i32be", "i32be", 0, "i32 BE"},
    {"bcd2", "bcd", 2, "BCD, 2 bytes"}, {"bcd4", "bcd", 4, "BCD, 4 bytes"},
    {"bits", "bits", 0, "Bits"},     {"text", "text", 0, "Text"},
};

bool IsText(const char* codec) { return qstrcmp(codec, "text") == 0; }

}  // namespace

CaretValuesWindow::CaretValuesWindow(PageHost& host) : QWidget(&host.Widget(), Qt::Tool), host_(host)
{
    setObjectName(QStringLiteral("CaretValuesWindow"));
    setWindowTitle(QStringLiteral("Inspector"));
    // It follows the caret: the keys stay with the page until a row is clicked.
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QVBoxLayout(this);
    where_ = new QLabel(this);
    where_->setObjectName(QStringLiteral("Where"));
    layout->addWidget(where_);
    auto* grid = new QGridLayout();
    layout->addLayout(grid);
    // Bits and digits line up in a fixed face.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (const RowKind& k : kRows) {
        const int r = int(rows_.size());
        auto* label = new QLabel(QLatin1String(k.Caption), this);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(k.Object));
        edit->setFont(fixed);
        label->setBuddy(edit);
        grid->addWidget(label, r, 0);
        grid->addWidget(edit, r, 1);
        rows_.push_back(Row{k.Codec, k.Length, edit});
        connect(edit, &QLineEdit::returnPressed, this, [this, r] { Enter(rows_[size_t(r)]); });
    }
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("Message"));
    message_->setWordWrap(true);
    layout->addWidget(message_);
    setMinimumWidth(260);
}

void CaretValuesWindow::PageChanged()
{
    if (pending_ || !isVisible())
        return;
    pending_ = true;
    QTimer::singleShot(0, this, [this] {
        pending_ = false;
        Refresh();
    });
}

int CaretValuesWindow::End(const HexPage& page) const
{
    return std::min(host_.ImageSize(), page.LineCount() * PageLayout::BytesPerLine);
}

int CaretValuesWindow::CaretByte(const HexPage& page, int end) const
{
    // The byte a typed digit would change: with a selection, its first.
    return std::clamp(page.Layout().At(page.SelStart()).Byte, 0, std::max(end - 1, 0));
}

ValueType CaretValuesWindow::TypeOf(const Row& row, int n, int end) const
{
    // Text: the next eight bytes, or those up to the end of the image.
    const int length = IsText(row.Name) ? std::clamp(end - n, 1, TextBytes) : row.Length;
    return *ValueType::Named(QLatin1String(row.Name), length);
}

QString CaretValuesWindow::Shown(const Row& row, const HexPage& page, int n, int end) const
{
    const ValueType type = TypeOf(row, n, end);
    if (n + type.Size > end)
        return QString(kNoValue);
    QByteArray bytes(type.Size, '\0');
    for (int k = 0; k < type.Size; ++k) {
        uint8_t v = 0;
        if (!page.ReadByte(n + k, v))
            return QStringLiteral("(not hex digits at %1)").arg(HexAt(n + k, host_.ImageSize()));
        bytes[k] = char(v);
    }
    if (type.What != ValueType::Kind::Text)
        return type.Decode(bytes);
    // As the character column shows them, a mark for a code without a character.
    QString s;
    for (char b : bytes)
        s += HexPageView::DisplayChar(uint8_t(b));
    return s;
}

void CaretValuesWindow::Refresh()
{
    const HexPage& page = host_.CurrentPage();
    const int end = End(page);
    const int n = CaretByte(page, end);
    if (&page != lastPage_ || n != lastByte_)
        Say(QString());
    lastPage_ = &page;
    lastByte_ = n;
    where_->setText(end > 0 ? QStringLiteral("Address %1").arg(HexAt(n, host_.ImageSize())) : QString());
    for (const Row& row : rows_) {
        row.Edit->setText(end > 0 ? Shown(row, page, n, end) : QString(kNoValue));
        row.Edit->setCursorPosition(0);
    }
}

void CaretValuesWindow::Enter(const Row& row)
{
    HexPage& page = host_.CurrentPage();
    const int end = End(page);
    if (end <= 0)
        return;
    const int n = CaretByte(page, end);
    // The word why stays until the caret leaves this byte.
    lastPage_ = &page;
    lastByte_ = n;
    if (host_.Busy()) {
        Say(QStringLiteral("Not now: the window is busy with an operation."));
        return;
    }
    const ValueType type = TypeOf(row, n, end);
    const QString name = row.Edit->objectName();
    if (n + type.Size > end) {
        Say(QStringLiteral("%1 does not fit: it takes %2 bytes from %3, and the image ends at %4.")
                .arg(name)
                .arg(type.Size)
                .arg(HexAt(n, host_.ImageSize()), HexAt(end, host_.ImageSize())));
        return;
    }
    const QString typed = row.Edit->text();
    QByteArray bytes;
    QString why;
    // Text typed over the text shown keeps the bytes under the characters
    // left as they were (the marks of bytes with no character among them).
    QByteArray current;
    for (int k = 0; k < type.Size; ++k) {
        uint8_t v = 0;
        page.ReadByte(n + k, v);
        current += char(v);
    }
    if (!type.EncodeOver(typed, Shown(row, page, n, end), current, bytes, &why)) {
        Say(QStringLiteral("%1 not written: %2.").arg(name, why));
        return;
    }
    if (type.What == ValueType::Kind::Text) {
        // Only the characters typed are written (one byte each in code page
        // 1251); the bytes after them stay as they are.
        if (typed.isEmpty()) {
            Say(QStringLiteral("text not written: nothing typed."));
            return;
        }
        bytes.truncate(typed.size());
    }
    // Byte by byte, as typed digits go in: the page tells the window (marks,
    // checksums, comparison) of each; the caret goes back where it was.
    const int anchor = page.Anchor();
    const int caret = page.Caret();
    for (int k = 0; k < int(bytes.size()); ++k)
        page.WriteByte(n + k, uint8_t(bytes[k]));
    page.Select(anchor, caret);
    Say(QString());
    Refresh();
}

void CaretValuesWindow::Say(const QString& text) { message_->setText(text); }

void CaretValuesWindow::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!placed_) {
        // The first time: where it was last, else beside the main window.
        placed_ = true;
        if (!WindowPlaces::PutBack(*this, QStringLiteral("Inspector")))
            WindowPlaces::PlaceBeside(*this, host_.Widget());
    }
    Refresh();
}

void CaretValuesWindow::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    if (!e->spontaneous())
        WindowPlaces::Remember(*this, QStringLiteral("Inspector"));
}

void CaretValuesWindow::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        // The keys go back to the page.
        close();
        host_.Widget().activateWindow();
        host_.CurrentView()->setFocus(Qt::OtherFocusReason);
        return;
    }
    QWidget::keyPressEvent(e);
}
