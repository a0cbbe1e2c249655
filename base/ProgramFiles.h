#pragma once

#include <QString>
#include <QStringList>

// Where the program finds the files it ships (the wiring pictures, the maps
// of known formats): the share/burnwick folder at or above the program's own
// folder, whatever the working folder. In a build tree that is the one the
// build fills (build/share/burnwick, for build/app/burnwick and for
// build/burnwick-cli); installed, /usr/share/burnwick for /usr/bin/burnwick.
namespace ProgramFiles {

QStringList Folders();
// `relative` ("doc/burnwick.1", "share/man/man1/burnwick.1.gz") in the
// program's folder or one of the two above it, the nearest first; empty when
// none holds it. Not changed by LookOnlyIn.
QString AboveProgram(const QString& relative);
// `name` (a file or a folder) in the first of the folders that holds it;
// empty when none does.
QString Find(const QString& name);
// For tests: the files are looked for in `folders` alone (none: nowhere),
// until LookAsUsual.
void LookOnlyIn(const QStringList& folders);
void LookAsUsual();

}  // namespace ProgramFiles
