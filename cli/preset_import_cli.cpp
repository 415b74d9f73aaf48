/*
 * Merges the presets of a file into the user's preset store and reports the outcome. The catalog
 * is loaded first, then the file is read against it and merged in memory, and the store is written
 * only if something was added or replaced. An unreadable store, an unusable file or a failed write
 * ends with CLI_EXIT_FAILED, while skipped presets are listed and still count as success.
 */
#include "cli/preset_import_cli.h"

#include <QCoreApplication>

#include "catalog/app_catalog.h"
#include "catalog/file_format.h"
#include "catalog/preset_import.h"
#include "catalog/preset_store.h"
#include "cli/cli_console.h"
#include "cli/cli_converter.h"
#include "cli/cli_options.h"

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("CCliConverter", text);
}

// An empty list prints nothing, not even its heading. The lists go through Err, apart from the
// summary, which goes through Out.
void WriteList(const CCliConsole& console, const QString& heading, const QStringList& names)
{
    if (names.isEmpty())
        return;
    QString text = heading + u'\n';
    for (const QString& name : names)
        text += QStringLiteral("  ") + name + u'\n';
    console.Err(text);
}

} // namespace

int ImportPresetFile(const CCliOptions& options, const CCliConsole& console)
{
    // Written once below, by hand: Close must not write a store the import left alone.
    CAppCatalog catalog;
    catalog.SetReadOnly(true);
    catalog.Init(CAppCatalog::GetStoreFolder());
    // Stops before the Write below could replace a store whose presets were never loaded.
    if (catalog.IsStoreUnreadable()) {
        console.Err(Tr("morvane-cli: the preset store '%1' cannot be read; start Morvane once "
                       "(it keeps the old file beside it) and import again\n")
                        .arg(catalog.m_strStorePath));
        return CLI_EXIT_FAILED;
    }

    PRESETFILE file;
    const CPresetStore::ReadResult read =
        CPresetStore::ReadFile(catalog, options.m_strImportPath, file);
    if (read != CPresetStore::ReadResult::Usable) {
        console.Err((read == CPresetStore::ReadResult::Missing
                         ? Tr("morvane-cli: '%1': no such file; nothing was imported\n")
                         : Tr("morvane-cli: '%1' is damaged or not a preset file of this "
                              "program; nothing was imported\n"))
                        .arg(options.m_strImportPath));
        return CLI_EXIT_FAILED;
    }

    const bool replace = options.m_bReplace;
    // One answer serves every name clash: --replace was decided on the command line, so nothing is
    // asked here. With 5 usable presets of which 2 exist already, the default adds 3 and keeps the
    // 2 old ones; --replace adds 3 and replaces 2.
    const PRESETIMPORT result = MergePresetFile(
        file, [](CFileFormat* format) { return &format->m_pPresets; },
        [replace](const CPreset&) {
            return replace ? EImportAnswer::Replace : EImportAnswer::Keep;
        });
    if (!result.added.isEmpty() || !result.replaced.isEmpty()) {
        if (!CPresetStore::Write(catalog, catalog.m_strStorePath)) {
            console.Err(Tr("morvane-cli: the preset store '%1' cannot be written; nothing was "
                           "imported\n")
                            .arg(catalog.m_strStorePath));
            return CLI_EXIT_FAILED;
        }
    }
    console.Out(Tr("Imported %1 preset(s): %2 added, %3 replaced.\n")
                    .arg(result.added.size() + result.replaced.size())
                    .arg(result.added.size())
                    .arg(result.replaced.size()));
    WriteList(console, Tr("Skipped, a preset of the same name exists (--replace replaces it):"),
              result.kept);
    WriteList(console, Tr("Skipped, this version cannot use them:"), file.unusable);
    return CLI_EXIT_OK;
}
