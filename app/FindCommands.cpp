#include "app/FindCommands.h"

#include "app/PageHost.h"
#include "base/Addresses.h"
#include "base/FindBytes.h"
#include "base/Texts.h"
#include "base/Translation.h"
#include "view/HexPageView.h"
#include "view/PageImage.h"
#include "view/PageLayout.h"

#include <QCheckBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// A small box beside the page: a line to type into and a line that answers.
// Return acts; Escape closes it and the keys go back to the page.
class SmallBox : public QDialog {
public:
    SmallBox(PageHost& host, const char* name, const QString& title, const QString& prompt)
        : QDialog(&host.Widget()), host_(host)
    {
        setObjectName(QLatin1String(name));
        setWindowTitle(title);
        setModal(false);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(prompt, this));
        Line = new QLineEdit(this);
        Line->setObjectName(QStringLiteral("Line"));
        layout->addWidget(Line);
        Extra = new QVBoxLayout();
        layout->addLayout(Extra);
        Message = new QLabel(this);
        Message->setObjectName(QStringLiteral("Message"));
        Message->setWordWrap(true);
        layout->addWidget(Message);
        setMinimumWidth(260);
    }
    QLineEdit* Line;
    QVBoxLayout* Extra;
    QLabel* Message;
    std::function<void()> OnReturn;

    // The answer, whole: the box grows or shrinks to the lines it takes.
    void Say(const QString& text)
    {
        Message->setText(text);
        layout()->activate();
        resize(width(), qMax(minimumSizeHint().height(), heightForWidth(width())));
    }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            if (OnReturn)
                OnReturn();
            return;
        }
        QDialog::keyPressEvent(e);
    }
    void done(int r) override
    {
        QDialog::done(r);
        // Without a window manager nothing makes the main window active
        // again when the box goes, and its shortcuts (F3, Ctrl+F) would wait
        // for a click: it is asked for explicitly.
        host_.Widget().activateWindow();
        host_.CurrentView()->setFocus(Qt::OtherFocusReason);
    }

private:
    PageHost& host_;
};

void Show(SmallBox* box)
{
    box->Say(QString());
    box->show();
    box->raise();
    box->activateWindow();
    box->Line->setFocus();
    box->Line->selectAll();
}

// The byte the caret stands on (or before, between two pairs).
int ByteAtCaret(PageHost& f)
{
    return qBound(0, f.CurrentPage().Layout().At(f.CurrentPage().Caret()).Byte, f.ImageSize() - 1);
}

void PutCaret(PageHost& f, int n)
{
    f.CurrentPage().SetCaret(f.CurrentPage().HexPos(n));
    f.CurrentView()->EnsureCaretVisible();
}

// The last search, for Find Next and Find Previous.
BytePattern g_last;
QString g_lastText;

// The window's box of that name, if it has one yet.
SmallBox* BoxOf(PageHost& f, const char* name) { return static_cast<SmallBox*>(f.Widget().findChild<QDialog*>(QLatin1String(name))); }

SmallBox* GoToBox(PageHost& f)
{
    if (SmallBox* box = BoxOf(f, "GoToBox"))
        return box;
    auto* box = new SmallBox(f, "GoToBox", QStringLiteral("Go to Address"), QStringLiteral("Address (hex):"));
    box->OnReturn = [&f, box] {
        QString text = box->Line->text().trimmed();
        if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
            text = text.mid(2);
        bool ok = false;
        const int n = text.toInt(&ok, 16);
        if (!ok || text.isEmpty()) {
            box->Say(Tr8(Texts::NotAnAddress));
            return;
        }
        if (n < 0 || n >= f.ImageSize()) {
            box->Say(Tr8(Texts::AddressPastEnd).arg(HexAt(f.ImageSize() - 1, f.ImageSize())));
            return;
        }
        PutCaret(f, n);
        box->accept();
    };
    return box;
}

void Search(PageHost& f, bool forward)
{
    const QByteArray bytes = PageImage(f.CurrentPage(), f.ImageSize()).Bytes();
    const int caret = ByteAtCaret(f);
    bool wrapped = false;
    const int at = FindPattern(bytes, g_last, forward ? caret + 1 : caret, forward, wrapped);
    QString said;
    if (at < 0) {
        said = Tr8(Texts::NotFound).arg(g_lastText);
    } else {
        PutCaret(f, at);
        std::vector<bool> marks(size_t(f.ImageSize()), false);
        for (int k = 0; k < g_last.Size(); ++k)
            marks[size_t(at + k)] = true;
        f.CurrentView()->SetMarks(std::move(marks), HexPageView::Marks::Found);
        said = Tr8(!wrapped ? Texts::FoundAt : forward ? Texts::FoundWrapped : Texts::FoundWrappedBack).arg(HexAt(at, f.ImageSize()));
    }
    f.SetStatusNote(said);
    if (SmallBox* box = BoxOf(f, "FindBox"))
        box->Say(said);
}

SmallBox* FindBox(PageHost& f)
{
    if (SmallBox* box = BoxOf(f, "FindBox"))
        return box;
    auto* box = new SmallBox(f, "FindBox", QStringLiteral("Find"), QStringLiteral("Bytes (hex, ?? for any) or text:"));
    auto* asText = new QCheckBox(QStringLiteral("Text (code page 1251)"), box);
    asText->setObjectName(QStringLiteral("AsText"));
    box->Extra->addWidget(asText);
    box->OnReturn = [&f, box, asText] {
        BytePattern p;
        const QString text = box->Line->text();
        // Spaces are text to find, but only separators between hex bytes.
        if (asText->isChecked() ? text.isEmpty() : text.trimmed().isEmpty()) {
            box->Say(Tr8(Texts::NothingToFind));
            return;
        }
        if (asText->isChecked() && !ParseTextPattern(text, p)) {
            box->Say(Tr8(Texts::NotInCodePage).arg(FirstCharOutside1251(text)));
            return;
        }
        if (!asText->isChecked() && !ParseHexPattern(text, p)) {
            box->Say(Tr8(Texts::NotAPattern));
            return;
        }
        if (p.Size() > f.ImageSize()) { // cannot lie in the chip
            box->Say(Tr8(Texts::NotFound).arg(text));
            return;
        }
        g_last = p;
        g_lastText = text;
        Search(f, true);
    };
    return box;
}

}  // namespace

namespace FindCommands {

void GoTo(PageHost& f) { Show(GoToBox(f)); }

void Find(PageHost& f) { Show(FindBox(f)); }

void FindAgain(PageHost& f, bool forward)
{
    if (g_last.Size() == 0 || g_last.Size() > f.ImageSize()) {
        Find(f);
        return;
    }
    Search(f, forward);
}

}  // namespace FindCommands
