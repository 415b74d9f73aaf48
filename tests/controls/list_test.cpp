// Lists: sorting by header clicks with the owner's comparison, arrows, selection kept, check
// boxes, the column that takes the free width.
#include <QHeaderView>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

#include "controls/image_list.h"
#include "controls/item_list_view.h"
#include "controls/sort_list_ctrl.h"

namespace {

struct Row
{
    QString name;
    int length;
};

// The values make every sort order different: by name without case a, b, C; by length b (9), a
// (20), C (100). Comparing the lengths as text would put "100" first, and a case-sensitive name
// order would put C.flv first.
const Row kRows[] = {{"b.flv", 9}, {"C.flv", 100}, {"a.flv", 20}};

// Gets the item data of two rows, which must be indexes into kRows as Fill stores them. It applies
// the direction itself: for items 0 and 1 in column 1, 9 < 100 gives -1, and descending turns that
// into 1.
int CompareRows(quintptr item1, quintptr item2, const CSortListCtrl::SORTPARAM& sort)
{
    const Row& a = kRows[item1];
    const Row& b = kRows[item2];
    int result = 0;
    if (sort.column == 1)
        result = a.length < b.length ? -1 : (a.length > b.length ? 1 : 0);
    else
        result = QString::compare(a.name, b.name, Qt::CaseInsensitive);
    return sort.order == CSortListCtrl::SORT_DESCENDING ? -result : result;
}

QStringList Names(const CItemListCtrl& list)
{
    QStringList names;
    for (int row = 0; row < list.GetItemCount(); ++row)
        names << list.GetItemText(row, 0);
    return names;
}

void ClickHeader(CSortListCtrl& list, int column)
{
    QHeaderView* header = list.header();
    // The middle of the section in viewport coordinates, which is where the header takes its mouse
    // events. With Fill's widths of 120 and 60, column 1 is clicked at x = 120 + 30 = 150 when not
    // scrolled.
    const QPoint point(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                       header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, point);
}

} // namespace

class ListTest : public QObject
{
    Q_OBJECT

private:
    static void Fill(CSortListCtrl& list)
    {
        list.InsertColumn(0, "File", -1, Qt::AlignLeft, 120);
        list.InsertColumn(1, "Length", -1, Qt::AlignRight, 60);
        for (int i = 0; i < 3; ++i) {
            const int row = list.InsertItem(-1, kRows[i].name);
            list.SetItemText(row, 1, QString::number(kRows[i].length));
            // The item data ties a row to its kRows entry, so the comparison still finds the right
            // values after rows have moved.
            list.SetItemData(row, quintptr(i));
        }
    }

private slots:
    void headerClicksSort()
    {
        CSortListCtrl list;
        list.resize(300, 200);
        Fill(list);
        list.SetCompareFunction(CompareRows);
        list.show();
        // The clicks are aimed at section positions, so the list has to be laid out on screen
        // first.
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.SelectItem(0, true, true); // "b.flv"

        ClickHeader(list, 0);
        QCOMPARE(Names(list), (QStringList{"a.flv", "b.flv", "C.flv"}));
        QCOMPARE(list.GetSortOrder(), int(CSortListCtrl::SORT_ASCENDING));
        QCOMPARE(list.GetHeaderImage(0), 0);
        // the selection follows its row
        QCOMPARE(list.GetSelectedRows(), QList<int>{1});

        // A second click on the same column reverses the order. The header image is 0 for
        // ascending, 1 for descending and -1 for a column that is not sorted by.
        ClickHeader(list, 0);
        QCOMPARE(Names(list), (QStringList{"C.flv", "b.flv", "a.flv"}));
        QCOMPARE(list.GetHeaderImage(0), 1);

        // another column keeps the direction; lengths compare as numbers
        ClickHeader(list, 1);
        QCOMPARE(list.GetSortColumn(), 1);
        QCOMPARE(list.GetSortOrder(), int(CSortListCtrl::SORT_DESCENDING));
        QCOMPARE(Names(list), (QStringList{"C.flv", "a.flv", "b.flv"}));
        QCOMPARE(list.GetHeaderImage(0), -1);
        QCOMPARE(list.GetHeaderImage(1), 1);
        ClickHeader(list, 1);
        QCOMPARE(Names(list), (QStringList{"b.flv", "a.flv", "C.flv"}));
        QCOMPARE(list.GetHeaderImage(1), 0);
    }

    void rowsAddedLaterStayAtTheEnd()
    {
        CSortListCtrl list;
        Fill(list);
        list.SetCompareFunction(CompareRows);
        list.OnHeaderItemClick(0);
        const int row = list.InsertItem(-1, "a.flv");
        // Index 2 makes the new row compare equal to the first "a.flv", so the next sort puts the
        // two side by side.
        list.SetItemData(row, 2);
        QCOMPARE(Names(list), (QStringList{"a.flv", "b.flv", "C.flv", "a.flv"}));
        list.OnHeaderItemClick(0); // descending now, sorted again
        QCOMPARE(Names(list), (QStringList{"C.flv", "b.flv", "a.flv", "a.flv"}));
    }

    void withoutComparisonOnlyTheArrowMoves()
    {
        CSortListCtrl list;
        Fill(list);
        list.OnHeaderItemClick(1);
        // The arrow shows ascending although the rows keep the order they were inserted in.
        QCOMPARE(list.GetHeaderImage(1), 0);
        QCOMPARE(Names(list), (QStringList{"b.flv", "C.flv", "a.flv"}));
    }

    void selectionHelpersAndCheckBoxes()
    {
        CSortListCtrl list;
        Fill(list);
        CImageList boxes;
        boxes.Add(QPixmap(16, 16));
        boxes.Add(QPixmap(16, 16));
        list.SetImageList(&boxes, CItemListCtrl::LVSIL_STATE);
        list.SetCheckBoxes(true);

        list.SelectItem(2, true, true);
        // With false as the last argument the row joins the selection, so row 2 stays selected.
        list.SelectItem(0, true, false);
        QCOMPARE(list.GetSelectedRows(), (QList<int>{0, 2}));
        QCOMPARE(list.GetFirstSelected(), 0);
        list.SelectItem(0, false, false);
        QCOMPARE(list.GetFirstSelected(), 2);
        list.SelectAll(false);
        QCOMPARE(list.GetFirstSelected(), -1);
        // Looks for the item data, not the row number; the two agree here because Fill gives row i
        // the data i and nothing was sorted.
        QCOMPARE(list.FindItemByData(1), 1);

        list.CheckAll(true);
        QVERIFY(list.GetCheck(0) && list.GetCheck(1) && list.GetCheck(2));
        // Created after CheckAll, so the count covers only the Space key, which unchecks the
        // current row.
        QSignalSpy toggled(&list, &CItemListCtrl::ItemCheckChanged);
        list.setCurrentItem(list.topLevelItem(1));
        QTest::keyClick(&list, Qt::Key_Space);
        QCOMPARE(toggled.count(), 1);
        QVERIFY(!list.GetCheck(1));
        // An unchecked row has state image 1, as CheckAll(false) confirms below.
        QCOMPARE(list.GetItemStateImage(1), 1);
        list.CheckAll(false);
        QCOMPARE(list.GetItemStateImage(0), 1);
    }

    void columnsAndMissingRows()
    {
        CItemListCtrl list;
        QCOMPARE(list.InsertColumn(0, "Input"), 0);
        QCOMPARE(list.InsertColumn(5, "State"), 1); // past the end: appended
        // Inserting at 1 pushes "State" from index 1 to 2.
        QCOMPARE(list.InsertColumn(1, "Output", -1, -1, 90), 1);
        QCOMPARE(list.headerItem()->text(1), QString("Output"));
        QCOMPARE(list.headerItem()->text(2), QString("State"));
        QCOMPARE(list.columnWidth(1), 90);
        list.SetColumnText(2, "Result");
        QCOMPARE(list.headerItem()->text(2), QString("Result"));
        QCOMPARE(list.GetItemText(4, 0), QString());
        QCOMPARE(list.GetItemData(-1), quintptr(0));
        QVERIFY(!list.DeleteItem(0));
    }

    // The name column grows with the list and with room another column gives up, and never
    // gets narrower than it was set.
    void stretchColumnTakesTheFreeWidth()
    {
        QStandardItemModel model(2, 3);
        CItemListView list;
        list.setModel(&model);
        // Set before the column becomes the stretching one: 200 is the width it must not fall
        // below.
        list.setColumnWidth(0, 200);
        list.setColumnWidth(1, 80);
        list.setColumnWidth(2, 150);
        list.SetStretchColumn(0);
        list.resize(800, 300);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // What the two other columns leave over: a viewport 798 wide would give 798 - 80 - 150 =
        // 568.
        const int free = list.viewport()->width() - 80 - 150;
        QCOMPARE(list.columnWidth(0), free);
        QCOMPARE(list.columnWidth(2), 150); // the last column no longer stretches
        list.setColumnWidth(2, 100);
        // Column 2 went from 150 to 100, and the 50 it gave up go to column 0.
        QCOMPARE(list.columnWidth(0), free + 50);
        list.resize(300, 300);
        // At most 300 - 80 - 100 = 120 would be left, which is under the 200 set at the start, so
        // the column stops at 200.
        QTRY_COMPARE(list.columnWidth(0), 200);
    }
};

QTEST_MAIN(ListTest)
#include "list_test.moc"
