#include "base/Translation.h"

#include <QCoreApplication>
#include <QFile>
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
    // Qt's file is read whole rather than mapped: a mapped translation
    // trips LeakSanitizer's end-of-run scan.
    static QByteArray qtFile;
    for (const QString& name : locale.uiLanguages()) {
        QFile f(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_")
                + QString(name).replace(QLatin1Char('-'), QLatin1Char('_')) + QStringLiteral(".qm"));
        QFile base(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_")
                   + name.section(QLatin1Char('-'), 0, 0) + QStringLiteral(".qm"));
        QFile* found = f.exists() ? &f : base.exists() ? &base : nullptr;
        if (!found || !found->open(QIODevice::ReadOnly))
            continue;
        qtFile = found->readAll();
        if (qt.load(reinterpret_cast<const uchar*>(qtFile.constData()), int(qtFile.size())))
            QCoreApplication::installTranslator(&qt);
        break;
    }
    // Built from translations/ into the program's resources. The texts are
    // written in Russian, and stand so (the Russian file only gives the forms
    // of counts) for a Russian system alone: everywhere else, the C and POSIX
    // locales of containers and minimal installs included, they are English,
    // as the menus and buttons are.
    const bool english = locale.language() != QLocale::Russian;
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
