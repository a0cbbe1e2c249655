#include "base/ProgramFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <optional>

namespace {

std::optional<QStringList>& Only()
{
    static std::optional<QStringList> only;
    return only;
}

}  // namespace

namespace ProgramFiles {

QStringList Folders()
{
    if (Only())
        return *Only();
    QStringList folders;
    QDir dir(QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath());
    // The program's folder, its parent (build/app, /usr/bin) and the one above.
    for (int level = 0; level < 3; ++level) {
        const QString there = dir.filePath(QStringLiteral("share/burnwick"));
        if (QFileInfo(there).isDir())
            folders << QDir(there).canonicalPath();
        if (!dir.cdUp())
            break;
    }
    folders.removeDuplicates();
    return folders;
}

QString Find(const QString& name)
{
    for (const QString& folder : Folders()) {
        const QString path = QDir(folder).filePath(name);
        if (QFileInfo::exists(path))
            return path;
    }
    return QString();
}

void LookOnlyIn(const QStringList& folders) { Only() = folders; }

void LookAsUsual() { Only().reset(); }

}  // namespace ProgramFiles
