/*
 * Turns paths into indexes of a shared icon table that grows on demand. IndexOf reduces a path to
 * an icon name, and IndexForName returns the index stored for that name or finds an icon and
 * appends it. Entries are not removed or reordered, so an index stays valid while the process
 * runs. Since both lists read the same table, a lookup can raise the image count of both.
 */
#include "controls/system_image_list.h"

#include <QApplication>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStyle>

#include "resources/resource_images.h"

namespace {

// One table for both sizes: icon theme names, their icons, and the index of each name.
struct IconTable
{
    QList<QIcon> icons;
    QHash<QString, int> indexOfName;
};

IconTable& Table()
{
    static IconTable table;
    return table;
}

// Our own picture of a media type, for desktops whose icon theme has none.
QIcon OwnIcon(const QString& resource)
{
    QIcon icon;
    // Each side is rendered separately, so a small icon is drawn at its own size instead of being
    // scaled down from a larger one.
    for (const int side : {16, 24, 32, 48})
        icon.addPixmap(CResourceImages::Render(resource, QSize(side, side)));
    return icon;
}

int IndexForName(const QString& name, const QString& fallbackName, QStyle::StandardPixmap standard,
                 const QString& ownResource = QString())
{
    IconTable& table = Table();
    // The key is the requested name even when a fallback supplied the icon, so repeated lookups
    // end here without another theme search.
    const auto it = table.indexOfName.constFind(name);
    if (it != table.indexOfName.constEnd())
        return it.value();
    QIcon icon = QIcon::fromTheme(name);
    if (icon.isNull() && !fallbackName.isEmpty())
        icon = QIcon::fromTheme(fallbackName);
    if (icon.isNull() && !ownResource.isEmpty())
        icon = OwnIcon(ownResource);
    // Last resort, possible only once an application object exists. If this yields nothing either,
    // the empty icon is still stored and gets an index.
    if (icon.isNull() && qApp)
        icon = QApplication::style()->standardIcon(standard);
    table.icons.append(icon);
    const int index = int(table.icons.size()) - 1;
    table.indexOfName.insert(name, index);
    return index;
}

} // namespace

CSystemImageList::CSystemImageList(QSize size) : CImageList(size)
{}

CSystemImageList& CSystemImageList::Small()
{
    static CSystemImageList list(QSize(16, 16));
    return list;
}

CSystemImageList& CSystemImageList::Large()
{
    static CSystemImageList list(QSize(32, 32));
    return list;
}

int CSystemImageList::GetImageCount() const
{
    return int(Table().icons.size());
}

QIcon CSystemImageList::GetIcon(int index) const
{
    const IconTable& table = Table();
    // Also covers the -1 that IndexOf returns for an empty path.
    if (index < 0 || index >= table.icons.size())
        return QIcon();
    return table.icons.at(index);
}

int CSystemImageList::IndexOf(const QString& path)
{
    if (path.isEmpty())
        return -1;
    // the folder attribute is the only thing read from the disk; files are matched by name
    if (QFileInfo(path).isDir())
        return IndexForName(QStringLiteral("folder"), QString(), QStyle::SP_DirIcon);
    static const QMimeDatabase database;
    // A name with an unknown extension gets the database's default type, so it still leads to an
    // icon index.
    const QMimeType type = database.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    return IndexForName(type.iconName(), type.genericIconName(), QStyle::SP_FileIcon,
                        GetOwnMediaIcon(type));
}

QString CSystemImageList::GetOwnMediaIcon(const QMimeType& type)
{
    static const QStringList playlists{
        QStringLiteral("audio/x-mpegurl"), QStringLiteral("audio/x-scpls"),
        QStringLiteral("application/vnd.apple.mpegurl"), QStringLiteral("application/x-mpegurl")};
    // Playlists go first: a type such as audio/x-mpegurl also starts with "audio/" and would
    // otherwise get the audio picture. The inherits test accepts derived types too.
    for (const QString& playlist : playlists) {
        if (type.inherits(playlist))
            return QStringLiteral(":/morvane/mimetypes/playlist.svg");
    }
    const QString name = type.name();
    if (name.startsWith(QLatin1String("video/")))
        return QStringLiteral(":/morvane/mimetypes/video.svg");
    if (name.startsWith(QLatin1String("audio/")))
        return QStringLiteral(":/morvane/mimetypes/audio.svg");
    return QString();
}

// The flags are ignored because an index means the same icon in the small and the large list.
int GetShellIconIndex(const QString& path, unsigned)
{
    return CSystemImageList::IndexOf(path);
}
