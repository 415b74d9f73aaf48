/*
 * Holds item pointers with their status texts as rows and serves them as table cells; the proxy in
 * the second half picks columns, lays its own titles, alignments and extra cell values over them,
 * and sorts. Insertions, removals and reorderings are wrapped in Qt's model signals, so that
 * proxies and views stay in step with the rows. Both kinds of move first compute a list of old row
 * numbers and pass it to Reorder, which does the actual permuting. An edit is passed to the
 * owner's handler, and the row is then announced as changed.
 */
#include "core/wizard_item_model.h"

#include <algorithm>
#include <cstdlib>

#include <QDir>

#include "catalog/value_text.h"
#include "core/convert_item.h"
#include "core/file_system.h"
#include "core/shared_functions.h"

CWizardItemModel::CWizardItemModel(QObject* parent) : QAbstractTableModel(parent)
{}

CWizardItemModel::~CWizardItemModel() = default;

int CWizardItemModel::rowCount(const QModelIndex& parent) const
{
    // A table's cells have no children, so a valid parent must give 0 here and in columnCount.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CWizardItemModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : COLUMN_COUNT;
}

QVariant CWizardItemModel::data(const QModelIndex& index, int role) const
{
    // GetItem answers null for -1 and for rows past the end, so both kinds of bad index end in the
    // test below.
    const CConvertItem* item = GetItem(index.isValid() ? index.row() : -1);
    if (!item)
        return QVariant();
    const bool done = item->state == ITEMSTATE_DONE;
    // a name that is not UTF-8 shows its odd bytes as \xE9
    const QString input = GetDisplayFileName(item->inputPath);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        switch (index.column()) {
        case COLUMN_INPUT_FILE:
            return GetFileNamePart(input);
        case COLUMN_INPUT_LENGTH:
            return FormatDuration(item->inputInfo.record.duration, false, true, true);
        case COLUMN_INPUT_FOLDER:
            return QDir::toNativeSeparators(GetFolderPart(input));
        case COLUMN_OUTPUT_FILE:
            // Unlike the other two output columns, the name shows in every state, as soon as the
            // item has an output path.
            return GetFileNamePart(item->outputPath);
        case COLUMN_OUTPUT_LENGTH:
            return done ? FormatTime(item->outputInfo.GetDurationMs(), false, true, true)
                        : QString();
        case COLUMN_OUTPUT_FOLDER:
            return done ? QDir::toNativeSeparators(GetFolderPart(item->outputPath)) : QString();
        case COLUMN_STATUS:
            return m_rows[size_t(index.row())].status;
        default:
            return QVariant();
        }
    case Qt::ToolTipRole:
        // Relies on the input columns standing first in the enum: the comparison picks columns 0
        // to 2.
        return index.column() <= COLUMN_INPUT_FOLDER ? QDir::toNativeSeparators(input) : QVariant();
    case kPathRole:
        if (index.column() == COLUMN_INPUT_FILE)
            return input;
        if (index.column() == COLUMN_OUTPUT_FILE)
            return item->outputPath;
        return QVariant();
    case kItemStateRole:
        return item->state;
    default:
        return QVariant();
    }
}

QVariant CWizardItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags CWizardItemModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Without this flag views open no editor; setData tests the same set again for callers that
    // bypass the flags.
    if (index.isValid() && m_editableColumns.contains(index.column()))
        flags |= Qt::ItemIsEditable;
    // rows are dragged to go between rows, never onto one
    if (m_bDraggable)
        flags |= index.isValid() ? Qt::ItemIsDragEnabled : Qt::ItemIsDropEnabled;
    return flags;
}

Qt::DropActions CWizardItemModel::supportedDropActions() const
{
    return m_bDraggable ? Qt::MoveAction : QAbstractTableModel::supportedDropActions();
}

void CWizardItemModel::SetItems(const QList<CConvertItem*>& items)
{
    // one row at a time: a sorting proxy sorts the rows of a reset or of one insertion
    // among themselves, and new rows are shown in their own order
    Clear();
    for (CConvertItem* item : items)
        AppendItem(item);
}

void CWizardItemModel::AppendItem(CConvertItem* item)
{
    if (!item)
        return;
    const int row = int(m_rows.size());
    // The range is inclusive, so one row has the same first and last number, and it must be
    // announced before m_rows grows.
    beginInsertRows(QModelIndex(), row, row);
    m_rows.push_back({item, QString()});
    endInsertRows();
}

void CWizardItemModel::RemoveRow(int row)
{
    if (row < 0 || row >= int(m_rows.size()))
        return;
    beginRemoveRows(QModelIndex(), row, row);
    // Only the row and its status text go; the item is left untouched for its owner.
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
}

void CWizardItemModel::Clear()
{
    // With no rows the last row below would be -1, which is not a range beginRemoveRows accepts.
    if (m_rows.empty())
        return;
    beginRemoveRows(QModelIndex(), 0, int(m_rows.size()) - 1);
    m_rows.clear();
    endRemoveRows();
}

// Works on row numbers alone and touches no model. Each step scans from the top and swaps a moving
// row with the one above it. For 5 rows, moving 1 and 2 by -1 gives 1, 2, 0, 3, 4. For 4 rows,
// moving 0 and 2 by -2 gives 0, 2, 1, 3: row 0 is stuck, and row 2 closes up in the first step and
// is stuck in the second.
QList<int> CWizardItemModel::MovedOrder(int count, const QList<int>& rows, int delta)
{
    QList<int> order(count);
    for (int row = 0; row < count; ++row)
        order[row] = row;
    const QSet<int> moving(rows.cbegin(), rows.cend());
    // one place at a time, upwards; down is the same on the reversed list
    const bool down = delta > 0;
    for (int step = 0; step < std::abs(delta); ++step) {
        // Moving row 1 of 4 down by 1: the list becomes 3, 2, 1, 0, the swap makes it 3, 1, 2, 0,
        // and reversing back gives 0, 2, 1, 3.
        if (down)
            std::reverse(order.begin(), order.end());
        int free = 0; // the first place a moving row may take
        for (int place = 0; place < count; ++place) {
            if (!moving.contains(order[place]))
                continue;
            if (place > free) {
                std::swap(order[place], order[place - 1]);
                // The row now stands at place - 1, so the next moving row may come up as far as
                // place.
                free = place;
            } else {
                free = place + 1; // stuck at the edge or behind a stuck row
            }
        }
        if (down)
            std::reverse(order.begin(), order.end());
    }
    return order;
}

QList<int> CWizardItemModel::MoveRows(const QList<int>& rows, int delta)
{
    QList<int> valid;
    for (const int row : rows) {
        if (row >= 0 && row < rowCount())
            valid.append(row);
    }
    const QList<int> order = MovedOrder(rowCount(), valid, delta);
    // Called even when nothing moves, as with a delta of 0; the layout signals then go out for an
    // unchanged order.
    Reorder(order);
    QList<int> places;
    // Scanning by place rather than by the given rows makes the result ascending.
    for (int place = 0; place < order.size(); ++place) {
        if (valid.contains(order[place]))
            places.append(place);
    }
    return places;
}

QList<int> CWizardItemModel::MoveRowsTo(const QList<int>& rows, int target)
{
    const int count = rowCount();
    QList<int> moving;
    for (const int row : rows) {
        if (row >= 0 && row < count && !moving.contains(row))
            moving.append(row);
    }
    // Sorted so that the block keeps the rows' present order, whatever order the caller listed
    // them in.
    std::sort(moving.begin(), moving.end());
    QList<int> order;
    // Runs one past the last row so that a target equal to the count still gets its block. With 5
    // rows, moving 3 and 1 to target 4 gives 0, 2, 1, 3, 4, and the returned places are 2 and 3.
    for (int row = 0; row <= count; ++row) {
        // The target counts rows as they stand before the move. One out of range is brought to the
        // nearer end; otherwise the block would never be inserted and the order would lack its
        // rows.
        if (row == std::clamp(target, 0, count))
            order.append(moving);
        if (row < count && !moving.contains(row))
            order.append(row);
    }
    Reorder(order);
    QList<int> places;
    for (int place = 0; place < order.size(); ++place) {
        if (moving.contains(order[place]))
            places.append(place);
    }
    return places;
}

void CWizardItemModel::Reorder(const QList<int>& order)
{
    const int count = rowCount();
    if (order.size() != count)
        return;
    // The inverse of order: for the order 2, 0, 1 it becomes 1, 2, 0, so old row 0 is found at
    // place 1. The value -1 marks a row not yet placed.
    QList<int> newPlace(count, -1);
    for (int place = 0; place < count; ++place) {
        const int old = order[place];
        // As the sizes match, an order with no repeat and no number out of range must contain each
        // row once. A refused order returns before any signal or change.
        if (old < 0 || old >= count || newPlace[old] >= 0)
            return; // not a permutation
        newPlace[old] = place;
    }
    // Must come before the rows move: proxies and views use this signal to save their positions as
    // persistent indexes, which are read further down.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<ROW> rows;
    rows.reserve(size_t(count));
    for (const int old : order)
        rows.push_back(std::move(m_rows[size_t(old)]));
    m_rows = std::move(rows);
    // Qt does not adjust persistent indexes in a layout change, so each is pointed at its row's
    // new place here. Without this, selections would stay at the old row numbers and show other
    // items.
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& index : from)
        to.append(index.isValid() ? this->index(newPlace[index.row()], index.column())
                                  : QModelIndex());
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

CConvertItem* CWizardItemModel::GetItem(int row) const
{
    return row >= 0 && row < int(m_rows.size()) ? m_rows[size_t(row)].item : nullptr;
}

QList<CConvertItem*> CWizardItemModel::GetItems() const
{
    QList<CConvertItem*> items;
    items.reserve(qsizetype(m_rows.size()));
    for (const ROW& row : m_rows)
        items.append(row.item);
    return items;
}

int CWizardItemModel::FindRow(const CConvertItem* item) const
{
    // The item test in the loop condition ends a search for null at once, with -1.
    for (size_t row = 0; item && row < m_rows.size(); ++row) {
        if (m_rows[row].item == item)
            return int(row);
    }
    return -1;
}

void CWizardItemModel::ItemChanged(int row)
{
    // One item feeds cells in several columns, so the whole row is announced.
    if (row >= 0 && row < int(m_rows.size()))
        emit dataChanged(index(row, 0), index(row, COLUMN_COUNT - 1));
}

void CWizardItemModel::SetStatusText(int row, const QString& text)
{
    if (row < 0 || row >= int(m_rows.size()))
        return;
    m_rows[size_t(row)].status = text;
    ItemChanged(row);
}

QString CWizardItemModel::GetStatusText(int row) const
{
    return row >= 0 && row < int(m_rows.size()) ? m_rows[size_t(row)].status : QString();
}

void CWizardItemModel::SetEditable(int column, EditHandler handler)
{
    // Columns add up over calls, but there is one handler for all of them: a later call replaces
    // it for the columns enabled earlier too. It tells them apart by its column argument.
    m_editableColumns.insert(column);
    m_editHandler = std::move(handler);
}

bool CWizardItemModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !m_editableColumns.contains(index.column()) ||
        !m_editHandler)
        return false;
    const int row = index.row();
    // The model writes nothing into the item itself; whatever an edit changes is the handler's
    // doing.
    const bool accepted = m_editHandler(row, index.column(), value.toString());
    // refused or not, the cells show what the item holds now
    ItemChanged(row);
    return accepted;
}

// ---- CWizardItemProxy

CWizardItemProxy::CWizardItemProxy(CWizardItemModel& model, const QList<int>& columns,
                                   QObject* parent)
    : QSortFilterProxyModel(parent), m_model(model), m_columns(columns)
{
    // the view shows the columns in the model's order
    std::sort(m_columns.begin(), m_columns.end());
    // sorting is the header click's; a changed or added row stays where it is
    setDynamicSortFilter(false);
    // Comes after the columns are stored and sorted, since the proxy's column filter reads them
    // once it maps the source.
    setSourceModel(&model);
}

void CWizardItemProxy::SetHeaderText(int column, const QString& text)
{
    if (column < 0 || column >= m_columns.size())
        return;
    // Titles may be set in any order: setting column 2 first fills 0 and 1 with empty ones.
    while (m_headers.size() <= column)
        m_headers.append(QString());
    m_headers[column] = text;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void CWizardItemProxy::SetColumnAlignment(int column, Qt::Alignment alignment)
{
    if (column < 0 || column >= m_columns.size())
        return;
    while (m_alignments.size() <= column)
        m_alignments.append(0);
    m_alignments[column] = int(alignment);
    emit headerDataChanged(Qt::Horizontal, column, column);
}

int CWizardItemProxy::GetModelRow(int row) const
{
    if (row < 0 || row >= rowCount())
        return -1;
    // View and model rows differ once the view is sorted, so a view row must pass through here
    // before it is used on the model.
    return mapToSource(index(row, 0)).row();
}

int CWizardItemProxy::GetViewRow(int modelRow) const
{
    // The empty test also guards first() below, which needs at least one column.
    if (modelRow < 0 || modelRow >= m_model.rowCount() || m_columns.isEmpty())
        return -1;
    // a cell of a column the view shows: the others map to no view row
    return mapFromSource(m_model.index(modelRow, m_columns.first())).row();
}

QVariant CWizardItemProxy::data(const QModelIndex& index, int role) const
{
    // Asked first and for every role, so it can override the alignment as well as the model's
    // data. It is given the model's row and column numbers, whereas the compare function gets the
    // view's column.
    if (m_dataFunction && index.isValid()) {
        const QModelIndex source = mapToSource(index);
        if (const CConvertItem* item = m_model.GetItem(source.row())) {
            const QVariant value = m_dataFunction(*item, source.row(), source.column(), role);
            if (value.isValid())
                return value;
        }
    }
    // A column beyond the end of the list reads as 0, just like one left at the default, and falls
    // through to the base class.
    if (role == Qt::TextAlignmentRole && m_alignments.value(index.column()) != 0)
        return QVariant::fromValue(Qt::Alignment(m_alignments.value(index.column())) |
                                   Qt::AlignVCenter);
    return QSortFilterProxyModel::data(index, role);
}

QVariant CWizardItemProxy::headerData(int section, Qt::Orientation orientation, int role) const
{
    // A column without a title gives an empty string here, not the section number the base class
    // would supply.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_columns.size())
        return m_headers.value(section);
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole &&
        m_alignments.value(section) != 0)
        return QVariant::fromValue(Qt::Alignment(m_alignments.value(section)) | Qt::AlignVCenter);
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

bool CWizardItemProxy::filterAcceptsColumn(int sourceColumn, const QModelIndex&) const
{
    // Tests the model's column number, which is what m_columns holds; view columns are positions
    // in that list.
    return m_columns.contains(sourceColumn);
}

bool CWizardItemProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    // Both indexes belong to the source model, so their rows go to it without mapping.
    const CConvertItem* item1 = m_model.GetItem(left.row());
    const CConvertItem* item2 = m_model.GetItem(right.row());
    // With no compare function no row is less than another, so a header click leaves them all
    // equal.
    if (!m_compare || !item1 || !item2)
        return false;
    // Translates the model column to the view's: with columns 0, 2 and 6 shown, model column 6 is
    // passed as 2. Only the ascending order is answered here; the base class turns it round for a
    // descending sort.
    return m_compare(*item1, *item2, int(m_columns.indexOf(left.column()))) < 0;
}
