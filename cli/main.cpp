// morvane-cli: Morvane's command-line front end.
#include <QCoreApplication>

#include "catalog/app_catalog.h"
#include "cli/catalog_listing.h"
#include "cli/cli_console.h"
#include "cli/cli_converter.h"
#include "cli/cli_options.h"
#include "cli/preset_import_cli.h"
#include "core/file_system.h"
#include "translations/app_translations.h"

namespace {

// Returns the exit code so that callers can report and leave in one return statement; message
// needs no final newline, as the text around it has one.
int UsageError(const CCliConsole& console, const QString& message)
{
    console.Err(
        QCoreApplication::translate(
            "CCliConverter", "morvane-cli: %1\nTry 'morvane-cli --help' for more information.\n")
            .arg(message));
    return CLI_EXIT_USAGE;
}

// Joins the lines first so that the list goes out in a single call; an empty list calls Out with
// an empty text.
void WriteLines(const CCliConsole& console, const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + u'\n';
    console.Out(text);
}

int ListCatalog(const CCliOptions& options, const CCliConsole& console)
{
    // The store is read but never written: the user's presets belong to the program.
    CAppCatalog catalog;
    // Set before Init, so the catalog is read-only from the moment it loads.
    catalog.SetReadOnly(true);
    catalog.Init(CAppCatalog::GetStoreFolder());

    if (options.m_command == CCliOptions::Command::ListFormats) {
        WriteLines(console, ListFormats(catalog));
        return CLI_EXIT_OK;
    }
    // Stays null without a FORMAT, which asks ListPresets for the presets of all formats. A text
    // that matches no format ends as a usage error instead of falling back to the full list.
    const CFileFormat* format = nullptr;
    if (!options.m_strListFormat.isEmpty()) {
        format = FindFormatByUserText(catalog, options.m_strListFormat);
        if (!format) {
            return UsageError(
                console, QCoreApplication::translate("CCliConverter",
                                                     "unknown format '%1' (see --list-formats)")
                             .arg(options.m_strListFormat));
        }
    }
    WriteLines(console, ListPresets(catalog, format));
    return CLI_EXIT_OK;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    // QStandardPaths and QSettings derive locations from these two names, so they are set before
    // the catalog is asked for its store folder.
    QCoreApplication::setOrganizationName(QStringLiteral("Zembrin"));
    QCoreApplication::setApplicationName(QStringLiteral("Morvane"));
    // the messages of the conversion run and of the catalog are in the system's language
    InstallTranslations();

    const CCliConsole console;
    CCliOptions options;
    // argv after Qt took its own options: QCoreApplication::arguments() would lose the
    // bytes of names that are not UTF-8
    if (!options.Parse(DecodeArguments(argc, argv)))
        return UsageError(console, options.m_strError);

    // None is left when Parse succeeded without setting a command; it ends as a usage error too.
    switch (options.m_command) {
    case CCliOptions::Command::None:
        return UsageError(console, QCoreApplication::translate("CCliConverter", "nothing to do"));
    case CCliOptions::Command::Help:
        console.Out(CCliOptions::HelpText());
        return CLI_EXIT_OK;
    case CCliOptions::Command::ListFormats:
    case CCliOptions::Command::ListPresets:
        return ListCatalog(options, console);
    case CCliOptions::Command::Probe:
        return CCliConverter(options, console).Probe();
    case CCliOptions::Command::Convert:
        return CCliConverter(options, console).Convert();
    case CCliOptions::Command::ImportPresets:
        return ImportPresetFile(options, console);
    }
    // Each command returns above, so only a value outside the enumeration gets here. With no
    // default label, compilers can warn when a new command lacks its case.
    return CLI_EXIT_USAGE;
}
