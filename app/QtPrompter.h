#pragma once

#include "app/Prompter.h"

class QtPrompter : public Prompter {
public:
    bool OpenFile(QWidget* owner, QString& fileName, const QString& folder) override;
    bool OpenMap(QWidget* owner, QString& fileName) override;
    bool OpenJob(QWidget* owner, QString& fileName) override;
    bool SaveFile(QWidget* owner, QString& fileName, int& filterIndex, const QString& folder) override;

protected:
    void ShowMessage(const QString& text, const QString& title) override;
    bool AskConfirm(QWidget* owner, const QString& text) override;
    bool AskQuestion(QWidget* owner, const QString& text, const QString& title) override;
    EditsAnswer AskEdits(QWidget* owner, const QString& text, const QString& title) override;
    void ShowException(const QString& text) override;
    bool AskWrite(QWidget* owner, const QString& text, const QString& title) override;
};
