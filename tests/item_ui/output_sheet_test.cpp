// The output properties sheet over a list row: the caption is the output's file name, the
// page shows the planned name and folder even for a failed conversion, and closing the
// sheet, with OK or Cancel, changes nothing.
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include "core/convert_item.h"
#include "item_ui/output_sheet.h"

class OutputSheetTest : public QObject
{
    Q_OBJECT

private slots:
    void showsTheRowsOutputAndChangesNothing();
};

void OutputSheetTest::showsTheRowsOutputAndChangesNothing()
{
    CConvertItem failed;
    failed.outputPath = "/out/talk.avi";
    failed.state = ITEMSTATE_ERROR;
    CConvertItem other;
    other.outputPath = "/elsewhere/clip two.mp4";
    const auto rows = [&](int row) -> CConvertItem* {
        return row == 0 ? &failed : (row == 1 ? &other : nullptr);
    };

    for (const bool ok : {true, false}) {
        COutputSheet sheet(0, rows);
        QCOMPARE(sheet.windowTitle(), QString("talk.avi"));
        QCOMPARE(sheet.GetItem(), &failed);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        COutputPage1& page = sheet.GetPage();
        QVERIFY(page.IsCreated());
        QCOMPARE(page.GetFileEdit()->text(), QString("talk.avi"));
        QCOMPARE(page.GetFolderEdit()->text(), QString("/out"));
        // nothing probed: the four file rows, empty or zero, and no stream rows
        QTreeWidget* info = page.GetInfoList();
        QCOMPARE(info->topLevelItemCount(), 4);
        QCOMPARE(info->topLevelItem(0)->text(0), QString("File Size"));
        QVERIFY(info->isHeaderHidden());
        QCOMPARE(info->columnWidth(0), 160);

        // another row shows at once
        sheet.SetRow(1);
        QCOMPARE(sheet.windowTitle(), QString("clip two.mp4"));
        QCOMPARE(page.GetFolderEdit()->text(), QString("/elsewhere"));
        if (ok)
            sheet.accept();
        else
            sheet.reject();
        QCOMPARE(failed.outputPath, QString("/out/talk.avi"));
        QCOMPARE(other.outputPath, QString("/elsewhere/clip two.mp4"));
        QCOMPARE(failed.state, ITEMSTATE_ERROR);
    }
}

QTEST_MAIN(OutputSheetTest)
#include "output_sheet_test.moc"
