/*
 * Finds the folder the program runs from, creates temporary files and locates engine files. The
 * stored install folder is used only while it still holds the running program; otherwise the
 * folder is worked out from the program's path and stored again, so the setting follows a program
 * that has moved.
 */
#include "engine/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include "engine/app_settings.h"
#include "engine/shared_functions.h"

namespace {

const QString kInstallDir = QStringLiteral("InstallDir");

bool HoldsProgram(const QString& folder, const QString& programFilePath)
{
    if (folder.isEmpty())
        return false;
    const QFileInfo program(programFilePath);
    const QFileInfo candidate(JoinPath(folder, program.fileName()));
    // Without exists(), two missing files would match, as both have an empty canonical path.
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
    if (!suffix.startsWith(QLatin1Char('.')))
        suffix.prepend(QLatin1Char('.'));
    QTemporaryFile file(JoinPath(QDir::tempPath(), QStringLiteral("~KTXXXXXX") + suffix));
    // The file stays on disk after this function, which keeps its name taken until it is deleted.
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    return file.fileName();
}

QString GetEnginePath(const QString& installDir, const QString& fileName)
{
    const QString path = JoinPath(installDir, fileName);
    // A bare name leaves the search to the system's library loader.
    return QFileInfo(path).isFile() ? path : fileName;
}
