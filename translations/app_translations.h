#pragma once

#include <QLocale>

// Installs the program's texts and Qt's own (standard buttons, file dialogs) for the
// language of `locale` on the running application. A language without a catalog gets the
// English texts with their plural forms. Returns whether the
// program's own catalog for that language was found.
bool InstallTranslations(const QLocale& locale = QLocale::system());
