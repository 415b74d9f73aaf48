#pragma once
// CItemListView: the report-style list of a table model (the wizard's steps show their
// items through it). One image per cell: the desktop's icon of the file the cell's path
// role names, from a small image list; a state image per row (playing, paused, converting
// marks) from a state image list, asked of the owner at paint time. Header clicks sort the
// model when it is sortable: the first click ascending, a click on the same column
// reverses the order, a click on another column keeps it; the sorted column shows an
// arrow from the owner's header image list (image 0 ascending, 1 descending).
//
// Rows and columns are the view's (the model's, as sorted); state image n (1-based) draws
// image n - 1 of the state image list; 0 draws none.
#include <functional>

#include <QHash>
#include <QTreeView>

class CImageList;
class CItemListViewHeader;

class CItemListView : public QTreeView
{
    Q_OBJECT
public:
    enum SortOrder : int {
        SORT_NONE = 0,
        SORT_ASCENDING = 1,
        SORT_DESCENDING = 2,
    };

    explicit CItemListView(QWidget* parent = nullptr);
    ~CItemListView() override;

    // Image lists are the owner's; the view only points to them.
    void SetSmallImageList(const CImageList* list);
    void SetStateImageList(const CImageList* list);
    // Cells whose data under the role is a path show that file's desktop icon.
    void SetIconPathRole(int role);
    // State images come from the owner row by row at paint time.
    void SetStateImageCallback(std::function<int(int row)> callback);

    // Columns.
    // Cut the column's long texts as mode says instead of as the view's textElideMode.
    void SetColumnElideMode(int column, Qt::TextElideMode mode);
    // The column takes the width the other columns leave free, never less than the width
    // it has now (-1: none; the last column then stretches, as by default).
    void SetStretchColumn(int column);

    // Rows and cells.
    int GetItemCount() const;
    int GetColumnCount() const;
    QString GetColumnText(int column) const;
    QString GetItemText(int row, int column) const;
    QVariant GetItemData(int row, int column, int role) const;
    // The icon index a cell shows, -1 for none.
    int GetItemImage(int row, int column) const;
    QRect GetRowRect(int row) const;
    void EnsureVisible(int row);
    void RedrawItems(int first, int last);
    // The view row of the current index, -1 for none.
    int GetCurrentRow() const;
    void SetCurrentRow(int row);

    // Selection.
    bool IsSelected(int row) const;
    int GetFirstSelected() const;
    QList<int> GetSelectedRows() const; // ascending
    int GetSelectedCount() const;
    void SelectItem(int row, bool select, bool deselectOthers);

    // Sorting by header clicks.
    int GetSortColumn() const { return m_sortColumn; }
    int GetSortOrder() const { return m_sortOrder; }
    // The arrow image index shown in a column's header, -1 for none.
    int GetHeaderImage(int column) const;
    void SetHeaderImageList(const CImageList* list);
    // A header click on the column (what the header's click runs).
    void OnHeaderItemClick(int column);
    // The rows were put in an order of their own: no column shows an arrow.
    void ClearSortMark();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class CItemListViewDelegate;
    int IconIndex(const QModelIndex& index) const;
    int StateImageFor(int row) const;
    void FitStretchColumn();

    const CImageList* m_smallImages = nullptr;
    const CImageList* m_stateImages = nullptr;
    int m_iconPathRole = -1;
    mutable QHash<QString, int> m_iconCache;
    std::function<int(int)> m_stateImageCallback;
    CItemListViewHeader* m_header = nullptr;
    int m_sortColumn = 0;
    int m_sortOrder = SORT_NONE;
    QHash<int, Qt::TextElideMode> m_columnElideModes;
    int m_stretchColumn = -1;
    int m_stretchMinWidth = 0;
};
