// The port box: the ports found and what is known of them, kept current
// under the user's text; and why a port did not open, in the status line.
#include "FormFixture.h"

#include "app/PortSource.h"
#include "link/PortPlaces.h"

#include <QAbstractItemView>
#include <QFileInfo>
#include <QTimer>

namespace {

// Ports as a test says they are.
struct FakePorts : PortSource {
    std::vector<PortInfo> ports;
    int asked = 0;
    std::vector<PortInfo> Ports() override
    {
        ++asked;
        return ports;
    }
};

const PortInfo Ftdi{QStringLiteral("/dev/ttyUSB0"), QStringLiteral("FT232R USB UART"), QStringLiteral("FTDI"),
                    QStringLiteral("A1B2C3"),
                    QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0")};
const PortInfo Bare{QStringLiteral("/dev/ttyACM0"), QString(), QString(), QString(), QString()};
const PortInfo Plugged{QStringLiteral("/dev/ttyUSB1"), QStringLiteral("CP2102 USB to UART Bridge Controller"),
                       QStringLiteral("Silicon Labs"), QStringLiteral("0001"), QString()};

QStringList FoundItems(TForm1& f)
{
    QStringList items;
    for (int i = 10; i < f.ComboBox1->count(); ++i)
        items << f.ComboBox1->itemText(i);
    return items;
}

// Chooses an item from the dropped-down list with the mouse, as a user does.
void ChooseFromList(TForm1& f, const QString& text)
{
    const int row = f.ComboBox1->findText(text);
    ASSERT_GE(row, 0) << text.toStdString();
    f.ComboBox1->showPopup();
    QAbstractItemView* list = f.ComboBox1->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 10000));
    const QModelIndex index = list->model()->index(row, 0);
    list->scrollTo(index);
    const QPoint at = list->visualRect(index).center();
    QTest::mouseMove(list->viewport(), at);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->isVisible(); }, 10000));
    ASSERT_EQ(f.ComboBox1->currentText(), text);
}

}  // namespace

TEST_F(Form, PortBoxListsTheFoundPortsWithWhatIsKnownOfThem)
{
    FakePorts ports;
    ports.ports = {Bare, Ftdi};
    TForm1 f(prompter, ports);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(f.ComboBox1->itemText(i), QStringLiteral("COM%1").arg(i + 1));
    EXPECT_EQ(FoundItems(f), QStringList({Bare.Device, Ftdi.Device, Ftdi.ById}));
    EXPECT_EQ(f.ComboBox1->currentText(), QStringLiteral("COM1"));

    struct Row {
        QString item;
        QStringList tip;
    };
    for (const Row& r : {Row{Bare.Device, {Bare.Device}},
                         Row{Ftdi.Device, {Ftdi.Device, Ftdi.Description, U("maker: FTDI"), U("serial number: A1B2C3"), U("also ") + Ftdi.ById}},
                         Row{Ftdi.ById, {Ftdi.ById, Ftdi.Description, U("maker: FTDI"), U("serial number: A1B2C3"), U("now /dev/ttyUSB0")}}}) {
        SCOPED_TRACE(r.item.toStdString());
        const int i = f.ComboBox1->findText(r.item);
        ASSERT_GE(i, 0);
        EXPECT_EQ(f.ComboBox1->itemData(i, Qt::ToolTipRole).toString(), r.tip.join(QLatin1Char('\n')));
        // Chosen, the box says the same on hover; and Connect opens what
        // the box shows.
        ChooseFromList(f, r.item);
        EXPECT_EQ(f.ComboBox1->toolTip(), r.tip.join(QLatin1Char('\n')));
        prompter.boxes.clear();
        QTest::mouseClick(f.Button3, Qt::LeftButton);
        ASSERT_EQ(prompter.boxes.size(), 1u);
        EXPECT_EQ(OwnText(prompter.boxes[0].text), U(Texts::PortOpenError));
        EXPECT_TRUE(f.StaticText1->text().startsWith(U("No such port: ") + r.item + U(";"))) << f.StaticText1->text().toStdString();
    }
}

TEST_F(Form, PortBoxFollowsThePortsUnderTheUsersText)
{
    FakePorts ports;
    ports.ports = {Ftdi};
    TForm1 f(prompter, ports);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    QApplication::setActiveWindow(&f);
    EXPECT_TRUE(f.PortTimer->isActive());
    EXPECT_LE(f.PortTimer->interval(), 1000);

    // The user is typing a port name, the cursor inside it.
    QLineEdit* edit = f.ComboBox1->lineEdit();
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, QStringLiteral("/dev/ttyS"));
    QTest::keyClick(edit, Qt::Key_Left);
    QTest::keyClick(edit, Qt::Key_Left);
    ASSERT_EQ(edit->text(), QStringLiteral("/dev/ttyS"));
    ASSERT_EQ(edit->cursorPosition(), 7);

    struct Step {
        const char* what;
        std::vector<PortInfo> now;
        QStringList listed;
    };
    for (const Step& s : {Step{"plugged in", {Ftdi, Plugged}, {Ftdi.Device, Ftdi.ById, Plugged.Device}},
                          Step{"pulled out", {Plugged}, {Plugged.Device}},
                          Step{"none left", {}, {}}}) {
        SCOPED_TRACE(s.what);
        ports.ports = s.now;
        f.RefreshPorts();
        EXPECT_EQ(FoundItems(f), s.listed);
        EXPECT_EQ(edit->text(), QStringLiteral("/dev/ttyS"));
        EXPECT_EQ(edit->cursorPosition(), 7);
        EXPECT_TRUE(edit->hasFocus());
    }
    // The typing goes on where it was.
    QTest::keyClicks(edit, QStringLiteral("x"));
    EXPECT_EQ(edit->text(), QStringLiteral("/dev/ttxyS"));

    // The timer itself brings a port plugged in.
    ports.ports = {Plugged};
    EXPECT_TRUE(QTest::qWaitFor([&] { return FoundItems(f) == QStringList(Plugged.Device); }, 20000));
    EXPECT_EQ(edit->text(), QStringLiteral("/dev/ttxyS"));

    // The port chosen from the list is pulled out: its item goes, its name stays.
    ChooseFromList(f, Plugged.Device);
    ports.ports = {Ftdi};
    f.RefreshPorts();
    EXPECT_EQ(FoundItems(f), QStringList({Ftdi.Device, Ftdi.ById}));
    EXPECT_EQ(f.ComboBox1->currentText(), Plugged.Device);
    EXPECT_EQ(f.ComboBox1->toolTip(), Plugged.Device);
    EXPECT_TRUE(prompter.boxes.empty());
}

// The port in use comes and goes from the list (an adapter that drops out
// of the system's listing a moment): the connection and the text stay.
TEST_F(Form, PortBoxChangesDoNotTouchTheConnection)
{
    PtyRig rig;
    rig.Start();
    FakePorts ports;
    ports.ports = {{rig.Device(), QStringLiteral("gateway"), QString(), QString(), QString()}};
    TForm1 f(prompter, ports);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    ChooseFromList(f, rig.Device());
    QTest::mouseClick(f.Button3, Qt::LeftButton);
    ASSERT_TRUE(Connected(f));
    for (const std::vector<PortInfo>& now : {std::vector<PortInfo>{Ftdi}, std::vector<PortInfo>{}, ports.ports}) {
        ports.ports = now;
        f.RefreshPorts();
        EXPECT_EQ(f.ComboBox1->currentText(), rig.Device());
        EXPECT_TRUE(Connected(f));
    }
    EXPECT_TRUE(prompter.boxes.empty());
}

// A refresh that comes while a transfer runs changes nothing; the next one after it does.
TEST_F(Form, PortBoxStaysStillInsideATransfer)
{
    PtyRig rig;
    const auto image = RandomBytes(256, 41);
    rig.sim.Chip().Memory = image;
    rig.Start();
    FakePorts ports;
    ports.ports = {Ftdi};
    TForm1 f(prompter, ports);
    ShowAndConnect(f, rig);
    const QStringList before = FoundItems(f);
    bool delivered = false;
    QStringList during;
    int askedDuring = 0;
    f.OnProgress = [&](int) {
        if (delivered)
            return;
        delivered = true;
        ports.ports = {Plugged};
        const int asked = ports.asked;
        f.RefreshPorts();
        askedDuring = ports.asked - asked;
        during = FoundItems(f);
    };
    f.Button1Click();
    f.OnProgress = nullptr;
    EXPECT_TRUE(delivered);
    EXPECT_EQ(askedDuring, 0);
    EXPECT_EQ(during, before);
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(prompter.boxes[0].text, U(Texts::ReadDone));
    EXPECT_EQ(PageBytes(f.Pages[0], 256), image);
    EXPECT_EQ(f.ComboBox1->currentText(), rig.Device());
    EXPECT_TRUE(Connected(f));
    f.RefreshPorts();
    EXPECT_EQ(FoundItems(f), QStringList(Plugged.Device));
    EXPECT_TRUE(Connected(f));
}

// Connect that fails: the box as ever, with the reason beneath it in the
// command line's words, which the status line keeps.
TEST_F(Form, PortThatDoesNotOpenSaysWhyInTheStatusLine)
{
    TForm1 f(prompter);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    struct Case {
        QString text;
        QString status; // what the status line begins with
    };
    const QString cannot = U(Texts::PortOpenError) + QLatin1Char(' ');
    for (const Case& c : {Case{QStringLiteral("/dev/burnwick-no-such-port"), QStringLiteral("No such port: /dev/burnwick-no-such-port; ")},
                          Case{QStringLiteral("ttyburnwick9"), QStringLiteral("No such port: /dev/ttyburnwick9; ")},
                          Case{QString(96, 'x'), cannot + QString(96, 'x') + QStringLiteral(": port name too long")},
                          Case{QString(), cannot + QStringLiteral(": no port name")}}) {
        SCOPED_TRACE(c.text.toStdString());
        prompter.boxes.clear();
        f.ComboBox1->setEditText(c.text);
        QTest::mouseClick(f.Button3, Qt::LeftButton);
        EXPECT_TRUE(Disconnected(f));
        ASSERT_EQ(prompter.boxes.size(), 1u);
        EXPECT_EQ(OwnText(prompter.boxes[0].text), U(Texts::PortOpenError));
        EXPECT_EQ(prompter.boxes[0].title, QStringLiteral("Error"));
        EXPECT_TRUE(f.StaticText1->text().startsWith(c.status)) << f.StaticText1->text().toStdString();
        EXPECT_EQ(Beneath(prompter.boxes[0].text), f.StaticText1->text() + QLatin1Char('.'));
        EXPECT_EQ(f.StaticText1->toolTip(), f.StaticText1->text());
    }

    // Once a port opens, the reason is gone from the status line.
    PtyRig rig;
    rig.Start();
    ConnectTo(f, rig);
    EXPECT_TRUE(f.StaticText1->text().isEmpty());
}

// Another program's lock on the port, in the system's lock directory: one
// that names no process refuses the port, and the status line names the
// file; a stale one is taken over, and the status line says so.
TEST_F(Form, ALockFileOfAnotherProgramIsNamedInTheStatusLine)
{
    QString dir;
    for (const QString& d : PortPlaces::System().LockDirs)
        if (dir.isEmpty() && QFileInfo(d).isDir() && QFileInfo(d).isWritable() && !d.endsWith(QLatin1String("tmp")))
            dir = QFileInfo(d).canonicalFilePath();
    if (dir.isEmpty())
        GTEST_SKIP() << "no lock directory of the system's may be written by this user";
    TForm1 f(prompter);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    PtyRig rig;
    rig.Start();
    const QString lock = dir + QStringLiteral("/LCK..") + rig.Device().mid(5).replace(QLatin1Char('/'), QLatin1Char('_'));
    struct Removed {
        QString path;
        ~Removed() { QFile::remove(path); }
    } removed{lock};

    WriteFile(lock, QByteArray());
    f.ComboBox1->setEditText(rig.Device());
    QTest::mouseClick(f.Button3, Qt::LeftButton);
    EXPECT_TRUE(Disconnected(f));
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(OwnText(prompter.boxes[0].text), U(Texts::PortOpenError));
    EXPECT_EQ(f.StaticText1->text().toStdString(),
              QStringLiteral("%1 is locked by %2, a lock file that is empty; if no program uses the port, remove it: rm %2")
                  .arg(rig.Device(), lock)
                  .toStdString());

    QProcess gone;
    gone.start(QStringLiteral("true"));
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 pid = gone.processId();
    gone.waitForFinished();
    WriteFile(lock, QByteArray::number(pid).rightJustified(10, ' ') + '\n');
    prompter.boxes.clear();
    QTest::mouseClick(f.Button3, Qt::LeftButton);
    EXPECT_TRUE(Connected(f));
    EXPECT_TRUE(prompter.boxes.empty());
    EXPECT_EQ(f.StaticText1->text().toStdString(),
              QStringLiteral("a stale lock file %1 of process %2, which is gone, was removed").arg(lock).arg(pid).toStdString());
    f.Button4Click(); // the port's own lock goes with it, before the test's
}
