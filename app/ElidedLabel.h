#pragma once

#include <QLabel>

// A one-line label that shortens a text too long for it with an ellipsis
// at the end; text() stays the whole text (the status line shows it whole
// on hover).
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr) : QLabel(parent) {}

    // What is drawn: the text, or as much of it as fits and an ellipsis.
    QString Shown() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QRect TextRect() const;
};
