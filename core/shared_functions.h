#pragma once
// Small helpers several parts share: path parts, locale-grouped numbers, folder creation
// and the system's error text.
#include <cstdint>

#include <QLocale>
#include <QString>

#include "file_ops.h"

// The file-name part of a path without its folder and without its extension (the part
// from the last dot of the file name): "/clips/talk.part1.flv" gives "talk.part1".
QString GetBaseName(const QString& path);

// The path with its last component removed ("/clips/a.flv" gives "/clips", "/a.flv" gives
// "/"); empty when nothing can be removed ("a.flv", "/").
QString GetFolderPart(const QString& path);

// The file-name part of a path (everything after the last separator).
QString GetFileNamePart(const QString& path);

// Joins a folder and a file name with one separator between them.
QString JoinPath(const QString& folder, const QString& name);

// The same three by the rules of a given system: Windows paths have drive letters
// ("C:\clips"), UNC shares (\\server\share) and both separators. The forms above
// use the rules of the system the program runs on.
QString GetFolderPart(const QString& path, vexocommon::PathStyle style);
QString GetFileNamePart(const QString& path, vexocommon::PathStyle style);
QString JoinPath(const QString& folder, const QString& name, vexocommon::PathStyle style);

// The value with the user's digit grouping ("1,234,567"); a locale without grouping
// rules (the C locale) groups by three with ",".
QString FormatGroupedNumber(int64_t value);
QString FormatGroupedNumber(int64_t value, const QLocale& locale);

// Creates the folder and every missing parent level; true when the folder exists
// afterwards. Levels created before a failure stay.
bool CreateFolderPath(const QString& path);

// The system's message text for the calling thread's last error (errno), and for an errno
// value; both are the system's (file_system_posix.cpp).
QString GetLastErrorText();
QString GetErrorText(int errorNumber);
