/*
 * Finds shipped files near the executable, unless a list of folders has been set to replace that
 * search. Find goes through Folders, which returns the set list if there is one; AboveProgram
 * walks the same levels itself and ignores it.
 */
#include "base/ProgramFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <optional>

namespace {

// No value means the usual search; an empty list is a value, and finds nothing.
std::optional<QStringList>& Only()
{
    static std::optional<QStringList> only;
    return only;
}

}  // namespace

namespace ProgramFiles {

namespace {

// The program's folder, its parent (build/app, /usr/bin) and the one above.
QStringList ProgramAndAbove()
{
    QStringList dirs;
    QDir dir(QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath());
    for (int level = 0; level < 3; ++level) {
        dirs << dir.absolutePath();
        // At the root there is no parent, so fewer than three folders come back.
        if (!dir.cdUp())
            break;
    }
    return dirs;
}

}  // namespace

QStringList Folders()
{
    if (Only())
        return *Only();
    QStringList folders;
    for (const QString& dir : ProgramAndAbove()) {
        const QString there = QDir(dir).filePath(QStringLiteral("share/burnwick"));
        // Canonical paths make links to one folder equal, so removeDuplicates can drop the
        // repeats.
        if (QFileInfo(there).isDir())
            folders << QDir(there).canonicalPath();
    }
    folders.removeDuplicates();
    return folders;
}

QString AboveProgram(const QString& relative)
{
    for (const QString& dir : ProgramAndAbove()) {
        const QString path = QDir(dir).filePath(relative);
        if (QFileInfo::exists(path))
            return QFileInfo(path).canonicalFilePath();
    }
    return QString();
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
