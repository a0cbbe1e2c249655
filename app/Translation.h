#pragma once

#include <QLocale>

// The window's texts in the language of `locale` where there is a
// translation (English); any other language keeps them as they stand.
// Returns whether a translation was installed. Remove undoes it.
bool InstallTranslation(const QLocale& locale);
void RemoveTranslation();
