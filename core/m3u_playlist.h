#pragma once
// CM3uPlaylist: one entry per line, UTF-8. Reading skips empty lines and "#" lines (the
// tags of the extended form); writing puts each entry on its own line and nothing else.
#include "core/playlist.h"

class CM3uPlaylist : public CPlaylist
{
public:
    bool Load(const QString& path) override;
    bool Save(const QString& path) override;
};
