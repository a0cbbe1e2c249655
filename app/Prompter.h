#pragma once

#include "base/VisibleText.h"

#include <QString>

class QWidget;

// Every message box and file dialog of the program goes through a Prompter,
// so tests can record each box and answer each question. A box's text names
// files and maps from outside: their control characters are written out
// before any box shows them.
class Prompter {
public:
    virtual ~Prompter() = default;
    // A box with no owner window, an OK button and no icon.
    void Message(const QString& text, const QString& title) { ShowMessage(Visible(text, true), title); }
    // The one question: a box owned by the main window, question icon, OK and Cancel.
    bool Confirm(QWidget* owner, const QString& text) { return AskConfirm(owner, Visible(text, true)); }
    // A question with Yes and No, owned by the main window; true for Yes.
    bool AskYesNo(QWidget* owner, const QString& text, const QString& title) { return AskQuestion(owner, Visible(text, true), title); }
    // Before edits would be lost: Save them, Discard them, or Cancel (also
    // Escape), which changes nothing. Owned by the main window.
    enum class EditsAnswer { Save, Discard, Cancel };
    EditsAnswer AskAboutEdits(QWidget* owner, const QString& text, const QString& title)
    {
        return AskEdits(owner, Visible(text, true), title);
    }
    // Before a write replaces what a chip holds: Write, the default button
    // (Return: the user has just asked for the write), or Cancel (also
    // Escape). Owned by the main window; true for Write.
    bool AskToWrite(QWidget* owner, const QString& text, const QString& title) { return AskWrite(owner, Visible(text, true), title); }
    // The open dialog, in `folder` (empty: the working folder), on all
    // images; false when cancelled. The file need not exist.
    virtual bool OpenFile(QWidget* owner, QString& fileName, const QString& folder) = 0;
    // The open dialog for a map, offering `fileName` (the last map used) when
    // it is not empty; false when cancelled.
    virtual bool OpenMap(QWidget* owner, QString& fileName) = 0;
    // The open dialog for a batch job, offering `fileName` (the job shown)
    // when it is not empty; false when cancelled.
    virtual bool OpenJob(QWidget* owner, QString& fileName) = 0;
    // The save dialog, in `folder` (empty: the working folder); filterIndex
    // is the choice made, from 1, of FileChoices(): 1 binary, 2 Intel HEX,
    // 3 S-records, 4 all images, 5 all files.
    virtual bool SaveFile(QWidget* owner, QString& fileName, int& filterIndex, const QString& folder) = 0;
    // The standard report of an error that ended a command.
    void ReportException(const QString& text) { ShowException(Visible(text, true)); }

protected:
    virtual void ShowMessage(const QString& text, const QString& title) = 0;
    virtual bool AskConfirm(QWidget* owner, const QString& text) = 0;
    virtual bool AskQuestion(QWidget* owner, const QString& text, const QString& title) = 0;
    virtual EditsAnswer AskEdits(QWidget* owner, const QString& text, const QString& title) = 0;
    virtual void ShowException(const QString& text) = 0;
    // A prompter without a box of its own for it asks with Yes and No.
    virtual bool AskWrite(QWidget* owner, const QString& text, const QString& title) { return AskQuestion(owner, text, title); }
};
