/*
 * Presents a QTreeWidget as a flat table addressed by row and column numbers. Cell images, row
 * data and state images live in item data roles; the delegate reads them at paint time, or asks
 * the owner's callbacks, and passes the pictures to DecorateRow. Check marks are state images, so
 * clicks, Space and SetCheck all end in the same stored number. Row numbers are positions, not
 * identities: inserting, deleting and sorting change them, and FindItemByData finds a row again by
 * its data.
 */
#include "controls/item_list_ctrl.h"

#include <algorithm>

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "controls/image_list.h"
#include "controls/row_decoration.h"

namespace {

// The list's own rows; the list orders them with its owner's comparison.
class CListItem : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // Set only while SortRows runs; operator< has no other way to reach the comparison, as Qt
    // calls it with just the two items.
    static inline const std::function<int(quintptr, quintptr)>* s_compare = nullptr;

    // With a comparison set, only the data in column 0 counts, not the column being sorted. A row
    // without data compares as 0.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        if (!s_compare)
            return QTreeWidgetItem::operator<(other);
        return (*s_compare)(data(0, CItemListCtrl::kItemDataRole).value<quintptr>(),
                            other.data(0, CItemListCtrl::kItemDataRole).value<quintptr>()) < 0;
    }
};

} // namespace

// Draws a row's state image and its cell image side by side in front of the text.
class CItemListDelegate : public QStyledItemDelegate
{
public:
    explicit CItemListDelegate(CItemListCtrl* list) : QStyledItemDelegate(list), m_list(list) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // A child's row number counts within its parent, so asking the callback about it would
        // pick up the mark of an unrelated top-level row.
        if (!index.parent().isValid() && m_list->IsBoldRow(index.row()))
            option->font = m_list->m_boldFont;
        const int column = index.column();
        // The column format is a default: a cell with its own alignment keeps it, and -1 means no
        // format was given.
        if (column < m_list->m_columnFormats.size() && m_list->m_columnFormats.at(column) >= 0 &&
            !index.data(Qt::TextAlignmentRole).isValid()) {
            option->displayAlignment =
                Qt::Alignment(m_list->m_columnFormats.at(column)) | Qt::AlignVCenter;
        }

        const qreal ratio = m_list->devicePixelRatioF();
        QPixmap image;
        const CImageList* small = m_list->m_smallImages;
        const QVariant imageIndex = index.data(CItemListCtrl::kImageRole);
        if (small && imageIndex.isValid())
            image = small->GetPixmap(imageIndex.toInt(), ratio);

        // the state image stands in the first column of top-level rows only
        const CImageList* states =
            column == 0 && !index.parent().isValid() ? m_list->m_stateImages : nullptr;
        DecorateRow(option, states, states ? m_list->StateImageFor(index.row()) : 0, small, image,
                    ratio);
    }

private:
    CItemListCtrl* m_list;
};

CItemListCtrl::CItemListCtrl(QWidget* parent) : QTreeWidget(parent)
{
    // QTreeWidget starts with one column of its own; removing it lets the first InsertColumn
    // create column 0.
    setColumnCount(0);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Rows must stay where they are inserted, since callers use the returned row number; ordering
    // happens only on request through SortRows.
    setSortingEnabled(false);
    header()->setSortIndicatorShown(false);
    setItemDelegate(new CItemListDelegate(this));
}

CItemListCtrl::~CItemListCtrl() = default;

int CItemListCtrl::InsertColumn(int index, const QString& text, int image, int format, int width,
                                int)
{
    const int count = columnCount();
    // An index of -1 becomes 0 and inserts at the front, unlike InsertItem, where -1 appends.
    index = std::clamp(index, 0, count);
    setColumnCount(count + 1);
    // setColumnCount adds the new column at the right end, so an insertion further left has to
    // move the contents over. Inserting at 1 among three columns moves 2 to 3 and 1 to 2, then
    // empties 1.
    if (index < count)
        ShiftColumnsRight(index);
    // Columns created without InsertColumn have no entry; the padding keeps the insert position
    // within the list and each format aligned with its column.
    while (m_columnFormats.size() < index)
        m_columnFormats.append(-1);
    m_columnFormats.insert(index, format);
    if (!text.isNull())
        headerItem()->setText(index, text);
    if (image != -1)
        headerItem()->setData(index, kImageRole, image);
    if (format != -1)
        headerItem()->setTextAlignment(index, Qt::Alignment(format) | Qt::AlignVCenter);
    if (width != -1)
        setColumnWidth(index, width);
    return index;
}

// Only the listed roles move. kItemDataRole and kStateImageRole are left out on purpose of the
// layout: they belong to the row and must stay in column 0, even when a column is inserted there.
void CItemListCtrl::ShiftColumnsRight(int index)
{
    // the cells of every column from the index on move one column to the right
    static const int roles[] = {Qt::DisplayRole, Qt::TextAlignmentRole, Qt::ForegroundRole,
                                Qt::ToolTipRole, Qt::FontRole,          kImageRole};
    const int last = columnCount() - 1;
    auto shift = [&](QTreeWidgetItem* item) {
        // Runs from right to left so that each cell is copied before it is overwritten.
        for (int column = last; column > index; --column) {
            for (int role : roles)
                item->setData(column, role, item->data(column - 1, role));
        }
        for (int role : roles)
            item->setData(index, role, QVariant());
    };
    shift(headerItem());
    for (int row = 0; row < topLevelItemCount(); ++row)
        shift(topLevelItem(row));
    // The inserted column keeps the width that stood at its position until InsertColumn sets
    // another.
    for (int column = last; column > index; --column)
        setColumnWidth(column, columnWidth(column - 1));
}

void CItemListCtrl::SetColumnText(int index, const QString& text)
{
    if (index >= 0 && index < columnCount())
        headerItem()->setText(index, text);
}

// The shared bounds check: the row accessors go through it and treat null as a row that does not
// exist, so a bad row number does nothing or yields a default.
QTreeWidgetItem* CItemListCtrl::Row(int row) const
{
    if (row < 0 || row >= topLevelItemCount())
        return nullptr;
    return topLevelItem(row);
}

int CItemListCtrl::InsertItem(int row, const QString& text, int image)
{
    if (row < 0 || row > topLevelItemCount())
        row = topLevelItemCount();
    // The row must be a CListItem, or SortRows could not apply the owner's comparison to it.
    auto* item = new CListItem();
    item->setText(0, text);
    if (image != -1)
        item->setData(0, kImageRole, image);
    insertTopLevelItem(row, item);
    return row;
}

bool CItemListCtrl::DeleteItem(int row)
{
    QTreeWidgetItem* item = Row(row);
    if (!item)
        return false;
    // Deleting the item also takes it out of the tree, and the rows below move up. To delete rows
    // 2 and 5, start with 5; after deleting 2 first, the old row 5 is row 4.
    delete item;
    return true;
}

void CItemListCtrl::DeleteAllItems()
{
    clear();
}

void CItemListCtrl::SetItemText(int row, int column, const QString& text)
{
    if (QTreeWidgetItem* item = Row(row))
        item->setText(column, text);
}

QString CItemListCtrl::GetItemText(int row, int column) const
{
    const QTreeWidgetItem* item = Row(row);
    return item ? item->text(column) : QString();
}

void CItemListCtrl::SetItemData(int row, quintptr data)
{
    if (QTreeWidgetItem* item = Row(row))
        item->setData(0, kItemDataRole, QVariant::fromValue(data));
}

quintptr CItemListCtrl::GetItemData(int row) const
{
    const QTreeWidgetItem* item = Row(row);
    // A result of 0 can mean a missing row, a row without data or a stored 0.
    return item ? item->data(0, kItemDataRole).value<quintptr>() : 0;
}

int CItemListCtrl::FindItemByData(quintptr data) const
{
    // The first match wins when several rows hold the same value, and a search for 0 also finds
    // rows without data.
    for (int row = 0; row < topLevelItemCount(); ++row) {
        if (topLevelItem(row)->data(0, kItemDataRole).value<quintptr>() == data)
            return row;
    }
    return -1;
}

void CItemListCtrl::SetItemImage(int row, int column, int image)
{
    // A negative image is stored as an invalid variant, which the delegate takes as no image and
    // GetItemImage reports as -1.
    if (QTreeWidgetItem* item = Row(row))
        item->setData(column, kImageRole, image < 0 ? QVariant() : QVariant(image));
}

int CItemListCtrl::GetItemImage(int row, int column) const
{
    const QTreeWidgetItem* item = Row(row);
    const QVariant image = item ? item->data(column, kImageRole) : QVariant();
    return image.isValid() ? image.toInt() : -1;
}

void CItemListCtrl::SetItemStateImage(int row, int stateImage)
{
    if (QTreeWidgetItem* item = Row(row))
        item->setData(0, kStateImageRole, stateImage);
}

int CItemListCtrl::GetItemStateImage(int row) const
{
    const QTreeWidgetItem* item = Row(row);
    return item ? item->data(0, kStateImageRole).toInt() : 0;
}

// The callback replaces the stored number for drawing only; GetCheck and ToggleCheck keep working
// on the stored one.
int CItemListCtrl::StateImageFor(int row) const
{
    if (m_stateImageCallback)
        return m_stateImageCallback(row);
    return GetItemStateImage(row);
}

void CItemListCtrl::EnsureVisible(int row)
{
    if (QTreeWidgetItem* item = Row(row))
        scrollToItem(item);
}

void CItemListCtrl::RedrawItems(int first, int last)
{
    // Both ends are included and clamped to the existing rows, so a range that is too wide is
    // harmless.
    for (int row = std::max(0, first); row <= last && row < topLevelItemCount(); ++row)
        viewport()->update(visualItemRect(topLevelItem(row)));
}

void CItemListCtrl::SetImageList(const CImageList* list, int type)
{
    // Any type other than LVSIL_STATE addresses the small image list.
    if (type == LVSIL_STATE)
        m_stateImages = list;
    else
        m_smallImages = list;
    // The view has one icon size, so it must cover both pictures side by side: 16 x 16 states and
    // 24 x 24 images give a width of 16 + kRowStateGap + 24 and a height of 24. With neither list
    // set, the last size stays.
    if (m_smallImages || m_stateImages) {
        const int width =
            (m_stateImages ? m_stateImages->GetImageSize().width() + kRowStateGap : 0) +
            (m_smallImages ? m_smallImages->GetImageSize().width() : 0);
        const int height = std::max(m_stateImages ? m_stateImages->GetImageSize().height() : 0,
                                    m_smallImages ? m_smallImages->GetImageSize().height() : 0);
        setIconSize(QSize(width, height));
    }
    viewport()->update();
}

const CImageList* CItemListCtrl::GetImageList(int type) const
{
    return type == LVSIL_STATE ? m_stateImages : m_smallImages;
}

void CItemListCtrl::SetStateImageCallback(std::function<int(int)> callback)
{
    m_stateImageCallback = std::move(callback);
    // A new callback changes no item data, so the view would not repaint by itself.
    viewport()->update();
}

void CItemListCtrl::SetBoldRowCallback(std::function<bool(int)> callback, const QFont& boldFont)
{
    m_boldRowCallback = std::move(callback);
    m_boldFont = boldFont;
    viewport()->update();
}

bool CItemListCtrl::IsSelected(int row) const
{
    const QTreeWidgetItem* item = Row(row);
    return item && item->isSelected();
}

int CItemListCtrl::GetFirstSelected() const
{
    for (int row = 0; row < topLevelItemCount(); ++row) {
        if (topLevelItem(row)->isSelected())
            return row;
    }
    return -1;
}

QList<int> CItemListCtrl::GetSelectedRows() const
{
    QList<int> rows;
    for (int row = 0; row < topLevelItemCount(); ++row) {
        if (topLevelItem(row)->isSelected())
            rows.append(row);
    }
    return rows;
}

int CItemListCtrl::GetSelectedCount() const
{
    return int(GetSelectedRows().size());
}

void CItemListCtrl::SelectItem(int row, bool select, bool deselectOthers)
{
    // Runs before the row is checked, so SelectItem(-1, false, true) simply clears the selection.
    // It goes through the virtual SelectAll, so an override sees this call too.
    if (deselectOthers)
        SelectAll(false);
    QTreeWidgetItem* item = Row(row);
    if (!item)
        return;
    if (select) {
        item->setSelected(true);
        // Moves the current row along for keyboard navigation; NoUpdate keeps that from changing
        // the selection of other rows.
        selectionModel()->setCurrentIndex(indexFromItem(item), QItemSelectionModel::NoUpdate);
    } else {
        item->setSelected(false);
    }
}

void CItemListCtrl::SelectAll(bool select)
{
    if (select)
        selectAll();
    else
        clearSelection();
}

void CItemListCtrl::SetCheckBoxes(bool on)
{
    // Only switches on the mouse and Space handling. Rows still at state 0 show no box until
    // SetCheck or a toggle gives them state 1 or 2.
    m_checkBoxes = on;
    viewport()->update();
}

bool CItemListCtrl::GetCheck(int row) const
{
    return GetItemStateImage(row) == 2;
}

void CItemListCtrl::SetCheck(int row, bool check)
{
    // Emits nothing; ItemCheckChanged comes only from ToggleCheck, so owners can set checks from
    // code without being called back.
    SetItemStateImage(row, check ? 2 : 1);
}

void CItemListCtrl::CheckAll(bool check)
{
    for (int row = 0; row < topLevelItemCount(); ++row)
        SetCheck(row, check);
}

QRect CItemListCtrl::StateImageRect(int row) const
{
    QTreeWidgetItem* item = Row(row);
    if (!item || !m_stateImages)
        return QRect();
    const QRect cell = visualRect(indexFromItem(item, 0));
    // the decoration starts after the view's small item margin
    const QSize size = m_stateImages->GetImageSize();
    // A 16-pixel image makes the first 22 pixels of the cell clickable over its full height.
    // Without a state image list the empty rectangle above contains no point, and clicks select as
    // usual.
    return QRect(cell.x(), cell.y(), size.width() + 6, cell.height());
}

void CItemListCtrl::ToggleCheck(int row)
{
    // The new state is stored before the signal, so a handler that calls GetCheck reads the result
    // of the toggle. A row at state 0 counts as unchecked and goes to 2.
    SetCheck(row, !GetCheck(row));
    emit ItemCheckChanged(row);
}

void CItemListCtrl::mousePressEvent(QMouseEvent* event)
{
    if (m_checkBoxes && event->button() == Qt::LeftButton) {
        const QPoint point = event->position().toPoint();
        QTreeWidgetItem* item = itemAt(point);
        if (item && !item->parent()) {
            const int row = indexOfTopLevelItem(item);
            if (StateImageRect(row).contains(point)) {
                // The base class does not see this press, so ticking a box leaves the selection
                // and the current row alone.
                ToggleCheck(row);
                event->accept();
                return;
            }
        }
    }
    QTreeWidget::mousePressEvent(event);
}

void CItemListCtrl::keyPressEvent(QKeyEvent* event)
{
    // The modifiers must be exactly none, which leaves Ctrl+Space and Shift+Space to the base
    // class for selecting.
    if (m_checkBoxes && event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        QTreeWidgetItem* item = currentItem();
        if (item && !item->parent()) {
            ToggleCheck(indexOfTopLevelItem(item));
            event->accept();
            return;
        }
    }
    QTreeWidget::keyPressEvent(event);
}

void CItemListCtrl::SortRows(const std::function<int(quintptr, quintptr)>& compare)
{
    if (columnCount() == 0 || topLevelItemCount() < 2)
        return;
    // the model's own stable sort keeps the selection and the current row
    CListItem::s_compare = &compare;
    // Column 0 only has to exist, since the comparison ignores it. The comparison must not call
    // SortRows itself: the inner call would reset s_compare, and the rest of this sort would use
    // Qt's own order.
    model()->sort(0, Qt::AscendingOrder);
    CListItem::s_compare = nullptr;
}
