#pragma once
// Durable replacement of the program's own files (the preset store, playlists, copies of
// outputs, the settings): the new data reaches the disk before the name points at it, and
// the folder's entry right after, so a power cut leaves the old file or the whole new one,
// never an empty or cut file under the final name. QSaveFile already writes an unnamed or
// temporary file and renames it over the old one; these add the flushes around that.
#include <QString>

class QSaveFile;

// Flushes the data, commits (renames over the target) and flushes the target's folder.
// False when any of it failed; the old file is then as it was.
bool CommitDurably(QSaveFile& file);

// Flushes the folder entries of the folder that holds path (after a rename into it).
void SyncFolderOf(const QString& path);
