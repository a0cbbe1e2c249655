#pragma once

#include <QDialog>
#include <QLabel>

#include <functional>

class QFrame;
class QPushButton;

// A label that opens its address when clicked, with the hand pointer over it.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    LinkLabel(const QString& text, const QString& url, QWidget* parent);
    QString Url;
signals:
    void clicked();

protected:
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
};

// The About box: a modeless dialog shown and hidden as often as asked. It
// names the program, its version, its licence and where its manual is: the
// manual pages, and the README where one is found beside the program.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    QFrame* Panel1;
    QLabel *Label1, *Label3, *Label8, *Label4, *Label2;
    LinkLabel* Label7 = nullptr; // the README, only where there is one
    QPushButton* OKButton;

    // Opens a file or web page; the desktop's own way unless a test replaces it.
    std::function<void(const QString&)> OpenUrl;

    void Label7Click();
    void OKButtonClick();

    // Where the manual is, as the box says it: the manual pages, installed
    // (`man burnwick`) or in a build tree (`man -l .../doc/burnwick.1`).
    static QString ManualPages();
    // The README beside the program (installed, or the checkout's), or empty.
    static QString Readme();

protected:
    // OK is the way out: Escape does not close the box.
    void keyPressEvent(QKeyEvent* e) override;
};
