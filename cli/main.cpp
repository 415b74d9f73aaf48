// morvane-cli: Morvane's command-line front end.
#include <cstdio>

#include <QCoreApplication>

#include "catalog/app_catalog.h"
#include "cli/catalog_listing.h"
#include "cli/cli_options.h"

namespace {

constexpr int kExitUsage = 2;

void Write(FILE* stream, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    std::fwrite(utf8.constData(), 1, static_cast<size_t>(utf8.size()), stream);
}

int UsageError(const QString& message)
{
    Write(stderr,
          QStringLiteral("morvane-cli: %1\nTry 'morvane-cli --help' for more information.\n")
              .arg(message));
    return kExitUsage;
}

void WriteLines(const QStringList& lines)
{
    for (const QString& line : lines) {
        Write(stdout, line + u'\n');
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Zembrin"));
    QCoreApplication::setApplicationName(QStringLiteral("Morvane"));

    CCliOptions options;
    if (!options.Parse(QCoreApplication::arguments().mid(1))) {
        return UsageError(options.m_strError);
    }
    if (!options.m_paths.isEmpty()) {
        return UsageError(QStringLiteral("unexpected argument '%1'").arg(options.m_paths.first()));
    }
    switch (options.m_command) {
    case CCliOptions::Command::None:
        return UsageError(QStringLiteral("nothing to do"));
    case CCliOptions::Command::Help:
        Write(stdout, CCliOptions::HelpText());
        return 0;
    case CCliOptions::Command::ListFormats:
    case CCliOptions::Command::ListPresets:
        break;
    }

    // The store is read but never written: the user's presets belong to the program.
    CAppCatalog catalog;
    catalog.SetReadOnly(true);
    catalog.Init(CAppCatalog::GetStoreFolder());

    if (options.m_command == CCliOptions::Command::ListFormats) {
        WriteLines(ListFormats(catalog));
        return 0;
    }
    const CFileFormat* format = nullptr;
    if (!options.m_strListFormat.isEmpty()) {
        format = FindFormatByUserText(catalog, options.m_strListFormat);
        if (!format) {
            return UsageError(QStringLiteral("unknown format '%1' (see --list-formats)")
                                  .arg(options.m_strListFormat));
        }
    }
    WriteLines(ListPresets(catalog, format));
    return 0;
}
