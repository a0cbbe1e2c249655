#pragma once

// The main window with a scripted Prompter, offscreen: the fixture of the
// window's tests.
#include "app/TForm1.h"
#include "app/dialogs/TAboutBox.h"
#include "app/dialogs/TLBar.h"
#include "base/ProgramFiles.h"
#include "base/Texts.h"
#include "base/Translation.h"
#include "support/Files.h"
#include "support/PageText.h"
#include "support/PtyRig.h"
#include "support/ScriptedPrompter.h"
#include "view/HexPageView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

inline QString U(const char* s) { return QString::fromUtf8(s); }
// An error box's own text, and what it says beneath it (the command line's
// words for the same failure).
inline QString OwnText(const QString& box) { return box.section(QStringLiteral("\n\n"), 0, 0); }
inline QString Beneath(const QString& box) { return box.section(QStringLiteral("\n\n"), 1); }
// A text with a count, in the form the installed translation gives for n.
inline QString Count(const char* s, int n) { return QCoreApplication::translate("Texts", s, nullptr, n); }

// The Hardware menu's item of a way by its id ("i2c", "ch341a"), and the
// field of a way's setting by its key ("khz"); a test fails where there is none.
inline QAction& WayItem(const TForm1& f, const char* id)
{
    static QAction none;
    QAction* a = f.HardwareAction(QLatin1String(id));
    if (!a)
        ADD_FAILURE() << "no Hardware item for " << id;
    return a ? *a : none;
}
inline QComboBox& Field(const TForm1& f, const char* key)
{
    static QComboBox none;
    QComboBox* b = f.SettingField(QLatin1String(key));
    if (!b)
        ADD_FAILURE() << "no field for " << key;
    return b ? *b : none;
}

// Runs each test in a working directory of its own: with the wiring
// pictures, or without them.
class Form : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = QDir::currentPath();
        QDir::setCurrent(BURNWICK_ASSETS);
        // As the program starts on a Russian system: the texts as written.
        InstallTranslation(QLocale(QLocale::Russian, QLocale::Russia));
    }
    void TearDown() override
    {
        RemoveTranslation();
        QDir::setCurrent(saved_);
        ProgramFiles::LookAsUsual();
    }
    // Neither in the working folder nor beside the program.
    void WithoutPictures()
    {
        QDir::setCurrent(empty_.path());
        ProgramFiles::LookOnlyIn({empty_.path()});
    }

    bool Connected(TForm1& f)
    {
        return f.PortOpen() && f.Button1->isEnabled() && f.Button2->isEnabled() && !f.Button3->isEnabled()
            && f.Button4->isEnabled();
    }
    bool Disconnected(TForm1& f)
    {
        return !f.PortOpen() && !f.Button1->isEnabled() && !f.Button2->isEnabled() && f.Button3->isEnabled()
            && !f.Button4->isEnabled();
    }
    void ConnectTo(TForm1& f, PtyRig& rig)
    {
        f.ComboBox1->setEditText(rig.Device());
        f.Button3Click();
        ASSERT_TRUE(Connected(f));
    }
    // The window shown, as a user has it, and connected.
    void ShowAndConnect(TForm1& f, PtyRig& rig)
    {
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        ConnectTo(f, rig);
    }
    static bool ProgressWindowShown()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TLBar*>(w) && w->isVisible())
                return true;
        return false;
    }

    ScriptedPrompter prompter;
    QTemporaryDir empty_;
    QString saved_;
};

