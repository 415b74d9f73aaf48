/*
 * Finds the program's install folder and creates its temporary files. The install folder is kept
 * in the settings and checked against the running program on each call. Frame files carry the
 * process id in their names: MakeFrameFileName writes it and RemoveStaleFrameFiles reads it back,
 * so the two must agree on the form of the name.
 */
#include "core/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include "core/app_settings.h"
#include "core/file_system.h"
#include "core/shared_functions.h"

namespace {

const QString kInstallDir = QStringLiteral("InstallDir");
const QString kFramePrefix = QStringLiteral("morvane-frame-");
const QString kFrameFolderName = QStringLiteral("morvane");

bool HoldsProgram(const QString& folder, const QString& programFilePath)
{
    if (folder.isEmpty())
        return false;
    const QFileInfo program(programFilePath);
    const QFileInfo candidate(JoinPath(folder, program.fileName()));
    // Canonical paths resolve symbolic links, so a folder reached through a link counts too. A
    // missing file has an empty canonical path, and the exists() test keeps two empty ones from
    // matching.
    return candidate.exists() && candidate.canonicalFilePath() == program.canonicalFilePath();
}

} // namespace

QString GetInstallDir(QSettings& settings, const QString& programFilePath)
{
    const QString stored = settings.value(kInstallDir).toString();
    if (HoldsProgram(stored, programFilePath))
        return stored;
    const QString folder = GetFolderPart(QFileInfo(programFilePath).absoluteFilePath());
    settings.setValue(kInstallDir, folder);
    // Written out now, so other processes can read the new folder while the program runs.
    settings.sync();
    return folder;
}

QString GetInstallDir()
{
    QSettings settings(GetSettingsOrganization(), GetSettingsApplication());
    return GetInstallDir(settings, QCoreApplication::applicationFilePath());
}

QString MakeTempFileName(const QString& extension)
{
    QString suffix = extension.isEmpty() ? QStringLiteral(".tmp") : extension;
    // "wav" and ".wav" both end up as ".wav".
    if (!suffix.startsWith(QLatin1Char('.')))
        suffix.prepend(QLatin1Char('.'));
    QTemporaryFile file(JoinPath(QDir::tempPath(), QStringLiteral("~KTXXXXXX") + suffix));
    // The file must outlive this object, which would otherwise delete it on return.
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    return file.fileName();
}

QString GetFrameFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime;
    // no runtime folder: a folder of the program's own in the user's cache, this user's only
    const QString folder = JoinPath(
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation), kFrameFolderName);
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder;
}

QString MakeFrameFileName()
{
    // the process in the name tells a frame file in use from one a crash left
    const QString name =
        QStringLiteral("%1%2-XXXXXX.tmp")
            .arg(kFramePrefix, QString::number(QCoreApplication::applicationPid()));
    QTemporaryFile file(JoinPath(GetFrameFolder(), name));
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    return file.fileName();
}

void RemoveStaleFrameFiles()
{
    const QDir folder(GetFrameFolder());
    const QStringList names =
        folder.entryList({kFramePrefix + QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        const QString rest = name.mid(kFramePrefix.size());
        bool isNumber = false;
        // "morvane-frame-1234-AbCdEf.tmp" gives 1234. Without a dash after the prefix, left(-1)
        // keeps the whole rest; that ends in ".tmp", is no number, and the file stays.
        const qint64 pid = rest.left(rest.indexOf(u'-')).toLongLong(&isNumber);
        if (isNumber && pid > 0 && !IsProcessRunning(pid))
            QFile::remove(folder.filePath(name));
    }
}

QString GetEnginePath(const QString& installDir, const QString& fileName)
{
    const QString path = JoinPath(installDir, fileName);
    return QFileInfo(path).isFile() ? path : fileName;
}
