/*
 * Loads the program's catalog and then Qt's own for one locale, and installs each translator that
 * finds its texts; one that loads nothing is deleted at once.
 */
#include "translations/app_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool InstallTranslations(const QLocale& locale)
{
    auto* app = QCoreApplication::instance();
    auto* own = new QTranslator(app);
    const bool found =
        own->load(locale, QStringLiteral("morvane"), QStringLiteral("_"), QStringLiteral(":/i18n"));
    // without a catalog the texts stay English, which still needs its plural forms
    if (found || own->load(QStringLiteral(":/i18n/morvane_en.qm")))
        QCoreApplication::installTranslator(own);
    else
        delete own;

    auto* qt = new QTranslator(app);
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
    // Still false when the English fallback was installed: only a catalog matching the locale
    // counts.
    return found;
}
