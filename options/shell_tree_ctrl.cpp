/*
 * Fills the tree with real folders. FillRoot makes the top items from the home folder, the root
 * and the mounted volumes, and each item carries its path in kPathRole. Expanding an item leads to
 * CreateListing, which hands that path to a CFolderListing; its Run reads and sorts the subfolders
 * on a worker, and PopulateItem turns the entries into items on the UI thread. Only Run touches
 * the listed folder, so a slow mount holds up the worker and not the window. The entry hook is the
 * one piece of state shared between listings, and a mutex guards it.
 */
#include "options/shell_tree_ctrl.h"

#include <algorithm>
#include <mutex>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QStorageInfo>
#include <QStyle>

namespace {

// Guards the hook itself, not the calls to it: each listing copies the hook under this lock and
// later calls its own copy without it.
std::mutex s_hookLock;
std::function<void()> s_entryHook; // protected by s_hookLock

bool IsRemoteFileSystem(const QByteArray& type)
{
    static const QList<QByteArray> remote = {
        "nfs", "nfs4",  "cifs", "smb3",        "smbfs", "sshfs",     "fuse.sshfs",     "davfs",
        "afs", "ncpfs", "9p",   "fuse.rclone", "ceph",  "glusterfs", "fuse.gvfsd-fuse"};
    return remote.contains(type);
}

// The block device's own "removable" flag, or its parent disk's for a partition.
bool IsRemovableDevice(const QByteArray& device)
{
    if (!device.startsWith("/dev/"))
        return false;
    // Resolves links such as those under /dev/mapper to the real node, since /sys/class/block goes
    // by the kernel's name. A device that does not exist gives an empty name and counts as not
    // removable.
    const QString name =
        QFileInfo(QString::fromLocal8Bit(device)).canonicalFilePath().section(QLatin1Char('/'), -1);
    if (name.isEmpty())
        return false;
    const QString block = QStringLiteral("/sys/class/block/") + name;
    // The first flag file that opens decides. A partition such as sdb1 has none of its own; its
    // entry is a link into the folder of the disk, so ".." leads to the flag of sdb.
    for (const QString& flag :
         {block + QStringLiteral("/removable"), block + QStringLiteral("/../removable")}) {
        QFile file(flag);
        if (file.open(QIODevice::ReadOnly))
            return file.readAll().trimmed() == "1";
    }
    return false;
}

// The order of the tests matters: a disc mounted under /media is reported as a CD-ROM because its
// file system type is looked at before the mount point.
DriveKind KindOf(const QStorageInfo& storage)
{
    const QByteArray type = storage.fileSystemType();
    if (IsRemoteFileSystem(type))
        return DRIVE_REMOTE;
    if (type == "iso9660" || type == "udf")
        return DRIVE_CDROM;
    const QString root = storage.rootPath();
    // desktops mount plugged-in media there
    if (root.startsWith(QLatin1String("/media/")) || root.startsWith(QLatin1String("/run/media/")))
        return DRIVE_REMOVABLE;
    return IsRemovableDevice(storage.device()) ? DRIVE_REMOVABLE : DRIVE_FIXED;
}

// Volumes worth a top item: real devices and network shares the user can browse.
bool IsUserVolume(const QStorageInfo& storage)
{
    const QString root = storage.rootPath();
    if (!storage.isValid() || !storage.isReady() || root == QLatin1String("/"))
        return false;
    if (root == QDir::homePath() || !QFileInfo(root).isDir())
        return false;
    static const QStringList system = {"/boot", "/snap", "/proc", "/sys", "/dev", "/run",
                                       "/var",  "/tmp",  "/usr",  "/etc", "/opt"};
    // The added slash keeps the match to whole path parts: /var/lib is dropped, but /variety is
    // not. /run/media/ is let through although it lies under /run, because plugged-in media appear
    // there.
    for (const QString& prefix : system) {
        if (root == prefix || root.startsWith(prefix + QLatin1Char('/'))) {
            if (!root.startsWith(QLatin1String("/run/media/")))
                return false;
        }
    }
    const QByteArray type = storage.fileSystemType();
    if (type == "squashfs" || type == "overlay" || type == "tmpfs")
        return false;
    // What remains must have a device node or a known network type, which drops virtual file
    // systems mounted in other places.
    return storage.device().startsWith("/dev/") || IsRemoteFileSystem(type);
}

QIcon DriveIcon(DriveKind kind)
{
    switch (kind) {
    case DRIVE_REMOVABLE:
        return GetThemeIcon(QStringLiteral("drive-removable-media"), QStyle::SP_DriveFDIcon);
    case DRIVE_REMOTE:
        return GetThemeIcon(QStringLiteral("folder-remote"), QStyle::SP_DriveNetIcon);
    case DRIVE_CDROM:
        return GetThemeIcon(QStringLiteral("media-optical"), QStyle::SP_DriveCDIcon);
    case DRIVE_FIXED:
        break;
    }
    return GetThemeIcon(QStringLiteral("drive-harddisk"), QStyle::SP_DriveHDIcon);
}

} // namespace

QIcon GetThemeIcon(const QString& name, int standardPixmap)
{
    QIcon icon = QIcon::fromTheme(name);
    if (icon.isNull())
        icon = QApplication::style()->standardIcon(QStyle::StandardPixmap(standardPixmap));
    return icon;
}

// Returns a negative, zero or positive value, and zero only for identical strings. "Disc 2" comes
// before "Disc 010": the text matches up to the digits, and then 2 is compared with 10.
int CompareFolderNames(const QString& a, const QString& b)
{
    // runs of digits compare by their value, the rest letter case ignored; the collator's
    // numeric mode is not there in every locale
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype endA = i;
            qsizetype endB = j;
            while (endA < a.size() && a[endA].isDigit())
                ++endA;
            while (endB < b.size() && b[endB].isDigit())
                ++endB;
            QStringView numberA = QStringView(a).mid(i, endA - i);
            QStringView numberB = QStringView(b).mid(j, endB - j);
            // Leading zeros do not count toward the value, but one digit is kept so that "000"
            // still reads as 0.
            while (numberA.size() > 1 && numberA.front() == QLatin1Char('0'))
                numberA = numberA.mid(1);
            while (numberB.size() > 1 && numberB.front() == QLatin1Char('0'))
                numberB = numberB.mid(1);
            // With the zeros gone, the longer run is the larger number, and runs of equal length
            // compare digit by digit. Nothing is converted to an integer, so a run of any length
            // is compared without overflow.
            if (numberA.size() != numberB.size())
                return numberA.size() < numberB.size() ? -1 : 1;
            if (const int order = numberA.compare(numberB))
                return order;
            i = endA;
            j = endB;
            continue;
        }
        const QChar charA = a[i].toCaseFolded();
        const QChar charB = b[j].toCaseFolded();
        if (charA != charB)
            return charA < charB ? -1 : 1;
        ++i;
        ++j;
    }
    // One name is the beginning of the other, and the shorter one goes first: "Music" before
    // "Music 2".
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    // Names such as "a01" and "a1" also get here, as their digits have equal values; the plain
    // comparison puts "a01" first.
    return QString::compare(a, b); // same but for letter case: a stable order
}

// A path that belongs to no valid volume is reported as a fixed drive.
DriveKind GetDriveKind(const QString& path)
{
    const QStorageInfo storage(path);
    return storage.isValid() ? KindOf(storage) : DRIVE_FIXED;
}

CFolderListing::CFolderListing(const QString& folder) : m_strFolder(folder)
{
    // The hook is copied when the listing is made, so a later SetEntryHook affects new listings
    // only and cannot change the function while a worker is calling it.
    std::lock_guard guard(s_hookLock);
    m_entryHook = s_entryHook;
}

void CFolderListing::SetEntryHook(std::function<void()> hook)
{
    std::lock_guard guard(s_hookLock);
    s_entryHook = std::move(hook);
}

// False means either that the folder cannot be listed or that the listing was stopped; in the
// second case m_entries may be partly filled and unsorted, so the entries are usable only after
// true.
bool CFolderListing::Run()
{
    // A total of 0 marks the amount of work as unknown until the loop is done.
    SetProgress(0, 0);
    m_driveKind = ::GetDriveKind(m_strFolder);
    const QFileInfo folder(m_strFolder);
    // Reading the names takes the read right, and reaching the entries inside takes the execute
    // right, so both are required.
    if (!folder.isDir() || !folder.isReadable() || !folder.isExecutable())
        return false;

    // Every entry counts for the progress, files included, so a folder of many files
    // shows the bar moving; the entry types come from the directory itself (no stat).
    QDirIterator entries(m_strFolder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    // The stop flag is looked at once per entry, so cancelling takes effect after the entry being
    // read. Hidden folders do not turn up, because the filter does not ask for them.
    while (entries.hasNext()) {
        if (IsStopped())
            return false;
        entries.next();
        if (m_entryHook)
            m_entryHook();
        AddCount();
        const QFileInfo entry = entries.fileInfo();
        // isDir follows links, so a link to a folder is listed and marked as a link, while a
        // broken link or a link to a file only counts toward the progress.
        if (entry.isDir())
            m_entries.append({entry.fileName(), entry.isSymLink()});
    }
    if (IsStopped())
        return false;

    // Sorted here on the worker, so that the UI thread only has to insert the entries in order.
    std::sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
        return CompareFolderNames(a.name, b.name) < 0;
    });
    SetProgress(1, 1);
    return true;
}

CShellTreeCtrl::CShellTreeCtrl(QWidget* parent) : CLoadingTreeCtrl(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    // Lets the view measure one row and use that height for all, which matters with thousands of
    // folders; it holds only while every row is equally high.
    setUniformRowHeights(true);
    setIconSize(QSize(16, 16));
    // The column grows with its widest name instead of being cut to the window, so long or deeply
    // nested names can be scrolled to.
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
}

QString CShellTreeCtrl::GetItemPath(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kPathRole).toString() : QString();
}

QTreeWidgetItem* CShellTreeCtrl::AddTopItem(const QString& text, const QString& path,
                                            const QIcon& icon, DriveKind kind)
{
    auto* item = new QTreeWidgetItem(this, QStringList{text});
    item->setIcon(0, icon);
    item->setData(0, kPathRole, path);
    item->setData(0, kDriveKindRole, int(kind));
    item->setToolTip(0, QDir::toNativeSeparators(path));
    // The button shows before anything is known about the children; without it the item could not
    // be expanded, and expanding is what starts the listing.
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return item;
}

void CShellTreeCtrl::FillRoot()
{
    // Also cancels a running listing, which would otherwise be left with a deleted item.
    DeleteAllItems();
    AddTopItem(tr("Home"), QDir::homePath(),
               GetThemeIcon(QStringLiteral("user-home"), QStyle::SP_DirHomeIcon), DRIVE_FIXED);
    AddTopItem(tr("File System"), QStringLiteral("/"), DriveIcon(DRIVE_FIXED), DRIVE_FIXED);

    QList<QStorageInfo> volumes;
    for (const QStorageInfo& storage : QStorageInfo::mountedVolumes()) {
        if (IsUserVolume(storage))
            volumes.append(storage);
    }
    std::sort(volumes.begin(), volumes.end(), [](const QStorageInfo& a, const QStorageInfo& b) {
        return a.rootPath() < b.rootPath();
    });
    for (const QStorageInfo& storage : volumes) {
        QString name = storage.name();
        // A volume without a label is named after its mount point: /mnt/data shows as "data".
        if (name.isEmpty())
            name = QFileInfo(storage.rootPath()).fileName();
        const DriveKind kind = KindOf(storage);
        AddTopItem(name, storage.rootPath(), DriveIcon(kind), kind);
    }
}

// An index below zero or past the last child appends; otherwise the caller picks the place, and
// nothing here keeps the order sorted.
QTreeWidgetItem* CShellTreeCtrl::InsertFolderItem(QTreeWidgetItem* parent, const QString& name,
                                                  bool isLink, int index)
{
    QTreeWidgetItem* item = MakeFolderItem(GetItemPath(parent), name, isLink);
    if (index < 0 || index > parent->childCount())
        parent->addChild(item);
    else
        parent->insertChild(index, item);
    return item;
}

QTreeWidgetItem* CShellTreeCtrl::MakeFolderItem(const QString& parentPath, const QString& name,
                                                bool isLink) const
{
    // Made on the first call and then shared by all items, which saves a theme lookup for each
    // folder.
    static const QIcon folderIcon = GetThemeIcon(QStringLiteral("folder"), QStyle::SP_DirIcon);
    static const QIcon openIcon =
        GetThemeIcon(QStringLiteral("folder-open"), QStyle::SP_DirOpenIcon);
    static const QIcon linkIcon = GetThemeIcon(QStringLiteral("folder"), QStyle::SP_DirLinkIcon);

    auto* item = new QTreeWidgetItem(QStringList{name});
    QIcon icon = isLink ? linkIcon : folderIcon;
    // A selected folder shows as open. The picture goes into this item's copy of the icon, so the
    // shared folderIcon stays unchanged.
    if (!isLink)
        icon.addPixmap(openIcon.pixmap(iconSize()), QIcon::Selected);
    item->setIcon(0, icon);
    // Under the root "/" the name is added directly, giving "/etc" and not "//etc".
    item->setData(0, kPathRole,
                  parentPath.endsWith(QLatin1Char('/')) ? parentPath + name
                                                        : parentPath + QLatin1Char('/') + name);
    // whether it holds folders is found out when it is expanded
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return item;
}

std::shared_ptr<CChildListing> CShellTreeCtrl::CreateListing(QTreeWidgetItem* item)
{
    const QString path = GetItemPath(item);
    // An item without a path has nothing to list; the null makes the base tree take away its
    // expand button.
    if (path.isEmpty())
        return nullptr;
    return std::make_shared<CFolderListing>(path);
}

bool CShellTreeCtrl::PopulateItem(QTreeWidgetItem* item, CChildListing& listing, bool listingOk)
{
    if (!listingOk)
        return true; // a folder that cannot be read gets no children
    // The cast relies on CreateListing making a CFolderListing; a subclass that returns another
    // kind of listing has to override this method as well.
    const auto& folders = static_cast<CFolderListing&>(listing).GetEntries();
    const QString path = GetItemPath(item);
    QList<QTreeWidgetItem*> children;
    children.reserve(folders.size());
    for (const CFolderListing::Entry& entry : folders)
        children.append(MakeFolderItem(path, entry.name, entry.isLink));
    // The items are built without a parent and added in one call, so the tree handles a single
    // insertion instead of one for each folder.
    item->addChildren(children);
    return true;
}
