#pragma once
// The folder each kind of file dialog was last used in, kept in the settings store
// ("Recent/DialogFolders", one key per kind) at once, so the next dialog of that kind,
// in this run or a later one, opens where the user was. Kinds are independent: the folder
// of the replacement audio does not move where "Add Files" opens.
#include <QString>

namespace dialog_folders {

inline constexpr char kAddFiles[] = "AddFiles";
inline constexpr char kReplacementAudio[] = "ReplacementAudio";
inline constexpr char kSavePlaylist[] = "SavePlaylist";
inline constexpr char kCopyMoveTo[] = "CopyMoveTo";

// The folder remembered for kind while it still exists; else fallback when that is an
// existing folder; else the home folder.
QString Get(const char* kind, const QString& fallback = QString());
// Remembers folder for kind (a file's path remembers the file's folder).
void Remember(const char* kind, const QString& folderOrFile);

} // namespace dialog_folders
