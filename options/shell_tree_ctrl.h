#pragma once
// CShellTreeCtrl: the folder tree of the file system. Its top items are the user's home,
// the file system root and the mounted volumes; every item below is a folder, listed when
// first expanded. Hidden folders are left out; links to folders are shown (each expansion
// lists one level only, so a link loop cannot hang the tree).
#include <functional>

#include <QList>
#include <QString>

#include "options/loading_tree_ctrl.h"

// What kind of device holds a path. Network mounts can be slow: ask on a worker thread.
enum DriveKind { DRIVE_FIXED = 0, DRIVE_REMOVABLE, DRIVE_REMOTE, DRIVE_CDROM };
DriveKind GetDriveKind(const QString& path);

// The folders directly inside one folder, in the order a file manager shows them.
class CFolderListing : public CChildListing
{
public:
    struct Entry
    {
        QString name;
        bool isLink = false;
    };

    explicit CFolderListing(const QString& folder);

    bool Run() override;

    const QString& GetFolder() const { return m_strFolder; }
    const QList<Entry>& GetEntries() const { return m_entries; }
    DriveKind GetDriveKind() const { return m_driveKind; }

    // Called on the worker for every entry the listing reads; tests use it to make a
    // listing slow. Applies to listings created afterwards.
    static void SetEntryHook(std::function<void()> hook);

private:
    QString m_strFolder;
    QList<Entry> m_entries;
    DriveKind m_driveKind = DRIVE_FIXED;
    std::function<void()> m_entryHook;
};

class CShellTreeCtrl : public CLoadingTreeCtrl
{
    Q_OBJECT
public:
    static constexpr int kPathRole = Qt::UserRole + 101;
    static constexpr int kDriveKindRole = Qt::UserRole + 102; // top items only

    explicit CShellTreeCtrl(QWidget* parent = nullptr);

    // Home, the file system root and the mounted volumes become the top items.
    void FillRoot();

    // The item's folder; empty for the placeholder or no item.
    static QString GetItemPath(const QTreeWidgetItem* item);
    // Inserts a folder item under the parent (at the end when index is -1).
    QTreeWidgetItem* InsertFolderItem(QTreeWidgetItem* parent, const QString& name, bool isLink,
                                      int index = -1);

protected:
    std::shared_ptr<CChildListing> CreateListing(QTreeWidgetItem* item) override;
    bool PopulateItem(QTreeWidgetItem* item, CChildListing& listing, bool listingOk) override;

    QTreeWidgetItem* MakeFolderItem(const QString& parentPath, const QString& name,
                                    bool isLink) const;
    QTreeWidgetItem* AddTopItem(const QString& text, const QString& path, const QIcon& icon,
                                DriveKind kind);

    int m_nDisplayOptions = 0;
};

// The order of folder names a file manager shows: numbers by value, letter case ignored.
int CompareFolderNames(const QString& a, const QString& b);

// A theme icon by name, else the style's standard one.
QIcon GetThemeIcon(const QString& name, int standardPixmap);
