#pragma once

#include <QWidget>

class QFrame;
class QProgressBar;

// The progress window: one bar, 0..100, no caption, nothing to close it by.
class TLBar : public QWidget {
    Q_OBJECT
public:
    explicit TLBar(QWidget* parent = nullptr);

    QFrame* Panel1;
    QProgressBar* ProgressBar1;

    void CentreOnScreen();
};
