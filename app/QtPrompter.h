#pragma once

#include "app/Prompter.h"

class QtPrompter : public Prompter {
public:
    void Message(const QString& text, const QString& title) override;
    bool Confirm(QWidget* owner, const QString& text) override;
    bool AskYesNo(QWidget* owner, const QString& text, const QString& title) override;
    bool OpenFile(QWidget* owner, QString& fileName) override;
    bool OpenMap(QWidget* owner, QString& fileName) override;
    bool SaveFile(QWidget* owner, QString& fileName, int& filterIndex) override;
    void ReportException(const QString& text) override;
};
