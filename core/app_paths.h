#pragma once
// Where the program lives and where its temporary files go.
#include <QSettings>
#include <QString>

// The program's folder, as stored in the settings value "InstallDir" (the file manager's
// extension reads it to find the program). An empty value, or one that no longer names
// the folder of the running program, is rewritten at once: engines are always loaded
// from the running program's own folder.
QString GetInstallDir();
QString GetInstallDir(QSettings& settings, const QString& programFilePath);

// A new, empty file of this user in the temporary folder whose name starts with "~KT"
// and ends with extension (with its dot; the default ".tmp"). The file is created
// exclusively and readable by this user only, so no other user can plant or read it;
// the caller removes it. Empty when it cannot be created.
QString MakeTempFileName(const QString& extension = QString());

// A new, empty file for a video frame the crop dialog shows, readable by this user only,
// in the user's own runtime folder (the cache folder where there is none):
// "morvane-frame-PID-XXXXXX.tmp". The caller removes it; one a crash left behind is
// removed by RemoveStaleFrameFiles at the next start. Empty when it cannot be created.
QString MakeFrameFileName();
// Removes the frame files whose program (the PID in the name) no longer runs.
void RemoveStaleFrameFiles();
// The folder of the frame files.
QString GetFrameFolder();

// The path of an engine library in the install folder, or its bare name when no file of
// that name is there.
QString GetEnginePath(const QString& installDir, const QString& fileName);
