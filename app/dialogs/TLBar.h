#pragma once

#include <QWidget>

class QFrame;
class QLabel;
class QProgressBar;

// The progress window: one bar, 0..100, nothing to close it by; its title
// names the operation, and a line under the bar says how far it is and
// whether Escape stops it.
class TLBar : public QWidget {
    Q_OBJECT
public:
    explicit TLBar(QWidget* parent = nullptr);

    QFrame* Panel1;
    QProgressBar* ProgressBar1;
    QFrame* Panel2;     // under the bar's own panel
    QLabel* Progress1;  // "12288 of 65536 bytes", and on a line of its own "Escape stops it"

    void CentreOnScreen();
};
