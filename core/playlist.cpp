/*
 * Holds what the playlist formats share: the entry list, the choice of a class by file extension,
 * and the step from an entry to a local path. The extension alone decides the format; the file is
 * not opened for it. IsPlaylistFile and CreatePlaylist each list the extensions, so a new format
 * has to be added to both.
 */
#include "core/playlist.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrl>

#include "core/m3u_playlist.h"
#include "core/pls_playlist.h"
#include "core/shared_functions.h"

namespace {

QString Extension(const QString& path)
{
    // Only the name part is searched, so the dot in "/a.m3u/list" does not count.
    const QString name = GetFileNamePart(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

} // namespace

int CPlaylist::Add(const QString& entry)
{
    entries.append(entry);
    return static_cast<int>(entries.size() - 1);
}

int CPlaylist::FindUnwritableEntry() const
{
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries[i].contains(QLatin1Char('\n')) || entries[i].contains(QLatin1Char('\r')))
            return static_cast<int>(i);
    }
    return -1;
}

void CPlaylist::Clear()
{
    entries.clear();
}

bool IsPlaylistFile(const QString& path)
{
    const QString extension = Extension(path);
    return extension.compare(QLatin1String(".m3u"), Qt::CaseInsensitive) == 0 ||
           extension.compare(QLatin1String(".pls"), Qt::CaseInsensitive) == 0;
}

std::optional<QString> ResolvePlaylistEntry(const QString& entry, const QString& playlistFolder)
{
    QString path = entry;
    if (entry.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        QUrl url(entry);
        // "localhost" names this machine, as no host does
        if (url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
            url.setHost(QString());
        if (!url.isValid() || !url.isLocalFile() || url.toLocalFile().isEmpty())
            return std::nullopt;
        path = url.toLocalFile();
    } else {
        // a scheme of two letters or more, so that a drive letter ("C:/...") stays a path
        static const QRegularExpression otherUrl(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+://"));
        if (otherUrl.match(entry).hasMatch())
            return std::nullopt;
    }
    // An empty entry stays empty, since filePath would turn it into the folder itself.
    if (path.isEmpty() || QDir::isAbsolutePath(path))
        return path;
    // The join is textual: "../a.mp3" in "/m/lists" gives "/m/lists/../a.mp3".
    return QDir(playlistFolder).filePath(path);
}

std::unique_ptr<CPlaylist> CreatePlaylist(const QString& path)
{
    const QString extension = Extension(path);
    if (extension.compare(QLatin1String(".m3u"), Qt::CaseInsensitive) == 0)
        return std::make_unique<CM3uPlaylist>();
    if (extension.compare(QLatin1String(".pls"), Qt::CaseInsensitive) == 0)
        return std::make_unique<CPlsPlaylist>();
    return nullptr;
}
