#pragma once
// CPlaylist: the entries of a playlist file, in order. CM3uPlaylist and CPlsPlaylist read
// and write the two formats.
#include <memory>
#include <optional>

#include <QString>
#include <QStringList>

class CPlaylist
{
public:
    virtual ~CPlaylist() = default;

    // Replaces the entries by those of the file; false when it cannot be read.
    virtual bool Load(const QString& path) = 0;
    // Writes the entries; false when the file cannot be written or an entry cannot be
    // held by a playlist (an existing file is then left as it was).
    virtual bool Save(const QString& path) = 0;
    // The first entry neither format can hold (one with a line break: every entry is one
    // line), or -1 when all can be written.
    int FindUnwritableEntry() const;
    // Appends an entry; returns its index.
    virtual int Add(const QString& entry);
    virtual void Clear();

    QStringList entries;
};

// True when the path's extension is ".m3u" or ".pls", letter case ignored.
bool IsPlaylistFile(const QString& path);

// The local path a playlist entry names: a "file:" URL is decoded (percent escapes
// included), a relative name is taken from the playlist's folder. Nothing for a URL of
// another scheme ("http://...") or a "file:" URL of no local file: no file to add.
std::optional<QString> ResolvePlaylistEntry(const QString& entry, const QString& playlistFolder);

// The playlist object for the path's extension (".m3u" or ".pls"), or null for any other.
std::unique_ptr<CPlaylist> CreatePlaylist(const QString& path);
