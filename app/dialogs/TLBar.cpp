#include "app/dialogs/TLBar.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

TLBar::TLBar(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("LBar"));
    // Until the operation names itself: with none set the system would show
    // the program's name there.
    setWindowTitle(QStringLiteral(" "));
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
    // The words go under the bar's panel, which keeps its place and size.
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Progress1 = new QLabel(Panel2);
    Progress1->setObjectName(QStringLiteral("Progress1"));
    Progress1->setTextFormat(Qt::PlainText);
    Progress1->setAlignment(Qt::AlignCenter);
    // Two lines: how far it is, and whether Escape stops it.
    const int lines = 2 * Progress1->fontMetrics().lineSpacing();
    Panel2->setGeometry(0, 33, 281, lines + 8);
    Progress1->setGeometry(4, 4, 273, lines);
    setFixedSize(281, 33 + Panel2->height());
    CentreOnScreen();
}

void TLBar::CentreOnScreen()
{
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}
