/*
 * Shows a table model as a flat list of rows and columns, composing a state image and a cell image
 * in front of the text and a sort arrow in the header. The delegate and the header keep no row
 * data: while painting they ask the view for the icon, state image and arrow index, so the view's
 * setters store a value and schedule a repaint. A header click ends in OnHeaderItemClick, which
 * updates the sort fields first and then sorts the model. Resizes of the view or of other columns
 * end in FitStretchColumn. Without a model the queries answer with zero, -1, false or an empty
 * value.
 */
#include "controls/item_list_view.h"

#include <algorithm>

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

#include "controls/image_list.h"
#include "controls/row_decoration.h"
#include "controls/system_image_list.h"

// Draws a row's state image and its cell image side by side in front of the text.
class CItemListViewDelegate : public QStyledItemDelegate
{
public:
    explicit CItemListViewDelegate(CItemListView* list) : QStyledItemDelegate(list), m_list(list) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Columns without an entry keep the elide mode that the base call has just filled in.
        const auto elide = m_list->m_columnElideModes.constFind(index.column());
        if (elide != m_list->m_columnElideModes.constEnd())
            option->textElideMode = elide.value();
        const qreal ratio = m_list->devicePixelRatioF();
        QPixmap image;
        const CImageList* small = m_list->m_smallImages;
        const int imageIndex = m_list->IconIndex(index);
        if (small && imageIndex >= 0)
            image = small->GetPixmap(imageIndex, ratio);

        // the state image stands in the first column only
        const CImageList* states = index.column() == 0 ? m_list->m_stateImages : nullptr;
        // The owner's callback runs only for column 0 and only when a state image list is set;
        // otherwise 0 stands for no state image.
        DecorateRow(option, states, states ? m_list->StateImageFor(index.row()) : 0, small, image,
                    ratio);
    }

private:
    CItemListView* m_list;
};

// The header of the view: draws the sort arrow at the right of the sorted column.
class CItemListViewHeader : public QHeaderView
{
public:
    explicit CItemListViewHeader(CItemListView* list)
        : QHeaderView(Qt::Horizontal, list), m_list(list)
    {
        setSectionsClickable(true);
        // The built-in indicator stays off because paintSection draws the owner's arrow image
        // instead.
        setSortIndicatorShown(false);
        setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }

    const CImageList* m_images = nullptr;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        // The save and restore keep painter settings changed by the base call away from the arrow
        // drawn below.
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
        // The arrow ends a few pixels short of the right edge. In a section from 0 to 99 an 8
        // pixel image starts at 99 - 8 - 6 = 85; in a section only 12 pixels wide x would be 11 -
        // 8 - 6 = -3, so the arrow is left out.
        const int x = rect.right() - size.width() - 6;
        if (x <= rect.left())
            return;
        painter->drawPixmap(x, rect.top() + (rect.height() - size.height()) / 2, arrow);
    }

private:
    CItemListView* m_list;
};

CItemListView::CItemListView(QWidget* parent) : QTreeView(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Whole-row selection matters to IsSelected and GetSelectedRows, because the selection model
    // reports a row as selected only when its columns are selected together.
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With the tree view's own sorting on, a header click would sort the model a second time
    // besides OnHeaderItemClick.
    setSortingEnabled(false);
    setItemDelegate(new CItemListViewDelegate(this));
    m_header = new CItemListViewHeader(this);
    setHeader(m_header);
    // the tree view makes its header clickable only for its own sorting, which is off
    m_header->setSectionsClickable(true);
    connect(m_header, &QHeaderView::sectionClicked, this, &CItemListView::OnHeaderItemClick);
    // another column given more or less room moves the free width
    connect(m_header, &QHeaderView::sectionResized, this, [this](int column) {
        // FitStretchColumn resizes the stretch column, which emits this signal again; skipping
        // that column keeps the handler from re-entering itself.
        if (column != m_stretchColumn)
            FitStretchColumn();
    });
}

CItemListView::~CItemListView() = default;

void CItemListView::SetSmallImageList(const CImageList* list)
{
    m_smallImages = list;
    // The icon area must hold both images side by side: 16 pixel state and cell images need 32
    // plus the gap, and the taller of the two sets the height.
    const int width = (m_stateImages ? m_stateImages->GetImageSize().width() + kRowStateGap : 0) +
                      (m_smallImages ? m_smallImages->GetImageSize().width() : 0);
    const int height = std::max(m_stateImages ? m_stateImages->GetImageSize().height() : 0,
                                m_smallImages ? m_smallImages->GetImageSize().height() : 0);
    // With neither list set the width is 0 and the view keeps its present icon size.
    if (width > 0)
        setIconSize(QSize(width, height));
    viewport()->update();
}

void CItemListView::SetStateImageList(const CImageList* list)
{
    m_stateImages = list;
    // Setting the same small list again recomputes the combined icon size and repaints.
    SetSmallImageList(m_smallImages);
}

void CItemListView::SetIconPathRole(int role)
{
    m_iconPathRole = role;
    viewport()->update();
}

void CItemListView::SetStateImageCallback(std::function<int(int)> callback)
{
    m_stateImageCallback = std::move(callback);
    viewport()->update();
}

void CItemListView::SetColumnElideMode(int column, Qt::TextElideMode mode)
{
    m_columnElideModes.insert(column, mode);
    viewport()->update();
}

void CItemListView::SetStretchColumn(int column)
{
    m_stretchColumn = column;
    // The width at this moment becomes the lower limit, so size the column before calling this; a
    // later resize does not change the limit.
    m_stretchMinWidth = column >= 0 ? columnWidth(column) : 0;
    header()->setStretchLastSection(column < 0);
    FitStretchColumn();
}

void CItemListView::resizeEvent(QResizeEvent* event)
{
    QTreeView::resizeEvent(event);
    FitStretchColumn();
}

void CItemListView::FitStretchColumn()
{
    // This also covers a column set before the model has that many columns, since the header then
    // counts fewer sections.
    if (m_stretchColumn < 0 || m_stretchColumn >= header()->count())
        return;
    int others = 0;
    for (int column = 0; column < header()->count(); ++column) {
        if (column != m_stretchColumn && !header()->isSectionHidden(column))
            others += columnWidth(column);
    }
    // With a 600 pixel viewport, 250 taken by the others and a minimum of 120, the column gets
    // 350. At 300 only 50 are free, so it stays at 120 and the columns run past the viewport.
    setColumnWidth(m_stretchColumn, std::max(m_stretchMinWidth, viewport()->width() - others));
}

int CItemListView::IconIndex(const QModelIndex& index) const
{
    if (m_iconPathRole < 0 || !index.isValid())
        return -1;
    const QString path = index.data(m_iconPathRole).toString();
    if (path.isEmpty())
        return -1;
    // the desktop's type lookup is too slow to repeat for every paint of a long list
    auto cached = m_iconCache.constFind(path);
    // An index is looked up once per path and kept for the life of the view, shared by painting
    // and GetItemImage.
    if (cached == m_iconCache.constEnd())
        cached = m_iconCache.insert(path, GetShellIconIndex(path));
    return cached.value();
}

int CItemListView::StateImageFor(int row) const
{
    // Calling an empty std::function would throw, so an unset callback counts as no state image.
    return m_stateImageCallback ? m_stateImageCallback(row) : 0;
}

int CItemListView::GetItemCount() const
{
    return model() ? model()->rowCount() : 0;
}

int CItemListView::GetColumnCount() const
{
    return model() ? model()->columnCount() : 0;
}

QString CItemListView::GetColumnText(int column) const
{
    return model() ? model()->headerData(column, Qt::Horizontal).toString() : QString();
}

QVariant CItemListView::GetItemData(int row, int column, int role) const
{
    return model() ? model()->index(row, column).data(role) : QVariant();
}

QString CItemListView::GetItemText(int row, int column) const
{
    return GetItemData(row, column, Qt::DisplayRole).toString();
}

int CItemListView::GetItemImage(int row, int column) const
{
    return model() ? IconIndex(model()->index(row, column)) : -1;
}

QRect CItemListView::GetRowRect(int row) const
{
    if (!model())
        return QRect();
    // Only the top and height come from the first cell; the width is the whole viewport's,
    // whatever the horizontal scroll position. A row without a valid rectangle gives an empty one.
    const QRect first = visualRect(model()->index(row, 0));
    return first.isValid() ? QRect(0, first.top(), viewport()->width(), first.height()) : QRect();
}

void CItemListView::EnsureVisible(int row)
{
    if (model() && row >= 0 && row < GetItemCount())
        scrollTo(model()->index(row, 0));
}

void CItemListView::RedrawItems(int first, int last)
{
    // The range is clipped to the rows that exist: -5 to 2 repaints rows 0 to 2, and a last row
    // past the end stops at the final row.
    for (int row = std::max(0, first); row <= last && row < GetItemCount(); ++row)
        viewport()->update(GetRowRect(row));
}

int CItemListView::GetCurrentRow() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

void CItemListView::SetCurrentRow(int row)
{
    // NoUpdate moves the current row and leaves the selection as it is.
    if (model() && row >= 0 && row < GetItemCount())
        selectionModel()->setCurrentIndex(model()->index(row, 0), QItemSelectionModel::NoUpdate);
}

bool CItemListView::IsSelected(int row) const
{
    return model() && selectionModel() && row >= 0 && row < GetItemCount() &&
           selectionModel()->isRowSelected(row, QModelIndex());
}

int CItemListView::GetFirstSelected() const
{
    const QList<int> rows = GetSelectedRows();
    return rows.isEmpty() ? -1 : rows.first();
}

QList<int> CItemListView::GetSelectedRows() const
{
    QList<int> rows;
    if (!selectionModel())
        return rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.append(index.row());
    // The selection model does not promise row order: selecting row 7 and then row 2 must still
    // give 2, 7, and GetFirstSelected relies on the topmost row coming first.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int CItemListView::GetSelectedCount() const
{
    return int(GetSelectedRows().size());
}

void CItemListView::SelectItem(int row, bool select, bool deselectOthers)
{
    if (!selectionModel())
        return;
    // Clearing comes before the range check, so a call with row -1 and deselectOthers set empties
    // the selection.
    if (deselectOthers)
        clearSelection();
    if (!model() || row < 0 || row >= GetItemCount())
        return;
    const QModelIndex index = model()->index(row, 0);
    const auto rows = QItemSelectionModel::Rows;
    if (select) {
        selectionModel()->select(index, QItemSelectionModel::Select | rows);
        // Selecting a row also makes it current, while deselecting leaves the current row where it
        // was.
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    } else {
        selectionModel()->select(index, QItemSelectionModel::Deselect | rows);
    }
}

int CItemListView::GetHeaderImage(int column) const
{
    if (column != m_sortColumn || m_sortOrder == SORT_NONE)
        return -1;
    // SORT_ASCENDING (1) gives image 0 and SORT_DESCENDING (2) gives image 1.
    return m_sortOrder - 1;
}

void CItemListView::SetHeaderImageList(const CImageList* list)
{
    m_header->m_images = list;
    m_header->viewport()->update();
}

void CItemListView::ClearSortMark()
{
    // The sorted column is remembered, but without an order the next click on any column starts
    // ascending.
    m_sortOrder = SORT_NONE;
    m_header->viewport()->update();
}

void CItemListView::OnHeaderItemClick(int column)
{
    if (!model() || column < 0 || column >= GetColumnCount())
        return;
    // Clicks on columns 0, 0, 2, 2 from the unsorted state give ascending, descending, descending,
    // ascending: a new column keeps the order and a repeated one reverses it. The test needs the
    // old m_sortColumn, so that is replaced afterwards.
    if (m_sortOrder == SORT_NONE || column == m_sortColumn)
        m_sortOrder = m_sortOrder == SORT_ASCENDING ? SORT_DESCENDING : SORT_ASCENDING;
    m_sortColumn = column;
    m_header->viewport()->update();
    // the model's own stable sort keeps the selection and the current row
    model()->sort(column, m_sortOrder == SORT_ASCENDING ? Qt::AscendingOrder : Qt::DescendingOrder);
}
