// The wizard's item model and a step's proxy over it: the rows and cells the items give,
// the columns a step picks with its titles, sorting by header clicks without losing the
// row-to-item link, the notices a view needs when an item or its outcome changes, and rows
// moved up, down or to a drop place with the selection following them.
#include <memory>
#include <vector>

#include <QAbstractItemModelTester>
#include <QDir>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTest>

#include "core/convert_item.h"
#include "core/wizard_item_model.h"

namespace {

using Model = CWizardItemModel;

// The duration is stored in millionths of a second, so 90 seconds becomes 90000000 and is shown as
// "00:01:30.000". The caller owns the item, and the model is only handed its raw pointer.
std::unique_ptr<CConvertItem> MakeItem(const QString& path, int64_t seconds)
{
    auto item = std::make_unique<CConvertItem>();
    item->inputPath = path;
    item->inputInfo.record.duration = seconds * 1000000;
    return item;
}

// Three-way comparison for the proxy's sort: negative, zero or positive. Zero matters, because it
// is what leaves items of equal length in the order they already had.
int CompareNames(const CConvertItem& item1, const CConvertItem& item2, int column)
{
    if (column == 1) // the length column
        return item1.inputInfo.record.duration < item2.inputInfo.record.duration
                   ? -1
                   : (item1.inputInfo.record.duration > item2.inputInfo.record.duration ? 1 : 0);
    // QDir::dirName gives the last element of a path, so for "/media/b/Beta.flv" this compares
    // "Beta.flv" and not the folder. Ignoring case puts alpha before Beta, which a plain character
    // comparison would reverse.
    return QString::compare(QDir(item1.inputPath).dirName(), QDir(item2.inputPath).dirName(),
                            Qt::CaseInsensitive);
}

// Reads the display text of one column from top to bottom. It works on the model or on a proxy, so
// the row order in the result is that of whichever is passed in.
QStringList Column(const QAbstractItemModel& model, int column)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.index(row, column).data().toString();
    return texts;
}

} // namespace

// Qt Test calls init before each test function, so each one starts from the same three rows and
// may change them freely. The tests edit the items directly through m_items, then look at what the
// model or a proxy over it shows.
class WizardItemModelTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cellsOfTheStepsColumns();
    void sortingKeepsEachRowsItem();
    void changesReachTheView();
    void editsGoToTheHandler();
    // Qt Test pairs this with movedOrder by the _data suffix and runs that test once for each row
    // added here.
    void movedOrder_data();
    void movedOrder();
    void movedRowsKeepTheirItemsAndSelection();

private:
    // Owns the items while the model holds raw pointers to them. Growing the vector moves the
    // unique_ptrs but not the items, so pointers already given to the model stay valid.
    std::vector<std::unique_ptr<CConvertItem>> m_items;
    // Declared after m_items, so it is destroyed first and does not outlive the items it points
    // to.
    std::unique_ptr<Model> m_model;
};

// Model rows 0, 1 and 2 match the indexes in m_items until a test removes or moves rows. Beta and
// gamma share a length of 30 seconds, which the stable sorting checks depend on.
void WizardItemModelTest::init()
{
    m_items.clear();
    m_items.push_back(MakeItem("/media/b/Beta.flv", 30));
    m_items.push_back(MakeItem("/media/a/alpha.avi", 90));
    m_items.push_back(MakeItem("/media/c/gamma.mp4", 30));
    m_model = std::make_unique<Model>();
    for (const auto& item : m_items)
        m_model->AppendItem(item.get());
}

void WizardItemModelTest::cellsOfTheStepsColumns()
{
    // The tester stays attached for the whole function and checks the model's consistency again on
    // its signals, so a bad notice fails the test even where no line below looks for it.
    QAbstractItemModelTester modelTester(m_model.get(),
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(m_model->rowCount(), 3);
    QCOMPARE(m_model->columnCount(), int(Model::COLUMN_COUNT));
    m_model->AppendItem(nullptr); // no row
    QCOMPARE(m_model->rowCount(), 3);

    // the input list's columns, with the step's titles and alignment
    CWizardItemProxy inputs(*m_model, {Model::COLUMN_INPUT_FOLDER, Model::COLUMN_INPUT_FILE,
                                       Model::COLUMN_INPUT_LENGTH});
    QAbstractItemModelTester proxyTester(&inputs,
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
    inputs.SetHeaderText(0, "File (3)");
    inputs.SetColumnAlignment(1, Qt::AlignRight);
    QCOMPARE(inputs.columnCount(), 3);
    // The folder is named first in the list above yet comes out as column 2, after the file and
    // the length. The list picks the columns and does not set their order.
    QCOMPARE(inputs.GetModelColumn(2), int(Model::COLUMN_INPUT_FOLDER));
    QCOMPARE(inputs.headerData(0, Qt::Horizontal).toString(), QString("File (3)"));
    // Only the horizontal alignment was set; the header adds the vertical centring itself.
    QCOMPARE(inputs.headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(),
             Qt::AlignRight | Qt::AlignVCenter);
    QCOMPARE(Column(inputs, 0), QStringList({"Beta.flv", "alpha.avi", "gamma.mp4"}));
    QCOMPARE(inputs.index(1, 1).data().toString(), QString("00:01:30.000"));
    QCOMPARE(inputs.index(1, 2).data().toString(), QDir::toNativeSeparators("/media/a"));
    // The tooltip is for reading and uses the system's separators, while kPathRole on the next
    // line gives the path just as the item stores it.
    QCOMPARE(inputs.index(2, 2).data(Qt::ToolTipRole).toString(),
             QDir::toNativeSeparators("/media/c/gamma.mp4"));
    QCOMPARE(inputs.index(0, 0).data(Model::kPathRole).toString(), QString("/media/b/Beta.flv"));
    // The folder cell answers kPathRole with an invalid QVariant, so callers have to ask the file
    // column for the path.
    QVERIFY(!inputs.index(0, 2).data(Model::kPathRole).isValid());

    // the converted files' columns: a row without an output has no length or folder
    CWizardItemProxy outputs(*m_model, {Model::COLUMN_OUTPUT_FILE, Model::COLUMN_OUTPUT_LENGTH,
                                        Model::COLUMN_OUTPUT_FOLDER, Model::COLUMN_STATUS});
    // The items are changed behind the model's back, and row 0 gets no notice at all. The cells
    // still show the new values because they are read from the item when asked for.
    m_items[0]->outputPath = "/out/Beta.mp4";
    m_items[0]->state = ITEMSTATE_DONE;
    m_items[1]->outputPath = "/out/alpha.mp4";
    m_items[1]->state = ITEMSTATE_ERROR;
    m_model->SetStatusText(1, "Cannot write");
    QCOMPARE(Column(outputs, 0), QStringList({"Beta.mp4", "alpha.mp4", ""}));
    // Row 1 has an output path but ended in an error, so its file name is shown and its folder is
    // left empty. Row 2 has no output path and is empty in both columns.
    QCOMPARE(Column(outputs, 2), QStringList({QDir::toNativeSeparators("/out"), "", ""}));
    QCOMPARE(Column(outputs, 3), QStringList({"", "Cannot write", ""}));
    QCOMPARE(outputs.index(1, 0).data(Model::kItemStateRole).toInt(), ITEMSTATE_ERROR);
    QCOMPARE(outputs.index(0, 0).data(Model::kPathRole).toString(), QString("/out/Beta.mp4"));

    // a step's own data goes before the model's
    outputs.SetDataFunction([](const CConvertItem& item, int, int column, int role) {
        return role == Qt::ToolTipRole && column == Model::COLUMN_OUTPUT_FILE
                   ? QVariant(item.outputPath)
                   : QVariant();
    });
    QCOMPARE(outputs.index(1, 0).data(Qt::ToolTipRole).toString(), QString("/out/alpha.mp4"));
    QCOMPARE(outputs.index(1, 0).data().toString(), QString("alpha.mp4"));
}

void WizardItemModelTest::sortingKeepsEachRowsItem()
{
    CWizardItemProxy proxy(*m_model, {Model::COLUMN_INPUT_FILE, Model::COLUMN_INPUT_LENGTH});
    proxy.SetCompareFunction(CompareNames);
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);

    proxy.sort(0, Qt::AscendingOrder);
    QCOMPARE(Column(proxy, 0), QStringList({"alpha.avi", "Beta.flv", "gamma.mp4"}));
    // The lookups go both ways: view row 0 shows model row 1 (alpha), and model row 1 is found at
    // view row 0. The model's own order is not touched by sorting.
    QCOMPARE(proxy.GetItem(0), m_items[1].get());
    QCOMPARE(proxy.GetModelRow(0), 1);
    QCOMPARE(proxy.GetViewRow(1), 0);
    proxy.sort(0, Qt::DescendingOrder);
    QCOMPARE(Column(proxy, 0), QStringList({"gamma.mp4", "Beta.flv", "alpha.avi"}));

    // equal lengths keep the order they had (stable), in either direction
    proxy.sort(1, Qt::AscendingOrder);
    QCOMPARE(Column(proxy, 0), QStringList({"gamma.mp4", "Beta.flv", "alpha.avi"}));
    proxy.sort(1, Qt::DescendingOrder);
    QCOMPARE(Column(proxy, 0), QStringList({"alpha.avi", "gamma.mp4", "Beta.flv"}));

    // a row added after a sort goes to the end; a changed one stays where it is
    m_items.push_back(MakeItem("/media/a/aaa.mkv", 500));
    m_model->AppendItem(m_items.back().get());
    QCOMPARE(Column(proxy, 0), QStringList({"alpha.avi", "gamma.mp4", "Beta.flv", "aaa.mkv"}));
    m_items[2]->inputPath = "/media/c/zeta.mp4";
    m_model->ItemChanged(2);
    QCOMPARE(Column(proxy, 0), QStringList({"alpha.avi", "zeta.mp4", "Beta.flv", "aaa.mkv"}));

    // removing a model row removes its view row, the others keep their items
    m_model->RemoveRow(m_model->FindRow(m_items[2].get()));
    QCOMPARE(Column(proxy, 0), QStringList({"alpha.avi", "Beta.flv", "aaa.mkv"}));
    for (int row = 0; row < proxy.rowCount(); ++row)
        QCOMPARE(QDir(proxy.GetItem(row)->inputPath).dirName(), proxy.index(row, 0).data());
    // Three rows are left, so row 3 is just past the end. Rows out of range give null or -1
    // instead of failing.
    QCOMPARE(proxy.GetItem(3), nullptr);
    QCOMPARE(proxy.GetModelRow(-1), -1);
    QCOMPARE(m_model->FindRow(m_items[2].get()), -1);

    // a new item list starts unsorted, in its own order
    m_model->SetItems({m_items[0].get(), m_items[1].get()});
    QCOMPARE(Column(proxy, 0), QStringList({"Beta.flv", "alpha.avi"}));
}

void WizardItemModelTest::changesReachTheView()
{
    CWizardItemProxy proxy(
        *m_model, {Model::COLUMN_OUTPUT_FILE, Model::COLUMN_OUTPUT_FOLDER, Model::COLUMN_STATUS});
    proxy.SetCompareFunction(CompareNames);
    proxy.sort(0, Qt::AscendingOrder); // model row 1 is view row 0
    QCOMPARE(proxy.GetViewRow(1), 0);
    QCOMPARE(proxy.GetModelRow(0), 1);
    // The spy listens to the proxy, so the rows it records are view rows. It is created after the
    // sort, which keeps the sort's own signals out of the counts.
    QSignalSpy changed(&proxy, &QAbstractItemModel::dataChanged);

    // the run's outcome lands in the item: the row shows its output
    m_items[1]->outputPath = "/out/alpha.mp4";
    m_items[1]->state = ITEMSTATE_DONE;
    m_model->ItemChanged(1);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed[0][0].toModelIndex().row(), 0);
    // The second argument of dataChanged is the bottom right cell. Column 2 is the proxy's last,
    // so one notice covers the whole row and not just the output file.
    QCOMPARE(changed[0][1].toModelIndex().column(), 2);
    QCOMPARE(proxy.index(0, 0).data().toString(), QString("alpha.mp4"));
    QCOMPARE(proxy.index(0, 1).data().toString(), QDir::toNativeSeparators("/out"));

    // the progress and state texts of the run
    m_model->SetStatusText(2, "45%");
    QCOMPARE(changed.size(), 2);
    // Gamma is model row 2 and also sorts last, so here the model row and the view row happen to
    // be equal.
    QCOMPARE(changed[1][0].toModelIndex().row(), 2);
    QCOMPARE(proxy.index(2, 2).data().toString(), QString("45%"));
    QCOMPARE(m_model->GetStatusText(2), QString("45%"));
    // Neither row exists, and both calls are ignored without a signal, so the count stays at 2.
    m_model->SetStatusText(7, "out of range");
    m_model->ItemChanged(-1);
    QCOMPARE(changed.size(), 2);

    // clearing the rows tells the view once
    QSignalSpy removed(&proxy, &QAbstractItemModel::rowsRemoved);
    m_model->Clear();
    // Clearing an empty model sends no notice. The first call removed all three rows with a single
    // signal.
    m_model->Clear();
    QCOMPARE(removed.size(), 1);
    QCOMPARE(proxy.rowCount(), 0);
}

void WizardItemModelTest::editsGoToTheHandler()
{
    CWizardItemProxy proxy(*m_model, {Model::COLUMN_OUTPUT_FILE, Model::COLUMN_STATUS});
    // Until a handler is set for the column, its cells are not editable and setData refuses the
    // text.
    QVERIFY(!(proxy.flags(proxy.index(0, 0)) & Qt::ItemIsEditable));
    QVERIFY(!proxy.setData(proxy.index(0, 0), "x.mp4"));

    QList<QPair<int, QString>> edits;
    // The handler decides each edit: it stores the text in the item itself, and its return value
    // becomes the result of setData. Only this column becomes editable; the status column stays
    // read-only.
    m_model->SetEditable(Model::COLUMN_OUTPUT_FILE, [&](int row, int column, const QString& text) {
        // Recorded before the check, so the refused empty text also appears in the final list,
        // which shows that the model passes it on instead of filtering it.
        edits.append({row, text});
        if (column != Model::COLUMN_OUTPUT_FILE || text.isEmpty())
            return false;
        m_items[size_t(row)]->outputPath = "/out/" + text;
        return true;
    });
    QVERIFY(proxy.flags(proxy.index(0, 0)) & Qt::ItemIsEditable);
    QVERIFY(!(proxy.flags(proxy.index(0, 1)) & Qt::ItemIsEditable));
    QVERIFY(proxy.setData(proxy.index(2, 0), "renamed.mp4"));
    QCOMPARE(proxy.index(2, 0).data().toString(), QString("renamed.mp4"));
    QVERIFY(!proxy.setData(proxy.index(2, 0), ""));
    QCOMPARE(proxy.index(2, 0).data().toString(), QString("renamed.mp4"));
    QCOMPARE(edits, (QList<QPair<int, QString>>{{2, "renamed.mp4"}, {2, ""}}));
}

void WizardItemModelTest::movedOrder_data()
{
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<int>("delta");
    // Position is the new row and value is the old one: {0, 2, 1, 3, 4} means that new row 1 holds
    // what was row 2.
    QTest::addColumn<QList<int>>("order");
    // five rows 0..4; the order after the move
    QTest::newRow("up") << QList<int>{2} << -1 << QList<int>{0, 2, 1, 3, 4};
    QTest::newRow("up at the top") << QList<int>{0} << -1 << QList<int>{0, 1, 2, 3, 4};
    QTest::newRow("down") << QList<int>{2} << 1 << QList<int>{0, 1, 3, 2, 4};
    QTest::newRow("down at the bottom") << QList<int>{4} << 1 << QList<int>{0, 1, 2, 3, 4};
    QTest::newRow("block up") << QList<int>{2, 3} << -1 << QList<int>{0, 2, 3, 1, 4};
    QTest::newRow("block down") << QList<int>{1, 2} << 1 << QList<int>{0, 3, 1, 2, 4};
    // Each chosen row moves one place by itself, 1 to 0 and 3 to 2, so the rows between them are
    // passed over and the gap stays.
    QTest::newRow("gaps kept up") << QList<int>{1, 3} << -1 << QList<int>{1, 0, 3, 2, 4};
    QTest::newRow("gaps kept down") << QList<int>{1, 3} << 1 << QList<int>{0, 2, 1, 4, 3};
    // Row 0 has nowhere to go and holds its place, while row 2 still moves to 1. A blocked row
    // does not stop the others.
    QTest::newRow("top row stays, the other closes up")
        << QList<int>{0, 2} << -1 << QList<int>{0, 2, 1, 3, 4};
    // The rows are given as 4, 1: the result does not depend on the list being sorted.
    QTest::newRow("bottom row stays, the other closes up")
        << QList<int>{4, 1} << 1 << QList<int>{0, 2, 1, 3, 4};
    QTest::newRow("two places") << QList<int>{3} << -2 << QList<int>{0, 3, 1, 2, 4};
    // The move is cut off at the edge: row 1 by -5 ends at row 0.
    QTest::newRow("further than the edge") << QList<int>{1} << -5 << QList<int>{1, 0, 2, 3, 4};
    QTest::newRow("nothing selected") << QList<int>{} << 1 << QList<int>{0, 1, 2, 3, 4};
}

void WizardItemModelTest::movedOrder()
{
    QFETCH(QList<int>, rows);
    QFETCH(int, delta);
    QFETCH(QList<int>, order);
    // MovedOrder is called on the class and works on row numbers alone, so the cases need no
    // items; 5 is the number of rows.
    QCOMPARE(Model::MovedOrder(5, rows, delta), order);
}

void WizardItemModelTest::movedRowsKeepTheirItemsAndSelection()
{
    QAbstractItemModelTester modelTester(m_model.get(),
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_items.push_back(MakeItem("/media/d/delta.mkv", 10));
    m_model->AppendItem(m_items.back().get());
    CWizardItemProxy inputs(*m_model, {Model::COLUMN_INPUT_FILE});
    QItemSelectionModel selection(&inputs);
    // The list must not be empty, because its last row becomes the current one. NoUpdate moves the
    // current index without changing the selection just made.
    const auto select = [&](const QList<int>& rows) {
        selection.clearSelection();
        for (const int row : rows)
            selection.select(inputs.index(row, 0), QItemSelectionModel::Select);
        selection.setCurrentIndex(inputs.index(rows.last(), 0), QItemSelectionModel::NoUpdate);
    };
    const auto selected = [&] {
        QList<int> rows;
        // selectedRows reports only rows selected in full. The proxy has a single column, so
        // selecting that one cell is enough.
        for (const QModelIndex& index : selection.selectedRows())
            rows.append(index.row());
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    QSignalSpy layouts(m_model.get(), &QAbstractItemModel::layoutChanged);

    // Beta, alpha, gamma, delta: the non-contiguous alpha and delta go up together
    select({1, 3});
    // The result lists where the moved rows are now, so a caller can use it for the next move.
    // Delta was the current row 3 and is followed to row 2.
    QCOMPARE(m_model->MoveRows({1, 3}, -1), QList<int>({0, 2}));
    QCOMPARE(Column(inputs, 0), QStringList({"alpha.avi", "Beta.flv", "delta.mkv", "gamma.mp4"}));
    QCOMPARE(selected(), QList<int>({0, 2}));
    QCOMPARE(selection.currentIndex().row(), 2);
    // Unlike sorting in the proxy, a move changes the model's own order, so from here on model
    // rows no longer match the indexes in m_items.
    QCOMPARE(m_model->GetItem(0), m_items[1].get());
    QCOMPARE(layouts.count(), 1);

    // dropped at the end, then before the first row
    select({0, 1});
    // The target is a gap counted before anything is taken out: 0 is above the first row and 4 is
    // below the last of four. Alpha and Beta leave the top, so they end at rows 2 and 3.
    QCOMPARE(m_model->MoveRowsTo({0, 1}, 4), QList<int>({2, 3}));
    QCOMPARE(Column(inputs, 0), QStringList({"delta.mkv", "gamma.mp4", "alpha.avi", "Beta.flv"}));
    QCOMPARE(selected(), QList<int>({2, 3}));
    QCOMPARE(m_model->MoveRowsTo({3}, 0), QList<int>({0}));
    QCOMPARE(Column(inputs, 0), QStringList({"Beta.flv", "delta.mkv", "gamma.mp4", "alpha.avi"}));
    // a drop in the middle of the rows it moves keeps them together there
    QCOMPARE(m_model->MoveRowsTo({0, 2}, 1), QList<int>({0, 1}));
    QCOMPARE(Column(inputs, 0), QStringList({"Beta.flv", "gamma.mp4", "delta.mkv", "alpha.avi"}));

    // only a whole permutation reorders
    m_model->Reorder({0, 0, 1, 2});
    m_model->Reorder({0, 1});
    QCOMPARE(Column(inputs, 0), QStringList({"Beta.flv", "gamma.mp4", "delta.mkv", "alpha.avi"}));

    // a draggable model lets rows be dragged and dropped between them, never onto one
    QVERIFY(!(m_model->flags(m_model->index(0, 0)) & Qt::ItemIsDragEnabled));
    m_model->SetRowsDraggable(true);
    QVERIFY(m_model->flags(m_model->index(0, 0)) & Qt::ItemIsDragEnabled);
    QVERIFY(!(m_model->flags(m_model->index(0, 0)) & Qt::ItemIsDropEnabled));
    // The invalid index stands for the space outside the rows. Accepting drops there and not on a
    // row is what makes a drop land between rows.
    QVERIFY(m_model->flags(QModelIndex()) & Qt::ItemIsDropEnabled);
    QCOMPARE(m_model->supportedDropActions(), Qt::MoveAction);
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(WizardItemModelTest)
#include "wizard_item_model_test.moc"
