#pragma once
// CPresetStore: reads and writes "Presets.xml", the file that keeps every format's preset
// list, the favorites and the three kinds of default.
#include <vector>

#include <QString>
#include <QStringList>

#include "catalog/catalog_types.h"

class CFileFormat;
class CMediaCatalog;
class CPreset;

// A preset file read whole into memory before anything of it is used: each preset the
// catalog can use with its format, and "Format: Preset" for those it cannot.
struct PRESETFILE
{
    struct Entry
    {
        CFileFormat* format = nullptr; // the catalog's
        PRESETINFO info;
    };
    std::vector<Entry> presets;
    QStringList unusable;
};

class CPresetStore
{
public:
    enum class ReadResult {
        Usable,     // the store was read (parts of it may have been dropped)
        Missing,    // no store path or no file there
        Unreadable, // a file exists but cannot be used (damaged, other signature, too big)
    };

    // Reads the store at catalog.m_strStorePath into the catalog's formats, whose preset
    // lists are empty. A preset the catalog cannot use (and a format or group it does not
    // have) is left out of the lists but kept in catalog.m_keptElements as it was, and named
    // in catalog.m_unreadPresets; Write puts it back.
    static ReadResult Read(CMediaCatalog& catalog);
    // Writes the whole catalog to path. The file is replaced atomically (a temporary file
    // beside it, renamed over it), so a failed write leaves the old store intact.
    static bool Write(const CMediaCatalog& catalog, const QString& path);

    // Writes presets of the catalog's formats to path in the store's own form, holding only
    // the groups and formats they belong to (in catalog order), for another store to import.
    // Replaced atomically like the store.
    static bool Export(const CMediaCatalog& catalog, const std::vector<const CPreset*>& presets,
                       const QString& path);
    // Reads a preset file (an export or a whole store) into file, by the rules of Read: a
    // damaged file or one of another signature is Unreadable and leaves file empty; a
    // preset, format or group this version cannot use is named in file.unusable.
    static ReadResult ReadFile(const CMediaCatalog& catalog, const QString& path, PRESETFILE& file);

    static constexpr const char* FileName = "Presets.xml";
    // Beside the store: an unreadable store is moved here before it is replaced.
    static constexpr const char* BackupSuffix = ".bak";
};
