#include "base/Translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <array>

namespace {

// The program's texts, and Qt's own.
std::array<QTranslator, 2>& Translators()
{
    static std::array<QTranslator, 2> t;
    return t;
}

}  // namespace

bool InstallTranslation(const QLocale& locale)
{
    RemoveTranslation();
    QTranslator& own = Translators()[0];
    QTranslator& qt = Translators()[1];
    if (qt.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qt);
    // Built from translations/ into the program's resources. The Russian
    // one only gives the forms of counts; the texts stand as written.
    const bool english = locale.language() == QLocale::English;
    if (!own.load(english ? QStringLiteral(":/i18n/burnwick_en.qm") : QStringLiteral(":/i18n/burnwick_ru.qm")))
        return false;
    QCoreApplication::installTranslator(&own);
    return english;
}

void RemoveTranslation()
{
    for (QTranslator& t : Translators()) {
        if (!t.isEmpty())
            QCoreApplication::removeTranslator(&t);
    }
}

QString Tr8(const char* utf8) { return QCoreApplication::translate("Texts", utf8); }

QString TrN(const char* utf8, int n) { return QCoreApplication::translate("Texts", utf8, nullptr, n); }
