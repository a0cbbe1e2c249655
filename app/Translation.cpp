#include "app/Translation.h"

#include <QCoreApplication>
#include <QTranslator>

namespace {

QTranslator& Translator()
{
    static QTranslator t;
    return t;
}

}  // namespace

bool InstallTranslation(const QLocale& locale)
{
    RemoveTranslation();
    if (locale.language() != QLocale::English)
        return false;
    // Built from translations/burnwick_en.ts into the program's resources.
    if (!Translator().load(QStringLiteral(":/i18n/burnwick_en.qm")))
        return false;
    return QCoreApplication::installTranslator(&Translator());
}

void RemoveTranslation()
{
    if (!Translator().isEmpty())
        QCoreApplication::removeTranslator(&Translator());
}
