#pragma once
// CFolderTreeCtrl: the folder tree of the folder dialog. On top of the animated tree it
// selects a folder by path (expanding every folder on the way, each listed on a worker)
// and offers the file-manager actions for the selected folder in its context menu.
#include <QStringList>

#include "options/anim_shell_tree_ctrl.h"

class QMenu;

class CFolderTreeCtrl : public CAnimShellTreeCtrl
{
    Q_OBJECT
public:
    explicit CFolderTreeCtrl(QWidget* parent = nullptr);

    // Starts expanding down to the folder; SelectPathDone tells whether it was selected.
    // False (and no signal) when no top item holds the path.
    bool SelectPath(const QString& path);
    bool IsSelectingPath() const { return m_pSelectItem != nullptr; }
    // The selected folder; empty when nothing (or the placeholder) is selected.
    QString GetSelectedPath() const;

    // The context menu for an item (the caller owns it); null for an item without folder.
    QMenu* CreateContextMenu(QTreeWidgetItem* item);

signals:
    void SelectPathDone(bool selected);

protected:
    bool PopulateItem(QTreeWidgetItem* item, CChildListing& listing, bool listingOk) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void ContinueSelectPath();
    void EndSelectPath(bool selected);
    void OnExpansionEnded(QTreeWidgetItem* item, bool completed);
    // A child folder of the item by name; a folder that exists but is not listed (hidden,
    // or made since) is added on demand.
    QTreeWidgetItem* FindChildFolder(QTreeWidgetItem* item, const QString& name);
    QTreeWidgetItem* InsertSorted(QTreeWidgetItem* parent, const QString& name);

    void OnNewFolder(QTreeWidgetItem* item);
    void OnRename(QTreeWidgetItem* item);
    void OnMoveToTrash(QTreeWidgetItem* item);
    void OnProperties(QTreeWidgetItem* item);

    QTreeWidgetItem* m_pSelectItem = nullptr; // the walk of SelectPath is at this item
    QStringList m_selectParts;                // names still to walk
};
