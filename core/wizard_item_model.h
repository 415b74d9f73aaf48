#pragma once
// CWizardItemModel: the wizard's conversion items as a table model, one row per item, for
// the lists of its steps. The items are not the model's (the input list, the run or a
// step's copies own them); a row reaches its item by its index, never by a pointer kept in
// a view. Each step shows the model through a CWizardItemProxy of its own, which picks the
// columns the step shows, gives them the step's titles and sorts on header clicks.
#include <functional>
#include <vector>

#include <QAbstractTableModel>
#include <QList>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QString>

class CConvertItem;

class CWizardItemModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column : int {
        COLUMN_INPUT_FILE = 0,
        COLUMN_INPUT_LENGTH,
        COLUMN_INPUT_FOLDER,
        COLUMN_OUTPUT_FILE,
        COLUMN_OUTPUT_LENGTH, // a converted row's output only
        COLUMN_OUTPUT_FOLDER, // a converted row's output only
        COLUMN_STATUS,        // what the owner says of the row (progress, state, result)
        COLUMN_COUNT
    };
    // The file a cell names (the icon's path), empty for cells that name none.
    static constexpr int kPathRole = Qt::UserRole + 1;
    // The row item's state (ITEMSTATE_*).
    static constexpr int kItemStateRole = Qt::UserRole + 2;

    explicit CWizardItemModel(QObject* parent = nullptr);
    ~CWizardItemModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override;

    // Rows. The items are the caller's and must outlive their rows; null is no row.
    void SetItems(const QList<CConvertItem*>& items);
    void AppendItem(CConvertItem* item);
    void RemoveRow(int row);
    void Clear();
    // Moves the rows (any order, repeats ignored) delta places up (negative) or down, as
    // one block that keeps its gaps; a block at the top or bottom goes no further while
    // the others close up to it. Selections and current rows of views follow their rows.
    // Returns the rows' new places, ascending.
    QList<int> MoveRows(const QList<int>& rows, int delta);
    // The order MoveRows gives count rows: entry n is the old row now at row n.
    static QList<int> MovedOrder(int count, const QList<int>& rows, int delta);
    // Moves the rows, in their order, to stand together before row target (the row count:
    // at the end), as a drop there puts them. Returns their new places.
    QList<int> MoveRowsTo(const QList<int>& rows, int target);
    // Puts the rows in order (entry n: the old row to show at row n; a permutation).
    void Reorder(const QList<int>& order);
    // Views may drag rows to move them (the model itself only allows it; the view moves).
    void SetRowsDraggable(bool draggable) { m_bDraggable = draggable; }
    CConvertItem* GetItem(int row) const;
    QList<CConvertItem*> GetItems() const;
    int FindRow(const CConvertItem* item) const;

    // The row's item changed: its cells are read afresh.
    void ItemChanged(int row);
    // The owner's text for the row's status column; it changes the row's cells.
    void SetStatusText(int row, const QString& text);
    QString GetStatusText(int row) const;
    // Cells of the column may be edited; the edit handler decides (the edit is refused
    // without one).
    using EditHandler = std::function<bool(int row, int column, const QString& text)>;
    void SetEditable(int column, EditHandler handler);
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    struct ROW
    {
        CConvertItem* item = nullptr;
        QString status;
    };
    std::vector<ROW> m_rows;
    QSet<int> m_editableColumns;
    EditHandler m_editHandler;
    bool m_bDraggable = false;
};

// A step's view of the model: the columns it shows, in the model's order, with its own
// titles; header clicks sort through it. Rows added after a sort are not sorted in: they
// go to the end, as the user added them.
class CWizardItemProxy : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    // Orders two items for a column of the view: negative, zero or positive, ascending.
    using CompareFunction =
        std::function<int(const CConvertItem& item1, const CConvertItem& item2, int column)>;
    // What the step shows for a role of a model cell beyond the model's own data; an
    // invalid value leaves the model's.
    using DataFunction =
        std::function<QVariant(const CConvertItem& item, int row, int column, int role)>;

    CWizardItemProxy(CWizardItemModel& model, const QList<int>& columns, QObject* parent = nullptr);

    CWizardItemModel& GetItemModel() const { return m_model; }
    // The model column that view column shows, -1 for none.
    int GetModelColumn(int column) const { return int(m_columns.value(column, -1)); }
    void SetHeaderText(int column, const QString& text);
    // The alignment of the column's cells and title.
    void SetColumnAlignment(int column, Qt::Alignment alignment);
    void SetCompareFunction(CompareFunction compare) { m_compare = std::move(compare); }
    void SetDataFunction(DataFunction function) { m_dataFunction = std::move(function); }

    // The model row of a view row, -1 for none; the item it shows.
    int GetModelRow(int row) const;
    int GetViewRow(int modelRow) const;
    CConvertItem* GetItem(int row) const { return m_model.GetItem(GetModelRow(row)); }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

protected:
    bool filterAcceptsColumn(int sourceColumn, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    CWizardItemModel& m_model;
    QList<int> m_columns;
    QList<QString> m_headers;
    QList<int> m_alignments; // Qt::Alignment values, 0 for the default
    CompareFunction m_compare;
    DataFunction m_dataFunction;
};
