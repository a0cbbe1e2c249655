#include "app/QtPrompter.h"

#include <QFileDialog>
#include <QMessageBox>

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

bool QtPrompter::OpenFile(QWidget* owner, QString& fileName)
{
    QFileDialog dlg(owner);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setNameFilters({QStringLiteral("hex files (*.hex)"), QStringLiteral("binary files (*.bin)"),
                        QStringLiteral("S-record files (*.s19 *.s28 *.s37 *.srec *.mot)"), QStringLiteral("all files (*)")});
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

bool QtPrompter::SaveFile(QWidget* owner, QString& fileName, int& filterIndex)
{
    const QStringList filters{QStringLiteral("*.bin"), QStringLiteral("*.hex"), QStringLiteral("*.s19 *.s28 *.s37 *.srec *.mot")};
    QFileDialog dlg(owner);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setNameFilters(filters);
    dlg.setDefaultSuffix(QStringLiteral("bin"));
    QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg, [&dlg, &filters](const QString& f) {
        dlg.setDefaultSuffix(f == filters[1] ? QStringLiteral("hex") : f == filters[2] ? QStringLiteral("s19") : QStringLiteral("bin"));
    });
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return false;
    fileName = dlg.selectedFiles().first();
    filterIndex = dlg.selectedNameFilter() == filters[1] ? 2 : dlg.selectedNameFilter() == filters[2] ? 3 : 1;
    return true;
}

void QtPrompter::ShowException(const QString& text)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Burnwick"), text, QMessageBox::Ok, nullptr);
    box.exec();
}
