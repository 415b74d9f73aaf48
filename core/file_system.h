#pragma once
// The program's file operations whose system calls differ between systems (moving over a
// file, creating folders with the reason of a failure, the kind of file system a folder is
// on, whether a process runs), and the rule for file names that every system must be able
// to hold. The calls live in file_system_posix.cpp; a Windows build adds its twin. Error texts come
// from the call that failed, never from errno after a Qt call (Qt may have changed it meanwhile).
#include <QByteArray>
#include <QString>
#include <QStringList>

enum class EMoveResult {
    Moved,
    OtherVolume, // source and target are on different volumes: copy, then remove
    Failed,
};

// Moves source to target in one step, replacing a file of that name.
EMoveResult MoveFileReplacing(const QString& source, const QString& target, QString& errorText);

// Creates the folder and every missing parent level; true when the folder exists
// afterwards. On failure errorText is the system's reason. Levels created before a failure
// stay.
bool CreateFolderPath(const QString& path, QString& errorText);

enum EFileNameProblem {
    FILENAME_OK,
    FILENAME_EMPTY,
    FILENAME_DOTS,              // "." or ".."
    FILENAME_SEPARATOR,         // "/" or NUL: no system holds these
    FILENAME_WINDOWS_CHARACTER, // < > : " \ | ? * or a control character
    FILENAME_WINDOWS_END,       // a trailing dot or space, which Windows drops
    FILENAME_WINDOWS_DEVICE,    // CON, PRN, AUX, NUL, COM1-9, LPT1-9, with any extension
};

// What is wrong with name as one file name. With windowsRules the names Windows cannot
// hold are refused too.
EFileNameProblem CheckFileName(const QString& name, bool windowsRules);
// The message for a problem of CheckFileName.
QString GetFileNameProblemText(EFileNameProblem problem);

// Whether a process of this id runs (also one of another user).
bool IsProcessRunning(qint64 pid);

// Whether names in folder must also be names Windows can hold: always on Windows; here,
// when the folder is on a file system made for Windows (FAT, exFAT, NTFS, an SMB share).
bool FolderNeedsWindowsNames(const QString& folder);
// The same by the file system's type name as the mount table gives it ("vfat", "ntfs3").
bool IsWindowsFileSystemType(const QByteArray& type);

// File names are bytes, not always valid UTF-8. DecodeFileName keeps each byte that is not
// part of a valid UTF-8 sequence as the code point U+DC80..U+DCFF of its value, and
// EncodeFileName turns such a name back into the same bytes (QFile::decodeName would make
// U+FFFD of them, and the file could no longer be found). Paths that may hold such names
// reach the system through the functions below, never through QFileInfo or QDir.
QString DecodeFileName(const QByteArray& name);
QByteArray EncodeFileName(const QString& name);
// The name for messages and rows: each kept byte shown as \xE9.
QString GetDisplayFileName(const QString& name);
// The name with each kept byte as U+FFFD: valid UTF-8 everywhere, for names we create.
QString GetValidFileName(const QString& name);
// The arguments after the program name (after Qt took its own), decoded as file names.
QStringList DecodeArguments(int argc, const char* const* argv);

enum class EFileKind {
    Missing,
    File,   // a regular file, also through links
    Folder, // also through links
    Other,  // a device, a pipe, a socket
};
EFileKind GetFileKind(const QString& path);
bool IsReadableFolder(const QString& path);
// The absolute path with links resolved; empty when the path does not exist.
QString GetCanonicalPath(const QString& path);
// The names in folder (without "." and ".."), in no order; false when it cannot be read.
bool ListFolder(const QString& folder, QStringList& names);
