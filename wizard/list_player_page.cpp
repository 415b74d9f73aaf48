/*
 * Lays out a page with a file list beside a player pane and gives the order of its rows. The
 * splitter holds the two pane rectangles; OnLayout reads them together with the shown flag and
 * places the widgets, so a change of that flag needs an OnLayout to take effect. The comparisons
 * work on paths and lengths alone and touch no page. CreateColumns uses the list, so the list has
 * to exist before it is called.
 */
#include "wizard/list_player_page.h"

#include <algorithm>

#include "core/shared_functions.h"
#include "core/wizard_item_model.h"
#include "player/player_wnd.h"

CListPlayerPage::CListPlayerPage(const QString& headerTitle, const QString& headerSubTitle)
    : CSplitPropertyPageEx(headerTitle, headerSubTitle)
{}

// Looks only at the name or only at the folder, so files of one name in different folders count as
// equal under File.
int CListPlayerPage::ComparePaths(const QString& path1, const QString& path2, const SORTPARAM& sort)
{
    if (sort.order == CItemListView::SORT_NONE)
        return 0;
    int result = 0;
    switch (sort.column) {
    case COLUMN_FILE:
        result =
            QString::compare(GetFileNamePart(path1), GetFileNamePart(path2), Qt::CaseInsensitive);
        break;
    case COLUMN_FOLDER:
        result = QString::compare(GetFolderPart(path1), GetFolderPart(path2), Qt::CaseInsensitive);
        break;
    default:
        return 0;
    }
    return sort.order == CItemListView::SORT_DESCENDING ? -result : result;
}

int CListPlayerPage::CompareRows(const QString& path1, int64_t length1, const QString& path2,
                                 int64_t length2, const SORTPARAM& sort)
{
    if (sort.order == CItemListView::SORT_NONE || sort.column != COLUMN_LENGTH)
        return ComparePaths(path1, path2, sort);
    int result = length1 < length2 ? -1 : (length1 > length2 ? 1 : 0);
    if (result == 0) {
        // The tie-break is asked for in ascending order because the return below turns the sign
        // for descending; a descending order here would turn it twice. Lengths 5 and 5 with names
        // a and b give -1, or 1 when descending, so the names run backwards too.
        SORTPARAM byName = sort;
        byName.column = COLUMN_FILE;
        byName.order = CItemListView::SORT_ASCENDING;
        result = ComparePaths(path1, path2, byName);
    }
    return sort.order == CItemListView::SORT_DESCENDING ? -result : result;
}

void CListPlayerPage::CreateColumns(CWizardItemProxy& proxy)
{
    // long names lose their middle, where the beginning and the extension stay readable
    m_pList->setTextElideMode(Qt::ElideMiddle);
    proxy.SetHeaderText(COLUMN_FILE, tr("File"));
    proxy.SetColumnAlignment(COLUMN_FILE, Qt::AlignLeft);
    m_pList->setColumnWidth(COLUMN_FILE, kFileColumnWidth);
    // wide enough for "00:00:00.000" in the desktop's font, which may be larger than the
    // font the pixel widths were chosen for
    const int lengthWidth =
        std::max(kLengthColumnWidth,
                 m_pList->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00.000")) + 16);
    proxy.SetHeaderText(COLUMN_LENGTH, tr("Length"));
    proxy.SetColumnAlignment(COLUMN_LENGTH, Qt::AlignRight);
    m_pList->setColumnWidth(COLUMN_LENGTH, lengthWidth);
    proxy.SetHeaderText(COLUMN_FOLDER, tr("Folder"));
    proxy.SetColumnAlignment(COLUMN_FOLDER, Qt::AlignLeft);
    m_pList->setColumnWidth(COLUMN_FOLDER, kFolderColumnWidth);
    // a larger window gives its width to the names instead of leaving it blank beside the
    // list
    m_pList->SetStretchColumn(COLUMN_FILE);
}

void CListPlayerPage::InitPanes(int left, int top, int right, int bottom, int playerWidth)
{
    // With right at 800 this rectangle starts at 520, and the list's pane ends one bar width
    // before it.
    const PaneRect rightPane{right - kPlayerWidth, top, right, bottom};
    const PaneRect leftPane{left, top, rightPane.left - CPaneSplitter::kBarWidth, bottom};
    GetSplitter().Init(this, leftPane, -1, kMinListWidth, rightPane, playerWidth, 0);
}

void CListPlayerPage::OnLayout()
{
    CSplitPropertyPageEx::OnLayout();
    CPaneSplitter& splitter = GetSplitter();
    PaneRect left = splitter.GetLeftPane();
    PaneRect right = splitter.GetRightPane();
    if (!m_bPlayerShown && right.Width() <= 0) {
        // the bar was dropped at the far right: the panel gets its width back, so showing
        // the player again gives a usable panel
        right.left = right.right - kPlayerWidth;
        // The bar and the list's pane are worked out again from the player's new left edge, so
        // that the three still meet without a gap or an overlap.
        PaneRect bar = splitter.GetBar();
        bar.right = right.left;
        bar.left = bar.right - CPaneSplitter::kBarWidth;
        left.right = bar.left;
        splitter.SetRightPane(right);
        splitter.SetBar(bar);
        splitter.SetLeftPane(left);
    }
    if (!m_pList)
        return;
    if (m_bPlayerShown && m_pPlayer) {
        m_pList->setGeometry(left.ToQRect());
        m_pPlayer->show();
    } else {
        // The list runs on to the player's right edge, over the room of the bar and the player,
        // while the splitter keeps its panes for the next time the player is shown.
        m_pList->setGeometry(QRect(left.left, left.top, right.right - left.left, left.Height()));
        if (m_pPlayer)
            m_pPlayer->hide();
    }
    if (m_pPlayer)
        m_pPlayer->setGeometry(right.ToQRect());
}

void CListPlayerPage::OnRightPaneMinimum()
{
    m_bPlayerShown = false;
}

void CListPlayerPage::OnShowHidePlayer()
{
    if (!m_pPlayer)
        return;
    // Changed before OnLayout, which reads it to choose the arrangement.
    m_bPlayerShown = !m_bPlayerShown;
    if (!m_bPlayerShown)
        m_pPlayer->Stop();
    OnLayout();
}
