#pragma once

// The main window with a scripted Prompter, offscreen: the fixture of the
// window's tests.
#include "app/TForm1.h"
#include "app/dialogs/TAboutBox.h"
#include "app/dialogs/TLBar.h"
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
// A text with a count, in the form the installed translation gives for n.
inline QString Count(const char* s, int n) { return QCoreApplication::translate("Texts", s, nullptr, n); }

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
    }
    void WithoutPictures() { QDir::setCurrent(empty_.path()); }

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

