/*
 * Adds two things to the animated folder tree: selecting a folder by its path, and a context menu
 * that changes folders on disk. A selection walks down one level at a time; m_pSelectItem is the
 * folder reached and m_selectParts the names still to go. When a level has to be listed first, the
 * walk pauses and OnExpansionEnded takes it up again, until EndSelectPath reports the outcome. The
 * menu's commands change the disk first and the tree only after that has succeeded, so a failure
 * leaves names and paths in the tree as they were.
 */
#include "options/folder_tree_ctrl.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>

#include "options/folder_actions.h"
#include "options/folder_properties_dlg.h"

namespace {

// Replaces the folder part of the item's path and of every item under it.
void RebasePaths(QTreeWidgetItem* item, const QString& oldPath, const QString& newPath)
{
    // Renaming /a/old to /a/new turns /a/old/x into /a/new plus "/x". The "/" in the test keeps
    // /a/old2 from matching. Children are visited even when the item itself does not match.
    const QString path = CShellTreeCtrl::GetItemPath(item);
    if (path == oldPath || path.startsWith(oldPath + QLatin1Char('/')))
        item->setData(0, CShellTreeCtrl::kPathRole, newPath + path.mid(oldPath.size()));
    for (int index = 0; index < item->childCount(); ++index)
        RebasePaths(item->child(index), oldPath, newPath);
}

} // namespace

CFolderTreeCtrl::CFolderTreeCtrl(QWidget* parent) : CAnimShellTreeCtrl(parent)
{
    // With this policy Qt calls contextMenuEvent.
    setContextMenuPolicy(Qt::DefaultContextMenu);
    connect(this, &CLoadingTreeCtrl::ExpansionEnded, this, &CFolderTreeCtrl::OnExpansionEnded);
}

bool CFolderTreeCtrl::PopulateItem(QTreeWidgetItem* item, CChildListing& listing, bool listingOk)
{
    // The base class does the filling, but its own answer is dropped: the kind of drive decides
    // instead. The cast is unchecked, so every listing that arrives here must be a CFolderListing.
    CAnimShellTreeCtrl::PopulateItem(item, listing, listingOk);
    // media that can be changed keep their button: they may hold folders next time
    return static_cast<CFolderListing&>(listing).GetDriveKind() == DRIVE_FIXED;
}

QString CFolderTreeCtrl::GetSelectedPath() const
{
    // Goes by the selection and not by the current item, which can exist without being selected.
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? QString() : GetItemPath(selected.first());
}

// Starts selecting the folder. False means the path is relative or no top item holds it, and no
// signal follows for it. After true, SelectPathDone reports the outcome, possibly before this
// function has returned.
bool CFolderTreeCtrl::SelectPath(const QString& path)
{
    // A selection still under way is ended first and reports false, even if the new path is then
    // refused.
    EndSelectPath(false);
    QString target = QDir::cleanPath(QDir::fromNativeSeparators(path)); // no trailing "/"
    if (!QDir::isAbsolutePath(target))
        return false;

    // the top item that holds the path most closely (home before the whole file system)
    QTreeWidgetItem* start = nullptr;
    QString startPath;
    for (int index = 0; index < topLevelItemCount(); ++index) {
        QTreeWidgetItem* top = topLevelItem(index);
        const QString topPath = GetItemPath(top);
        const bool holds = topPath == QLatin1String("/") || target == topPath ||
                           target.startsWith(topPath + QLatin1Char('/'));
        // The longest path wins: for /home/user/video the item /home/user beats "/". An item
        // without a path is never taken, as its length of 0 is not greater than that of the empty
        // startPath.
        if (holds && topPath.size() > startPath.size()) {
            start = top;
            startPath = topPath;
        }
    }
    if (!start)
        return false;
    // From /home/user, the target /home/user/video/new leaves "video" and "new". A target that is
    // the top item itself leaves nothing, and the walk ends at once with that item.
    m_selectParts = target.mid(startPath.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    m_pSelectItem = start;
    ContinueSelectPath();
    return true;
}

void CFolderTreeCtrl::EndSelectPath(bool selected)
{
    // Without a running selection this does nothing, so callers need not check, and each selection
    // reports its end once.
    if (!m_pSelectItem)
        return;
    if (selected) {
        setCurrentItem(m_pSelectItem);
        scrollToItem(m_pSelectItem);
    }
    // The state is cleared before the signal, so that a slot may call SelectPath again without its
    // new walk being wiped here.
    m_pSelectItem = nullptr;
    m_selectParts.clear();
    emit SelectPathDone(selected);
}

void CFolderTreeCtrl::ContinueSelectPath()
{
    // Each round either goes one level down, ends the selection or leaves to wait for a listing.
    // Levels that are already listed are passed in the same call.
    while (m_pSelectItem) {
        if (m_selectParts.isEmpty()) {
            EndSelectPath(true);
            return;
        }
        // The folder is being listed already, perhaps because the user opened it; its children
        // cannot be searched yet.
        if (GetExpandingItem() == m_pSelectItem)
            return; // OnExpansionEnded goes on
        if (!m_pSelectItem->isExpanded()) {
            m_pSelectItem->setExpanded(true);
            // Expanding may have started a listing that is still running. If not, the children are
            // searched right away.
            if (GetExpandingItem() == m_pSelectItem)
                return;
        }
        QTreeWidgetItem* child = FindChildFolder(m_pSelectItem, m_selectParts.first());
        if (!child) {
            EndSelectPath(false); // the folders expanded on the way stay expanded
            return;
        }
        m_selectParts.removeFirst();
        m_pSelectItem = child;
    }
}

void CFolderTreeCtrl::OnExpansionEnded(QTreeWidgetItem* item, bool completed)
{
    // Expansions of other folders end here too and must not move the walk on.
    if (!m_pSelectItem || item != m_pSelectItem)
        return;
    // An expansion that was broken off gives no full list of children, so the selection fails
    // rather than searching it.
    if (completed)
        ContinueSelectPath();
    else
        EndSelectPath(false);
}

QTreeWidgetItem* CFolderTreeCtrl::FindChildFolder(QTreeWidgetItem* item, const QString& name)
{
    for (int index = 0; index < item->childCount(); ++index) {
        QTreeWidgetItem* child = item->child(index);
        // The loading item is no folder: a folder that happens to have its text as a name must not
        // be matched with it.
        if (child != GetLoadingItem() && child->text(0) == name)
            return child;
    }
    // hidden folders are not listed, and folders made since the listing are not in it
    // yet: a path that leads through one is still shown
    const QString path = QDir(GetItemPath(item)).filePath(name);
    // Asks the disk before adding anything, so a mistyped or deleted folder ends the walk instead
    // of getting an item.
    if (name.isEmpty() || !QFileInfo(path).isDir())
        return nullptr;
    return InsertSorted(item, name);
}

// Puts the new item before the first child that does not sort before it: "b" between "a" and "c"
// gets index 1. This relies on the children being in CompareFolderNames order.
QTreeWidgetItem* CFolderTreeCtrl::InsertSorted(QTreeWidgetItem* parent, const QString& name)
{
    int index = 0;
    while (index < parent->childCount() &&
           CompareFolderNames(parent->child(index)->text(0), name) < 0)
        ++index;
    const bool isLink = QFileInfo(QDir(GetItemPath(parent)).filePath(name)).isSymLink();
    QTreeWidgetItem* child = InsertFolderItem(parent, name, isLink, index);
    // The parent may have lost its expand button, as when its last child went to the trash; now it
    // has a child to show.
    parent->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return child;
}

// Builds the menu for one item, or returns null when the item has no path. The caller deletes the
// menu. The actions keep the item's pointer, so the item has to outlive the menu.
QMenu* CFolderTreeCtrl::CreateContextMenu(QTreeWidgetItem* item)
{
    const QString path = GetItemPath(item);
    if (path.isEmpty())
        return nullptr;
    const bool isTop = item->parent() == nullptr;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("folderMenu"));
    menu->addAction(tr("Open in File Manager"), this,
                    [path] { folder_actions::OpenInFileManager(path); });
    const QString terminal = folder_actions::FindTerminal();
    if (!terminal.isEmpty()) {
        menu->addAction(tr("Open Terminal Here"), this,
                        [terminal, path] { folder_actions::OpenTerminal(terminal, path); });
    }
    menu->addSeparator();
    menu->addAction(tr("New Folder..."), this, [this, item] { OnNewFolder(item); });
    QAction* rename = menu->addAction(tr("Rename..."), this, [this, item] { OnRename(item); });
    QAction* trash =
        menu->addAction(tr("Move to Trash"), this, [this, item] { OnMoveToTrash(item); });
    // home, the root and the volumes are places, not folders to rename or throw away
    rename->setEnabled(!isTop);
    trash->setEnabled(!isTop);
    menu->addSeparator();
    menu->addAction(tr("Properties"), this, [this, item] { OnProperties(item); });
    return menu;
}

void CFolderTreeCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    // the menu is the selected folder's, wherever the click was
    QTreeWidgetItem* item = currentItem();
    if (!item || !item->isSelected())
        return;
    std::unique_ptr<QMenu> menu(CreateContextMenu(item));
    if (!menu)
        return;
    // Ended before the menu opens: a walk finishing behind it would move the selection to another
    // folder while the menu still acts on this one.
    EndSelectPath(false);
    QPoint position = event->globalPos();
    // Opened from the keyboard there is no click to go by, so the menu appears at the middle of
    // the item.
    if (event->reason() != QContextMenuEvent::Mouse)
        position = viewport()->mapToGlobal(visualItemRect(item).center());
    menu->exec(position);
}

void CFolderTreeCtrl::OnNewFolder(QTreeWidgetItem* item)
{
    const QString parent = GetItemPath(item);
    bool ok = false;
    const QString name =
        QInputDialog::getText(this, tr("New Folder"), tr("Folder name:"), QLineEdit::Normal,
                              folder_actions::GetNewFolderName(parent), &ok)
            .trimmed();
    // A name of spaces only is empty after trimming and counts as cancelling, without a message.
    if (!ok || name.isEmpty())
        return;
    if (!folder_actions::IsValidFolderName(name)) {
        QMessageBox::warning(this, tr("New Folder"),
                             tr("\"%1\" is not a valid folder name.").arg(name));
        return;
    }
    const QString error = folder_actions::CreateFolder(QDir(parent).filePath(name));
    if (!error.isEmpty()) {
        QMessageBox::warning(this, tr("New Folder"),
                             tr("The folder \"%1\" could not be created: %2").arg(name, error));
        return;
    }
    // No item is added here: if the parent was listed before, the walk does not find the name
    // among its children and FindChildFolder inserts it.
    SelectPath(QDir(parent).filePath(name));
}

void CFolderTreeCtrl::OnRename(QTreeWidgetItem* item)
{
    const QString path = GetItemPath(item);
    const QString oldName = QFileInfo(path).fileName();
    bool ok = false;
    const QString name =
        QInputDialog::getText(this, tr("Rename"), tr("New name:"), QLineEdit::Normal, oldName, &ok)
            .trimmed();
    if (!ok || name.isEmpty() || name == oldName)
        return;
    if (!folder_actions::IsValidFolderName(name)) {
        QMessageBox::warning(this, tr("Rename"),
                             tr("\"%1\" is not a valid folder name.").arg(name));
        return;
    }
    // The new path stays in the same parent folder; only the last part changes.
    const QString newPath = QDir(QFileInfo(path).path()).filePath(name);
    // a listing under the folder would name the old path
    for (QTreeWidgetItem* walk = GetExpandingItem(); walk; walk = walk->parent()) {
        // Climbs from the folder being listed to the top. If /a/old/x is loading and /a/old is
        // renamed, the second step meets the item and the listing is cancelled. A listing
        // elsewhere in the tree goes on.
        if (walk == item) {
            CancelExpansion();
            break;
        }
    }
    const QString error = folder_actions::RenameFolder(path, newPath);
    if (!error.isEmpty()) {
        QMessageBox::warning(this, tr("Rename"),
                             tr("\"%1\" could not be renamed: %2").arg(oldName, error));
        return;
    }
    // Text and paths have to change together: FindChildFolder matches on the text, while the menu
    // commands use the stored path. The items below are kept, so what was expanded stays so.
    item->setText(0, name);
    RebasePaths(item, path, newPath);
}

void CFolderTreeCtrl::OnMoveToTrash(QTreeWidgetItem* item)
{
    const QString path = GetItemPath(item);
    const QString name = QFileInfo(path).fileName();
    if (QMessageBox::question(
            this, tr("Move to Trash"),
            tr("Move the folder \"%1\" and everything in it to the trash?").arg(name)) !=
        QMessageBox::Yes)
        return;
    const QString error = folder_actions::MoveToTrash(path);
    if (!error.isEmpty()) {
        QMessageBox::warning(this, tr("Move to Trash"),
                             tr("\"%1\" could not be moved to the trash: %2").arg(name, error));
        return;
    }
    // Fetched before the item is deleted, as it cannot be asked afterwards.
    QTreeWidgetItem* parent = item->parent();
    DeleteItem(item);
    if (parent) {
        // With the last child gone there is nothing to expand, so the button goes; InsertSorted
        // brings it back.
        if (parent->childCount() == 0)
            parent->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
        setCurrentItem(parent);
    }
}

void CFolderTreeCtrl::OnProperties(QTreeWidgetItem* item)
{
    // The box lives only for this call; leaving it destroys the box, which stops a count still
    // running.
    CFolderPropertiesDlg properties(GetItemPath(item), this);
    properties.exec();
}
