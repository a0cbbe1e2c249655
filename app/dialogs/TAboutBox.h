#pragma once

#include <QDialog>
#include <QLabel>

#include <functional>

class QFrame;
class QPushButton;

// A label that opens a web page when clicked, with the hand pointer over it.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    LinkLabel(const QString& text, const QString& url, bool underline, QWidget* parent);
    QString Url;
signals:
    void clicked();

protected:
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
};

// The About box: a modeless dialog shown and hidden as often as asked.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    QFrame* Panel1;
    QLabel *Label1, *Label3, *Label4, *Label12, *Label2, *Label9, *Label8;
    LinkLabel *Label5, *Label11, *Label7, *Label10;
    QPushButton* OKButton;

    // Opens a web page; the desktop's browser unless a test replaces it.
    std::function<void(const QString&)> OpenUrl;

    void Label5Click();
    void Label11Click();
    void Label7Click();
    void Label10Click();
    void OKButtonClick();

protected:
    // OK is the way out: Escape does not close the box.
    void keyPressEvent(QKeyEvent* e) override;
};
