/*
 * Chooses icons and type names from the folder flag and the file name, going from MIME type to
 * theme icon to generic fallback. The fallbacks are fixed at construction, and icons found later
 * are cached per MIME type name, so files of one type share an entry.
 */
#include "controls/name_icon_provider.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QMutexLocker>
#include <QStyle>

namespace {

QMimeType TypeByName(const QFileInfo& info)
{
    static const QMimeDatabase database;
    return database.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
}

} // namespace

CNameIconProvider::CNameIconProvider()
{
    m_folderIcon = QIcon::fromTheme(QStringLiteral("folder"));
    m_fileIcon = QIcon::fromTheme(QStringLiteral("text-x-generic"));
    // The style can be asked only when an application object exists; without one an icon the theme
    // lacks stays null.
    if (qApp) {
        if (m_folderIcon.isNull())
            m_folderIcon = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
        if (m_fileIcon.isNull())
            m_fileIcon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    }
}

QIcon CNameIconProvider::icon(IconType type) const
{
    // Types other than File get the folder icon.
    return type == File ? m_fileIcon : m_folderIcon;
}

QIcon CNameIconProvider::icon(const QFileInfo& info) const
{
    // the folder attribute comes from the model's own stat; no file is opened
    if (info.isDir())
        return m_folderIcon;
    const QMimeType type = TypeByName(info);
    // The lock is held from the lookup to the insert, so two threads cannot fill the same entry at
    // once.
    QMutexLocker locker(&m_lock);
    const auto found = m_iconOfMimeType.constFind(type.name());
    if (found != m_iconOfMimeType.constEnd())
        return found.value();
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull())
        icon = QIcon::fromTheme(type.genericIconName());
    if (icon.isNull())
        icon = m_fileIcon;
    m_iconOfMimeType.insert(type.name(), icon);
    return icon;
}

QString CNameIconProvider::type(const QFileInfo& info) const
{
    if (info.isDir())
        return QCoreApplication::translate("CNameIconProvider", "Folder");
    return TypeByName(info).comment();
}
