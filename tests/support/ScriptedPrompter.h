#pragma once

#include "app/Prompter.h"

#include <QString>

#include <deque>
#include <functional>
#include <utility>
#include <vector>

// Records every box instead of showing it (its text as it would show), and
// answers the dialogs from a script.
class ScriptedPrompter : public Prompter {
public:
    struct Box {
        QString text;
        QString title;
    };
    std::vector<Box> boxes;      // Message()
    std::vector<QString> errors; // ReportException()
    std::vector<QString> questions;
    std::vector<QString> questionTitles; // AskYesNo()'s
    std::deque<bool> confirmAnswers;
    std::deque<QString> openAnswers; // empty string: Cancel
    std::deque<std::pair<QString, int>> saveAnswers;
    std::function<void(const Box&)> onMessage;
    // The questions before edits would be lost, and their answers (none
    // scripted: Discard).
    std::vector<QString> editQuestions;
    std::deque<EditsAnswer> editAnswers;

    void ShowMessage(const QString& text, const QString& title) override
    {
        boxes.push_back({text, title});
        if (onMessage)
            onMessage(boxes.back());
    }
    bool AskConfirm(QWidget*, const QString& text) override
    {
        questions.push_back(text);
        if (confirmAnswers.empty())
            return false;
        const bool a = confirmAnswers.front();
        confirmAnswers.pop_front();
        return a;
    }
    // AskYesNo() takes its answers from confirmAnswers as well (none: No).
    bool AskQuestion(QWidget* owner, const QString& text, const QString& title) override
    {
        questionTitles.push_back(title);
        return AskConfirm(owner, text);
    }
    std::vector<QString> folders; // the folder each file dialog started in
    EditsAnswer AskEdits(QWidget*, const QString& text, const QString&) override
    {
        editQuestions.push_back(text);
        if (editAnswers.empty())
            return EditsAnswer::Discard;
        const EditsAnswer a = editAnswers.front();
        editAnswers.pop_front();
        return a;
    }
    bool OpenFile(QWidget*, QString& fileName, const QString& folder) override
    {
        folders.push_back(folder);
        if (openAnswers.empty())
            return false;
        fileName = openAnswers.front();
        openAnswers.pop_front();
        return !fileName.isEmpty();
    }
    std::vector<QString> mapOffers; // the name each map dialog offered
    bool OpenMap(QWidget*, QString& fileName) override
    {
        mapOffers.push_back(fileName);
        if (openAnswers.empty())
            return false;
        fileName = openAnswers.front();
        openAnswers.pop_front();
        return !fileName.isEmpty();
    }
    std::vector<QString> jobOffers; // the name each job dialog offered
    bool OpenJob(QWidget*, QString& fileName) override
    {
        jobOffers.push_back(fileName);
        if (openAnswers.empty())
            return false;
        fileName = openAnswers.front();
        openAnswers.pop_front();
        return !fileName.isEmpty();
    }
    bool SaveFile(QWidget*, QString& fileName, int& filterIndex, const QString& folder) override
    {
        folders.push_back(folder);
        if (saveAnswers.empty())
            return false;
        fileName = saveAnswers.front().first;
        filterIndex = saveAnswers.front().second;
        saveAnswers.pop_front();
        return !fileName.isEmpty();
    }
    void ShowException(const QString& text) override { errors.push_back(text); }
    // Write Chip's question, and its answers (none scripted: Write, the
    // default button, as Return gives).
    std::vector<QString> writeQuestions;
    std::vector<QString> writeTitles;
    std::deque<bool> writeAnswers;
    bool AskWrite(QWidget*, const QString& text, const QString& title) override
    {
        writeQuestions.push_back(text);
        writeTitles.push_back(title);
        if (writeAnswers.empty())
            return true;
        const bool a = writeAnswers.front();
        writeAnswers.pop_front();
        return a;
    }
};
