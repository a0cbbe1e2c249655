#include "view/HexPageView.h"

#include "view/PageDifference.h"
#include "view/PageEditor.h"
#include "view/PageLayout.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <array>

namespace {

// Shown for the codes that have no visible character of their own.
constexpr char16_t kPlaceholder = u'\u25AB';

std::array<QChar, 256> BuildDisplayTable()
{
    std::array<QChar, 256> t{};
    QStringDecoder decoder("windows-1251");
    for (int c = 0; c < 256; ++c) {
        const char b = char(c);
        QString s = decoder.isValid() ? decoder.decode(QByteArrayView(&b, 1)) : QString(QChar(c < 128 ? c : '?'));
        QChar ch = s.size() == 1 ? s.at(0) : QChar(kPlaceholder);
        if (c < 32 || c == 0x7F || ch.unicode() == 0xFFFD || ch.category() == QChar::Other_Control)
            ch = QChar(kPlaceholder);
        else if (ch.unicode() == 0x00AD) // a soft hyphen would draw as nothing
            ch = QChar(0x2010);
        t[size_t(c)] = ch;
    }
    return t;
}

}  // namespace

QChar HexPageView::DisplayChar(uint8_t code)
{
    static const std::array<QChar, 256> table = BuildDisplayTable();
    return table[code];
}

int HexPageView::CharCode(const QString& text)
{
    if (text.isEmpty())
        return -1;
    const QChar c = text.at(0);
    if (c.unicode() < 0x80)
        return c.unicode();
    QStringEncoder encoder("windows-1251");
    if (!encoder.isValid())
        return -1;
    const QByteArray b = encoder.encode(QString(c));
    if (encoder.hasError() || b.size() != 1)
        return -1;
    return uint8_t(b[0]);
}

HexPageView::HexPageView(HexPage& page, QWidget* parent) : QAbstractScrollArea(parent), page_(page)
{
    // The page's own face, resolved in every property: nothing of the
    // window's font (a narrowed stretch, say) may reach it, or the digits
    // would be drawn on another grid than the one clicks are measured on.
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    f.setPixelSize(13);
    f.setStretch(QFont::Unstretched);
    f.setWeight(QFont::Normal);
    f.setItalic(false);
    f.setLetterSpacing(QFont::PercentageSpacing, 100);
    f.setWordSpacing(0);
    f.setResolveMask(QFont::AllPropertiesResolved);
    setFont(f);
    viewport()->setFont(f);
    font_ = f;
    const QFontMetrics fm(font_);
    charWidth_ = fm.horizontalAdvance(QLatin1Char('0'));
    lineHeight_ = fm.height();
    ascent_ = fm.ascent();
    // A glyph stands in the middle of its cell.
    glyphOffset_ = (charWidth_ - QFontMetricsF(font_).horizontalAdvance(QLatin1Char('0'))) / 2;
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    viewport()->setAcceptDrops(false);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAutoFillBackground(true);
    QPalette p = viewport()->palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    viewport()->setPalette(p);
    page_.Changed = [this] { PageChanged(); };
    UpdateScrollBar();
}

void HexPageView::PageChanged()
{
    if (page_.Length() != knownLength_)
        UpdateScrollBar();
    // Coalesced: a run of changes costs one repaint when events are next processed.
    viewport()->update();
    if (OnPageChanged)
        OnPageChanged();
}

void HexPageView::SetMarks(std::vector<bool> marks, Marks kind)
{
    marks_ = std::move(marks);
    marksKind_ = kind;
    viewport()->update();
}

std::vector<bool> HexPageView::MarkedDifferences(int size) const
{
    std::vector<bool> marked(size_t(std::max(size, 0)), false);
    const bool own = marksKind_ == Marks::Differences;
    for (int n = 0; n < size; ++n)
        marked[size_t(n)] = (own && Marked(n)) || (compare_ && n < compareSize_ && BytesDiffer(page_, *compare_, n));
    return marked;
}

void HexPageView::SetCompare(const HexPage* other, int size)
{
    compare_ = other;
    compareSize_ = size;
    viewport()->update();
}

QColor HexPageView::DifferColour() { return QColor(255, 200, 200); }

void HexPageView::UpdateScrollBar()
{
    knownLength_ = page_.Length();
    const int lines = page_.LineCount();
    const int visible = qMax(1, viewport()->height() / lineHeight_);
    verticalScrollBar()->setRange(0, qMax(0, lines - visible));
    verticalScrollBar()->setPageStep(visible);
    verticalScrollBar()->setSingleStep(1);
}

void HexPageView::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    UpdateScrollBar();
}

void HexPageView::scrollContentsBy(int, int) { viewport()->update(); }

QRect HexPageView::CellRect(int position) const
{
    const int line = page_.Layout().LineOf(position);
    const int col = page_.Layout().ColumnOf(position);
    const int top = (line - verticalScrollBar()->value()) * lineHeight_;
    return QRect(margin_ + col * charWidth_, top, charWidth_, lineHeight_);
}

int HexPageView::PositionAt(const QPoint& pt) const
{
    const int lines = page_.LineCount();
    if (lines == 0)
        return 0;
    int line = verticalScrollBar()->value() + (pt.y() < 0 ? -1 : pt.y() / lineHeight_);
    line = qBound(0, line, lines - 1);
    // A grid of cells, not a text with gaps between characters: the cell
    // under the pointer is the one typed into next, whichever half of it
    // was clicked.
    const int x = pt.x() - margin_;
    const int column = x < 0 ? -1 : x / charWidth_;
    return qMin(page_.Layout().CellAt(line, column), page_.Length());
}

void HexPageView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.setFont(font_);
    const QByteArray& text = page_.Text();
    const PageLayout& layout = page_.Layout();
    const int lines = page_.LineCount();
    const int first = verticalScrollBar()->value();
    const int count = viewport()->height() / lineHeight_ + 2;
    const int selStart = page_.SelStart();
    const int selEnd = selStart + page_.SelLength();
    const QColor highlight = palette().color(QPalette::Highlight);
    const QColor highlightText = palette().color(QPalette::HighlightedText);
    for (int row = 0; row < count && first + row < lines; ++row) {
        const int line = first + row;
        const int base = layout.LineStart(line);
        const int y = row * lineHeight_;
        const int end = qMin(base + layout.LineChars(), int(text.size()));
        if (compare_ || !marks_.empty()) {
            for (int k = 0; k < PageLayout::BytesPerLine; ++k) {
                const int n = line * PageLayout::BytesPerLine + k;
                const bool differs = compare_ && n < compareSize_ && BytesDiffer(page_, *compare_, n);
                if (!differs && !Marked(n))
                    continue;
                QRect pair = CellRect(layout.HexPos(n));
                pair.setWidth(2 * charWidth_);
                painter.fillRect(pair, DifferColour());
                painter.fillRect(CellRect(layout.CharPos(n)), DifferColour());
            }
        }
        if (selEnd > selStart && selEnd > base && selStart < end) {
            const int a = qMax(selStart, base) - base;
            const int b = qMin(selEnd, end) - base;
            painter.fillRect(QRect(margin_ + a * charWidth_, y, (b - a) * charWidth_, lineHeight_), highlight);
        }
        // Every character is drawn in its own cell of the grid that clicks,
        // the caret and the marks use: a face whose advance is not a whole
        // number of pixels would otherwise drift along the line.
        for (int p = base; p < end; ++p) {
            const uint8_t code = uint8_t(text[p]);
            if (code == ' ')
                continue;
            const bool character = p - base >= layout.FirstCharColumn();
            const QChar ch = character ? DisplayChar(code) : QChar(code);
            painter.setPen(p >= selStart && p < selEnd ? highlightText : QColor(Qt::black));
            painter.drawText(QPointF(margin_ + (p - base) * charWidth_ + glyphOffset_, y + ascent_), QString(ch));
        }
    }
    // The caret.
    const QRect c = CellRect(page_.Caret());
    if (c.bottom() >= 0 && c.top() < viewport()->height()) {
        painter.fillRect(QRect(c.left() - 1, c.top(), hasFocus() ? 2 : 1, lineHeight_),
                         hasFocus() ? QColor(Qt::black) : QColor(Qt::gray));
    }
}

void HexPageView::EnsureCaretVisible()
{
    const int line = page_.Layout().LineOf(page_.Caret());
    const int visible = qMax(1, viewport()->height() / lineHeight_);
    QScrollBar* sb = verticalScrollBar();
    if (line < sb->value())
        sb->setValue(line);
    else if (line >= sb->value() + visible)
        sb->setValue(line - visible + 1);
    viewport()->update();
}

void HexPageView::CaretToStart()
{
    page_.SetCaret(page_.Layout().HexPos(0));
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

void HexPageView::keyPressEvent(QKeyEvent* e)
{
    int vk = Vk::Other;
    int ch = -1;
    switch (e->key()) {
    case Qt::Key_Backspace:
        vk = Vk::Backspace;
        ch = 8;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        vk = Vk::Enter;
        ch = 13;
        break;
    case Qt::Key_Left: vk = Vk::Left; break;
    case Qt::Key_Up: vk = Vk::Up; break;
    case Qt::Key_Right: vk = Vk::Right; break;
    case Qt::Key_Down: vk = Vk::Down; break;
    case Qt::Key_Delete: vk = Vk::Delete; break;
    case Qt::Key_Escape: ch = 27; break;
    default:
        ch = CharCode(e->text());
        if (ch == 0x7F)
            ch = -1;
    }
    // A chord with Alt, Ctrl or Meta produces no character: it is meant for a
    // menu or a shortcut, and only moves the caret here, never edits.
    if (e->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)) {
        if (vk < Vk::Left || vk > Vk::Down) {
            e->ignore();
            return;
        }
        ch = -1;
    }
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    if (OnKey) {
        OnKey(vk, shift, ch);
    } else if (vk >= Vk::Left && vk <= Vk::Down) {
        page_.MoveCaret(vk, shift);
    }
    EnsureCaretVisible();
    e->accept();
}

void HexPageView::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    const int p = PositionAt(e->position().toPoint());
    if (e->modifiers() & Qt::ShiftModifier)
        page_.Select(page_.Anchor(), p);
    else
        page_.SetCaret(p);
}

void HexPageView::mouseMoveEvent(QMouseEvent* e)
{
    if (!(e->buttons() & Qt::LeftButton))
        return;
    // Dragged forward onto another cell, the selection takes that cell in too.
    int p = PositionAt(e->position().toPoint());
    if (p > page_.Anchor())
        p = qMin(p + 1, page_.Length());
    page_.Select(page_.Anchor(), p);
    EnsureCaretVisible();
}

void HexPageView::focusInEvent(QFocusEvent* e)
{
    QAbstractScrollArea::focusInEvent(e);
    viewport()->update();
}

void HexPageView::focusOutEvent(QFocusEvent* e)
{
    QAbstractScrollArea::focusOutEvent(e);
    viewport()->update();
}

void HexPageView::inputMethodEvent(QInputMethodEvent* e) { e->ignore(); }

void HexPageView::contextMenuEvent(QContextMenuEvent* e) { e->ignore(); }
