#include "app/QtPrompter.h"

#include "files/FileFormats.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

void QtPrompter::ShowMessage(const QString& text, const QString& title)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, nullptr);
    box.exec();
}

bool QtPrompter::AskConfirm(QWidget* owner, const QString& text)
{
    QMessageBox box(QMessageBox::Question, QString(), text, QMessageBox::Ok | QMessageBox::Cancel, owner);
    return box.exec() == QMessageBox::Ok;
}

bool QtPrompter::AskQuestion(QWidget* owner, const QString& text, const QString& title)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Yes | QMessageBox::No, owner);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

Prompter::EditsAnswer QtPrompter::AskEdits(QWidget* owner, const QString& text, const QString& title)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, owner);
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    const int answer = box.exec();
    return answer == QMessageBox::Save ? EditsAnswer::Save : answer == QMessageBox::Discard ? EditsAnswer::Discard : EditsAnswer::Cancel;
}

bool QtPrompter::OpenFile(QWidget* owner, QString& fileName, const QString& folder)
{
    QFileDialog dlg(owner, QString(), folder);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::AnyFile);
    const QStringList filters = FileFilters();
    dlg.setNameFilters(filters);
    dlg.selectNameFilter(filters[AllImagesChoice()]);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return false;
    fileName = dlg.selectedFiles().first();
    return true;
}

bool QtPrompter::OpenMap(QWidget* owner, QString& fileName)
{
    QFileDialog dlg(owner);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setNameFilters({QStringLiteral("maps (*.json)"), QStringLiteral("all files (*)")});
    if (!fileName.isEmpty())
        dlg.selectFile(fileName);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return false;
    fileName = dlg.selectedFiles().first();
    return true;
}

bool QtPrompter::OpenJob(QWidget* owner, QString& fileName)
{
    QFileDialog dlg(owner);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setNameFilters({QStringLiteral("batch jobs (*.json)"), QStringLiteral("all files (*)")});
    if (!fileName.isEmpty())
        dlg.selectFile(fileName);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return false;
    fileName = dlg.selectedFiles().first();
    return true;
}

bool QtPrompter::SaveFile(QWidget* owner, QString& fileName, int& filterIndex, const QString& folder)
{
    const QStringList filters = FileFilters();
    QFileDialog dlg(owner, QString(), folder);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setNameFilters(filters);
    // A name typed without an extension gets the chosen format's before the
    // dialog asks about replacing a file of that name.
    const auto suffixFor = [&filters](const QString& filter) {
        const int i = int(filters.indexOf(filter));
        const auto& choices = FileChoices();
        return i >= 0 && choices[size_t(i)].Family ? choices[size_t(i)].Extensions.front() : QString();
    };
    dlg.selectNameFilter(filters[FirstSaveChoice()]);
    dlg.setDefaultSuffix(suffixFor(filters[FirstSaveChoice()]));
    QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg, [&dlg, suffixFor](const QString& f) { dlg.setDefaultSuffix(suffixFor(f)); });
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return false;
    fileName = dlg.selectedFiles().first();
    filterIndex = std::max(int(filters.indexOf(dlg.selectedNameFilter())), 0) + 1;
    return true;
}

void QtPrompter::ShowException(const QString& text)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Burnwick"), text, QMessageBox::Ok, nullptr);
    box.exec();
}

bool QtPrompter::AskWrite(QWidget* owner, const QString& text, const QString& title)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Cancel, owner);
    QPushButton* write = box.addButton(QStringLiteral("Write"), QMessageBox::AcceptRole);
    // Return writes: the user has just asked for the write; Escape cancels.
    box.setDefaultButton(write);
    box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    return box.clickedButton() == write;
}
