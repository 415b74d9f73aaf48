#pragma once
// CItemListCtrl: the program's report-style list: rows with item data, one image per cell
// from a small image list, a state image per row (check boxes, playing/paused, converting
// marks) from a state image list, and the selection helpers the pages share.
//
// State image n (1-based) draws image n - 1 of the state image list; 0 draws none. With
// check boxes on, state 1 is a clear box and 2 a ticked box, and a click on the box or
// Space toggles it.
#include <functional>

#include <QTreeWidget>

class CImageList;

class CItemListCtrl : public QTreeWidget
{
    Q_OBJECT
public:
    enum ImageListType : int {
        LVSIL_SMALL = 1,
        LVSIL_STATE = 2,
    };
    // Item data roles (column 0 holds the row's data and state image).
    static constexpr int kItemDataRole = Qt::UserRole + 100;
    static constexpr int kImageRole = Qt::UserRole + 101;
    static constexpr int kStateImageRole = Qt::UserRole + 102;

    explicit CItemListCtrl(QWidget* parent = nullptr);
    ~CItemListCtrl() override;

    // Columns. A null text and any number given as -1 are not set; format is a
    // Qt::Alignment value for the column's cells and header.
    virtual int InsertColumn(int index, const QString& text = QString(), int image = -1,
                             int format = -1, int width = -1, int subitem = -1);
    void SetColumnText(int index, const QString& text);
    int GetColumnCount() const { return columnCount(); }
    void SetColumnWidth(int index, int width) { setColumnWidth(index, width); }

    // Rows. row -1 or past the end appends; the result is the new row's index.
    int InsertItem(int row, const QString& text, int image = -1);
    bool DeleteItem(int row);
    void DeleteAllItems();
    int GetItemCount() const { return topLevelItemCount(); }
    void SetItemText(int row, int column, const QString& text);
    QString GetItemText(int row, int column) const;
    void SetItemData(int row, quintptr data);
    quintptr GetItemData(int row) const;
    // Row whose item data is the value; -1 when none.
    int FindItemByData(quintptr data) const;
    void SetItemImage(int row, int column, int image);
    int GetItemImage(int row, int column) const;
    void SetItemStateImage(int row, int stateImage);
    int GetItemStateImage(int row) const;
    void EnsureVisible(int row);
    void RedrawItems(int first, int last);

    // Image lists are the owner's; the list only points to them.
    void SetImageList(const CImageList* list, int type);
    const CImageList* GetImageList(int type) const;
    // When set, state images come from the owner row by row at paint time.
    void SetStateImageCallback(std::function<int(int row)> callback);
    // When set, the rows it names are drawn in the bold font (a default entry); asked at
    // paint time, so the mark follows whatever the owner moves.
    void SetBoldRowCallback(std::function<bool(int row)> callback, const QFont& boldFont);
    bool IsBoldRow(int row) const { return m_boldRowCallback && m_boldRowCallback(row); }

    // Selection.
    bool IsSelected(int row) const;
    int GetFirstSelected() const;
    QList<int> GetSelectedRows() const; // ascending
    int GetSelectedCount() const;
    void SelectItem(int row, bool select, bool deselectOthers);
    virtual void SelectAll(bool select);

    // Check boxes (state images 1 and 2).
    void SetCheckBoxes(bool on);
    bool HasCheckBoxes() const { return m_checkBoxes; }
    bool GetCheck(int row) const;
    void SetCheck(int row, bool check);
    virtual void CheckAll(bool check);

signals:
    // A check box was toggled by the user.
    void ItemCheckChanged(int row);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    QTreeWidgetItem* Row(int row) const;
    // Orders the rows with the comparison (negative, zero, positive as for a sort) while
    // keeping the selection and the current row.
    void SortRows(const std::function<int(quintptr, quintptr)>& compare);

private:
    friend class CItemListDelegate;
    int StateImageFor(int row) const;
    void ShiftColumnsRight(int index);
    QRect StateImageRect(int row) const;
    void ToggleCheck(int row);

    const CImageList* m_smallImages = nullptr;
    const CImageList* m_stateImages = nullptr;
    std::function<int(int)> m_stateImageCallback;
    std::function<bool(int)> m_boldRowCallback;
    QFont m_boldFont;
    QList<int> m_columnFormats;
    bool m_checkBoxes = false;
};
