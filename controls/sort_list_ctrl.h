#pragma once
// CSortListCtrl: a CItemListCtrl that its header clicks sort. The first click sorts
// ascending, a click on the same column reverses the order, a click on another column keeps
// it. The sorted column shows an arrow from the owner's header image list (image 0
// ascending, 1 descending) at the right of its title. Rows added later are not sorted in.
#include <functional>

#include "controls/item_list_ctrl.h"

class CSortHeader;

class CSortListCtrl : public CItemListCtrl
{
    Q_OBJECT
public:
    enum SortOrder : int {
        SORT_NONE = 0,
        SORT_ASCENDING = 1,
        SORT_DESCENDING = 2,
    };
    // The (sort column, sort order) pair handed to the compare function.
    struct SORTPARAM
    {
        int column = 0;
        int order = SORT_NONE;
    };
    // Receives the item data of two rows and the sort pair; negative, zero or positive.
    using CompareFunction = std::function<int(quintptr item1, quintptr item2, const SORTPARAM&)>;

    explicit CSortListCtrl(QWidget* parent = nullptr);
    ~CSortListCtrl() override;

    void SetCompareFunction(CompareFunction compare) { m_compare = std::move(compare); }
    int GetSortColumn() const { return m_sort.column; }
    int GetSortOrder() const { return m_sort.order; }
    // The arrow image index shown in a column's header, -1 for none.
    int GetHeaderImage(int column) const;
    // Header arrows (the owner's; the list only points to them).
    void SetHeaderImageList(const CImageList* list);

    // A header click on the column (what the header's click runs).
    virtual void OnHeaderItemClick(int column);

private:
    CompareFunction m_compare;
    SORTPARAM m_sort;
    const CImageList* m_headerImages = nullptr;
    int m_arrowColumn = -1;
    CSortHeader* m_header = nullptr;
};
