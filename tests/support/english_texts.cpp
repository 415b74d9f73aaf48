// The programs install the texts of the system's language; tests compare English ones.
#include "english_texts.h"

#include <QCoreApplication>

#include "translations/app_translations.h"

namespace morvane::test {
namespace {

void InstallEnglish()
{
    InstallTranslations(QLocale(QLocale::English, QLocale::UnitedStates));
}
Q_COREAPP_STARTUP_FUNCTION(InstallEnglish)

} // namespace

void UseEnglishTexts()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    // the startup function above installs the texts
    static QCoreApplication application(argc, argv);
}

} // namespace morvane::test
