#pragma once
// CPresetStore: reads and writes "Presets.xml", the file that keeps every format's preset
// list, the favorites and the three kinds of default.
#include <QString>

class CMediaCatalog;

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

    static constexpr const char* FileName = "Presets.xml";
    // Beside the store: an unreadable store is moved here before it is replaced.
    static constexpr const char* BackupSuffix = ".bak";
};
