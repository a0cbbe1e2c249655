#include "app/dialogs/TLBar.h"

#include <QFrame>
#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>

TLBar::TLBar(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("LBar"));
    // The window has no caption; with none set the system would show the
    // program's name there.
    setWindowTitle(QStringLiteral(" "));
    setFixedSize(281, 33);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 0, 281, 33);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    ProgressBar1 = new QProgressBar(Panel1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(8, 8, 265, 16);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    CentreOnScreen();
}

void TLBar::CentreOnScreen()
{
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}
