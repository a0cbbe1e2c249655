// The port box: why a port did not open, in the status line.
#include "FormFixture.h"

// Connect that fails: the box as ever, and the status line says why.
TEST_F(Form, PortThatDoesNotOpenSaysWhyInTheStatusLine)
{
    TForm1 f(prompter);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    struct Case {
        QString text;
        QString status; // what the status line begins with
    };
    for (const Case& c : {Case{QStringLiteral("/dev/burnwick-no-such-port"), QStringLiteral("no such port: /dev/burnwick-no-such-port; ")},
                          Case{QStringLiteral("ttyburnwick9"), QStringLiteral("no such port: /dev/ttyburnwick9; ")},
                          Case{QString(96, 'x'), QStringLiteral("port name too long")},
                          Case{QString(), QStringLiteral("no port name")}}) {
        SCOPED_TRACE(c.text.toStdString());
        prompter.boxes.clear();
        f.ComboBox1->setEditText(c.text);
        QTest::mouseClick(f.Button3, Qt::LeftButton);
        EXPECT_TRUE(Disconnected(f));
        ASSERT_EQ(prompter.boxes.size(), 1u);
        EXPECT_EQ(prompter.boxes[0].text, U(Texts::PortOpenError));
        EXPECT_EQ(prompter.boxes[0].title, QStringLiteral("Error"));
        EXPECT_TRUE(f.StaticText1->text().startsWith(c.status)) << f.StaticText1->text().toStdString();
        EXPECT_EQ(f.StaticText1->toolTip(), f.StaticText1->text());
    }

    // Once a port opens, the reason is gone from the status line.
    PtyRig rig;
    rig.Start();
    ConnectTo(f, rig);
    EXPECT_TRUE(f.StaticText1->text().isEmpty());
}
