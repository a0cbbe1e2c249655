#pragma once

#include "app/Prompter.h"

// The likely cause of what a chip gave is worded to follow "likely cause: "
// on the command line; where the window shows it, it begins a paragraph of a
// box or the status line, and so takes a capital. Other text stands as given
// (a file name at the start of the status line keeps its case).
QString CapitaliseLikelyCause(const QString& text);

// The window's boxes: those of the Prompter it was given, with the likely
// cause capitalised.
class WindowPrompter : public Prompter {
public:
    explicit WindowPrompter(Prompter& boxes) : boxes_(boxes) {}
    void Message(const QString& text, const QString& title) override;
    bool Confirm(QWidget* owner, const QString& text) override;
    bool AskYesNo(QWidget* owner, const QString& text, const QString& title) override;
    bool OpenFile(QWidget* owner, QString& fileName) override { return boxes_.OpenFile(owner, fileName); }
    bool SaveFile(QWidget* owner, QString& fileName, int& filterIndex) override
    {
        return boxes_.SaveFile(owner, fileName, filterIndex);
    }
    void ReportException(const QString& text) override { boxes_.ReportException(text); }

private:
    Prompter& boxes_;
};
