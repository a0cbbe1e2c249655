#pragma once

#include <QLocale>

// The program's texts as they stand (Russian, with counts in their right
// Russian forms) for a Russian `locale`, and in English for every other,
// the C locale included. Qt's own texts (the buttons of a box, the file
// dialogs) follow the locale wherever Qt has a translation. Returns whether
// the program's texts were translated. Remove undoes it.
bool InstallTranslation(const QLocale& locale);
void RemoveTranslation();

// A text of the program, in the installed translation if there is one.
QString Tr8(const char* utf8);
// The same for a text with a count (%n), in the form that agrees with n.
QString TrN(const char* utf8, int n);
