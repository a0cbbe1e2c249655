// Go to Address and Find driven through PageHost alone: a page, its view
// and a status line, with no main window around them.
#include "app/FindCommands.h"
#include "app/IncompletePages.h"
#include "app/PageHost.h"
#include "base/Texts.h"
#include "base/Translation.h"
#include "view/BlankPages.h"
#include "view/HexPage.h"
#include "view/HexPageView.h"
#include "view/PageLayout.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class FakePageHost : public PageHost {
public:
    explicit FakePageHost(int size) : size_(size)
    {
        BuildBlankPages({&page}, size, nullptr);
        page.SetCaret(0);
        window.resize(400, 240);
        view.setGeometry(0, 0, 393, 233);
    }

    QWidget window;
    HexPage page;
    HexPageView view{page, &window};
    QString note;

    QWidget& Widget() override { return window; }
    bool Busy() const override { return busy_; }
    void SetBusy(bool busy) override { busy_ = busy; }
    void ProgressAt(int) override {}
    HexPage& PageAt(int) override { return page; }
    int CurrentPageIndex() const override { return 0; }
    HexPage& CurrentPage() override { return page; }
    HexPageView* CurrentView() override { return &view; }
    int ImageSize() const override { return size_; }
    void SetStatusNote(const QString& text) override { note = text; }
    void SetStatusError(const QString& text) override { note = text; }
    void SetPagesVisible(bool) override {}
    void FocusPageAfterError() override {}
    QString CurrentFile() const override { return file_; }
    void SetCurrentFile(const QString& name) override { file_ = name; }
    void MarkUnedited() override {}
    const Incompleteness& Incomplete() const override { return mark_; }
    void SetIncomplete(const Incompleteness& mark) override { mark_ = mark; }

    // The box of that name, once shown.
    QDialog* Box(const char* name)
    {
        auto* box = window.findChild<QDialog*>(QLatin1String(name));
        return box && box->isVisible() ? box : nullptr;
    }
    // Types into the box's line, replacing what was there, then Return.
    static void Enter(QDialog* box, const QString& text)
    {
        auto* line = box->findChild<QLineEdit*>(QStringLiteral("Line"));
        line->selectAll();
        if (text.isEmpty())
            line->clear();
        else
            QTest::keyClicks(line, text);
        QTest::keyClick(line, Qt::Key_Return);
    }

private:
    int size_;
    bool busy_ = false;
    QString file_;
    Incompleteness mark_;
};

}  // namespace

// An address is taken in hex, with or without 0x, up to the chip's last
// byte; anything else is refused in the box and the caret stays.
TEST(FindCommands, GoToTakesAddressesInTheChip)
{
    struct Case {
        const char* typed;
        int at;              // -1: refused
        const char* refusal; // what the box says then
    };
    const Case cases[] = {
        {"0", 0x00, nullptr},
        {"7f", 0x7F, nullptr},
        {"0x3A", 0x3A, nullptr},
        {" 41 ", 0x41, nullptr},
        {"80", -1, Texts::AddressPastEnd},
        {"-1", -1, Texts::AddressPastEnd},
        {"", -1, Texts::NotAnAddress},
        {"0x", -1, Texts::NotAnAddress},
        {"g1", -1, Texts::NotAnAddress},
    };
    FakePageHost host(128);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        host.page.SetCaret(PageLayout().CharPos(5));
        FindCommands::GoTo(host);
        QDialog* box = host.Box("GoToBox");
        ASSERT_TRUE(box);
        FakePageHost::Enter(box, QString::fromLatin1(c.typed));
        if (c.at >= 0) {
            EXPECT_FALSE(box->isVisible());
            EXPECT_EQ(host.page.Caret(), PageLayout().HexPos(c.at));
        } else {
            EXPECT_TRUE(box->isVisible());
            EXPECT_EQ(host.page.Caret(), PageLayout().CharPos(5));
            const QString said = c.refusal == Texts::AddressPastEnd ? Tr8(c.refusal).arg(QStringLiteral("007F")) : Tr8(c.refusal);
            EXPECT_EQ(box->findChild<QLabel*>(QStringLiteral("Message"))->text(), said);
            box->reject();
        }
    }
    EXPECT_TRUE(host.note.isEmpty()); // Go to says nothing in the status line
}

// Find Next begins after the byte the caret stands on, wherever in the
// byte's line it stands (either digit, the space after the pair, the
// character, the address, the line's end); Find Previous before it. A
// search that goes round says so.
TEST(FindCommands, FindGoesOnFromTheByteAtTheCaret)
{
    FakePageHost host(256);
    for (int n : {0x10, 0x11, 0x17, 0x20})
        host.page.WriteByte(n, 0xA5);
    host.page.SetCaret(0);
    FindCommands::Find(host);
    QDialog* box = host.Box("FindBox");
    ASSERT_TRUE(box);
    FakePageHost::Enter(box, QStringLiteral("A5"));
    EXPECT_EQ(host.page.Caret(), PageLayout().HexPos(0x10));
    EXPECT_TRUE(host.view.Marked(0x10));
    EXPECT_FALSE(host.view.Marked(0x11));

    struct Case {
        const char* where;
        int caret;
        bool forward;
        int found;
        const char* said;
    };
    const Case cases[] = {
        {"first digit", PageLayout().HexPos(0x10), true, 0x11, Texts::FoundAt},
        {"second digit", PageLayout().HexPos(0x10) + 1, true, 0x11, Texts::FoundAt},
        {"space after the pair", PageLayout().HexPos(0x10) + 2, true, 0x11, Texts::FoundAt},
        {"character", PageLayout().CharPos(0x10), true, 0x11, Texts::FoundAt},
        {"address", PageLayout().LineStart(2), true, 0x11, Texts::FoundAt},
        {"gap after the last pair", PageLayout().AfterHex(2), true, 0x20, Texts::FoundAt},
        {"line end", PageLayout().AfterChars(2), true, 0x20, Texts::FoundAt},
        {"last character", PageLayout().CharPos(0x17), true, 0x20, Texts::FoundAt},
        {"last match", PageLayout().HexPos(0x20), true, 0x10, Texts::FoundWrapped},
        {"back from a character", PageLayout().CharPos(0x17), false, 0x11, Texts::FoundAt},
        {"back from the line end", PageLayout().AfterChars(3), false, 0x17, Texts::FoundAt},
        {"back from the first match", PageLayout().HexPos(0x10), false, 0x20, Texts::FoundWrappedBack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        host.page.SetCaret(c.caret);
        FindCommands::FindAgain(host, c.forward);
        EXPECT_EQ(host.page.Caret(), PageLayout().HexPos(c.found));
        EXPECT_EQ(host.note, Tr8(c.said).arg(QStringLiteral("%1").arg(c.found, 4, 16, QLatin1Char('0')).toUpper()));
        EXPECT_TRUE(host.view.Marked(c.found));
    }
}
