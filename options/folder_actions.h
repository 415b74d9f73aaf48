#pragma once
// What the folder tree's context menu does to a folder, behind one small function each so
// another platform can swap them: the file manager, a terminal, creating, renaming and
// trashing folders, and the folder's size and file count.
#include <atomic>

#include <QString>

namespace folder_actions {

bool OpenInFileManager(const QString& folder);

// The terminal program the desktop knows ($TERMINAL, then the usual ones); empty when none.
QString FindTerminal();
// Starts the terminal in the folder, directly (never through a shell).
bool OpenTerminal(const QString& terminal, const QString& folder);

// A name for a new folder in the parent that is not taken yet: "New Folder", "New Folder 2"...
QString GetNewFolderName(const QString& parent);
// A folder name the file system accepts: not empty, no "/", not "." or "..".
bool IsValidFolderName(const QString& name);

// Empty on success, else the reason.
QString CreateFolder(const QString& path);
QString RenameFolder(const QString& path, const QString& newPath);
QString MoveToTrash(const QString& path);

struct FolderTotals
{
    qint64 bytes = 0;
    qint64 files = 0;
    qint64 folders = 0;
};
// Adds up what lies in the folder, subfolders included; links are counted, not followed.
// Stops early (returning false) once stop is set.
bool CountFolder(const QString& folder, FolderTotals& totals, const std::atomic<bool>& stop);

} // namespace folder_actions
