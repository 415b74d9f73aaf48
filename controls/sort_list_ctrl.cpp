/*
 * Holds the sort column and order and paints the matching arrow over the header's normal drawing.
 * A header click arrives in OnHeaderItemClick, which updates that state, repaints the header and
 * then sorts the rows if a compare function is set. While painting, the header asks the list which
 * image a column gets. The image list is only pointed to, so it must outlive its use here or be
 * replaced first.
 */
#include "controls/sort_list_ctrl.h"

#include <QHeaderView>
#include <QPainter>

#include "controls/image_list.h"

// The header of a sortable list: draws the sort arrow at the right of the sorted column.
class CSortHeader : public QHeaderView
{
public:
    explicit CSortHeader(CSortListCtrl* list) : QHeaderView(Qt::Horizontal, list), m_list(list)
    {
        setSectionsClickable(true);
        setSortIndicatorShown(false);
        setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }

    const CImageList* m_images = nullptr;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        // The base class may change the painter's pen, font or clipping; restoring them keeps the
        // arrow independent of that.
        painter->save();
        QHeaderView::paintSection(painter, rect, logicalIndex);
        painter->restore();
        const int image = m_list->GetHeaderImage(logicalIndex);
        if (!m_images || image < 0)
            return;
        const QPixmap arrow = m_images->GetPixmap(image, devicePixelRatioF());
        if (arrow.isNull())
            return;
        const QSize size = m_images->GetImageSize();
        // A section too narrow for the arrow shows none: with left 0, width 20 and a 16 pixel
        // image, x is 19 - 16 - 6 = -3.
        const int x = rect.right() - size.width() - 6;
        if (x <= rect.left())
            return;
        painter->drawPixmap(x, rect.top() + (rect.height() - size.height()) / 2, arrow);
    }

private:
    CSortListCtrl* m_list;
};

CSortListCtrl::CSortListCtrl(QWidget* parent) : CItemListCtrl(parent)
{
    m_header = new CSortHeader(this);
    setHeader(m_header);
    // the tree view makes its header clickable only for its own sorting, which is off
    m_header->setSectionsClickable(true);
    connect(m_header, &QHeaderView::sectionClicked, this, &CSortListCtrl::OnHeaderItemClick);
}

CSortListCtrl::~CSortListCtrl() = default;

int CSortListCtrl::GetHeaderImage(int column) const
{
    if (column != m_arrowColumn || m_sort.order == SORT_NONE)
        return -1;
    return m_sort.order - 1;
}

void CSortListCtrl::SetHeaderImageList(const CImageList* list)
{
    m_headerImages = list;
    m_header->m_images = list;
    m_header->viewport()->update();
}

void CSortListCtrl::OnHeaderItemClick(int column)
{
    if (column < 0 || column >= columnCount())
        return;
    // Clicks on columns 0, 0 and then 2 give ascending, descending and again descending.
    if (m_sort.order == SORT_NONE || column == m_sort.column)
        m_sort.order = m_sort.order == SORT_ASCENDING ? SORT_DESCENDING : SORT_ASCENDING;
    m_sort.column = column;
    m_arrowColumn = column;
    m_header->viewport()->update();
    if (m_compare) {
        // The comparison works on a copy, so its column and order stay fixed whatever happens to
        // m_sort.
        const SORTPARAM sort = m_sort;
        SortRows(
            [this, sort](quintptr item1, quintptr item2) { return m_compare(item1, item2, sort); });
    }
}
