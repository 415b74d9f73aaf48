#pragma once
// CPlsPlaylist: an initialisation file whose section "Playlist" holds "NumberOfEntries"
// and the entries as "File1" to "FileN" (names compared without letter case, UTF-8).
#include "core/playlist.h"

class CPlsPlaylist : public CPlaylist
{
public:
    // Fails when the file or its "NumberOfEntries" is missing; entries whose number is
    // missing or whose value is empty are skipped. An entry in matching quotes is read
    // without them.
    bool Load(const QString& path) override;
    // Replaces the "Playlist" section and keeps every other section of an existing file.
    bool Save(const QString& path) override;
};
