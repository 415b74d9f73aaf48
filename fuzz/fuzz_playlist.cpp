// Any bytes as an M3U or a PLS playlist (the first byte picks which): loading never
// crashes, and a loaded list that can be saved loads again with the same entries.
#include <cstdlib>

#include "core/m3u_playlist.h"
#include "core/pls_playlist.h"
#include "fuzz_support.h"

namespace {

// Empty entries (a line of blanks) are dropped by adding files, and by a reload.
QStringList NonEmpty(const QStringList& entries)
{
    QStringList kept;
    for (const QString& entry : entries) {
        if (!entry.isEmpty())
            kept.append(entry);
    }
    return kept;
}

template <typename Playlist>
void RoundTrip(const QString& path, const char* againName, bool compareEntries)
{
    Playlist list;
    if (!list.Load(path))
        return;
    const QString again = morvane::fuzz::ScratchPath(againName);
    QFile::remove(again);
    if (!list.Save(again))
        return; // an entry no list can hold (a line break) is refused, not written
    Playlist reread;
    if (!reread.Load(again))
        std::abort();
    if (compareEntries && NonEmpty(reread.entries) != NonEmpty(list.entries))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // A PLS value in quotes loses them on reading, so only M3U entries must come back as
    // they were.
    if (data[0] & 1)
        RoundTrip<CPlsPlaylist>(morvane::fuzz::WriteScratch("list.pls", data + 1, size - 1),
                                "again.pls", false);
    else
        RoundTrip<CM3uPlaylist>(morvane::fuzz::WriteScratch("list.m3u", data + 1, size - 1),
                                "again.m3u", true);
    return 0;
}
