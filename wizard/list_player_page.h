#pragma once
#include <cstdint>
// CListPlayerPage: the wizard page of a file list on the left and the player pane on the
// right (Step 1's inputs, Step 4's outputs). It owns what the two share: the File, Length
// and Folder columns with their widths, the order of rows by name or folder, the splitter
// between list and player, and showing or hiding the player. The pages create the list
// and the player in OnCreate and call PlacePanes when the page's size changes.
#include <QString>

#include "controls/item_list_view.h"
#include "frame/split_property_page_ex.h"

class CPlayerWnd;
class CWizardItemProxy;

class CListPlayerPage : public CSplitPropertyPageEx
{
    Q_OBJECT
public:
    // Columns of the list.
    enum Column : int { COLUMN_FILE = 0, COLUMN_LENGTH = 1, COLUMN_FOLDER = 2 };
    // Column widths and the player pane's width, in pixels.
    static constexpr int kFileColumnWidth = 200;
    static constexpr int kLengthColumnWidth = 80;
    static constexpr int kFolderColumnWidth = 290;
    static constexpr int kPlayerWidth = 280;
    static constexpr int kMinListWidth = 50;

    CListPlayerPage(const QString& headerTitle, const QString& headerSubTitle);

    CItemListView* GetList() const { return m_pList; }
    CPlayerWnd* GetPlayer() const { return m_pPlayer; }
    bool IsPlayerShown() const { return m_bPlayerShown; }

    // A sort column of the list and its order (CItemListView::SortOrder).
    struct SORTPARAM
    {
        int column = 0;
        int order = CItemListView::SORT_NONE;
    };

    // The order of two rows by their files' paths for a sort column and order: by name
    // (File) or by folder (Folder), ignoring case; the Length column does not reorder.
    static int ComparePaths(const QString& path1, const QString& path2, const SORTPARAM& sort);
    // As ComparePaths, with the Length column ordered by the lengths (equal ones by name).
    static int CompareRows(const QString& path1, int64_t length1, const QString& path2,
                           int64_t length2, const SORTPARAM& sort);

protected:
    // File, Length (wide enough for a whole length text in the desktop's font) and Folder:
    // the list's first three columns, shown through the proxy.
    void CreateColumns(CWizardItemProxy& proxy);
    // Puts the splitter's panes at the given sizes: the list from left, the player
    // playerWidth wide at the right edge, both from top to bottom.
    void InitPanes(int left, int top, int right, int bottom, int playerWidth);
    // Shows or hides the player pane; a hidden player stops.
    void OnShowHidePlayer();

    // The list and the player follow the splitter; a hidden player gives the list its room.
    void OnLayout() override;
    // The bar dropped at the right edge hides the player; playback goes on behind it.
    void OnRightPaneMinimum() override;

    CItemListView* m_pList = nullptr;
    CPlayerWnd* m_pPlayer = nullptr; // null when the player could not be created
    bool m_bPlayerShown = true;
};
