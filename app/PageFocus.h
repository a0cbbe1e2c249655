#pragma once

#include <QObject>

#include <functional>
#include <vector>

class QWidget;

// Keys go back to the page after every dialog, box and menu. A switch of
// the window (a radio button, a check box, a push button, the slider, a
// list of choices) keeps the focus only when Tab or a click gave it to it:
// the focus handed back when a box, a dialog, a menu or the progress window
// goes (or when the window starts) goes on to the page in front, so that a
// Space meant for the page never switches the gateway model. A page shown
// again after a load or a chip choice hid it takes back the focus that
// moved on to a switch meanwhile.
class PageFocus : public QObject {
public:
    // Watches the switches of `window` there are now; `page` is the page in front.
    PageFocus(QWidget& window, std::vector<QWidget*> pages, std::function<QWidget*()> page);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool IsSwitch(const QWidget* w) const;
    void ToPage();

    QWidget& window_;
    std::vector<QWidget*> pages_;
    std::vector<QWidget*> switches_;
    std::function<QWidget*()> page_;
};
