#include "controls/system_image_list.h"

#include <QApplication>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStyle>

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

int IndexForName(const QString& name, const QString& fallbackName, QStyle::StandardPixmap standard)
{
    IconTable& table = Table();
    const auto it = table.indexOfName.constFind(name);
    if (it != table.indexOfName.constEnd())
        return it.value();
    QIcon icon = QIcon::fromTheme(name);
    if (icon.isNull() && !fallbackName.isEmpty())
        icon = QIcon::fromTheme(fallbackName);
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
    const QMimeType type = database.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    return IndexForName(type.iconName(), type.genericIconName(), QStyle::SP_FileIcon);
}

int GetShellIconIndex(const QString& path, unsigned)
{
    return CSystemImageList::IndexOf(path);
}
