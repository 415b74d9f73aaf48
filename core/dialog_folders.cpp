/*
 * Keeps one folder path per kind in the application's settings; each call opens the store anew, so
 * nothing is cached between calls.
 */
#include "core/dialog_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "core/app_settings.h"

namespace dialog_folders {

namespace {

QString Key(const char* kind)
{
    return QStringLiteral("Recent/DialogFolders/") + QLatin1String(kind);
}

bool IsFolder(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

} // namespace

QString Get(const char* kind, const QString& fallback)
{
    const QSettings settings(GetSettingsOrganization(), GetSettingsApplication());
    const QString remembered = settings.value(Key(kind)).toString();
    // The folder may have vanished since it was stored, so it is checked on every read.
    if (IsFolder(remembered))
        return remembered;
    return IsFolder(fallback) ? fallback : QDir::homePath();
}

void Remember(const char* kind, const QString& folderOrFile)
{
    if (folderOrFile.isEmpty())
        return;
    const QFileInfo info(folderOrFile);
    // A path that does not exist counts as a file, so its parent is stored, unchecked.
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    QSettings settings(GetSettingsOrganization(), GetSettingsApplication());
    settings.setValue(Key(kind), QDir::cleanPath(folder));
}

} // namespace dialog_folders
