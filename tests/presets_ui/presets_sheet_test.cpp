// The preset manager on real widgets: where "Add" puts a preset and what it starts from, the
// bold default moving with its preset, favorites by check box with OK and Cancel, "Reset"
// against "Reset All", deleting several presets and where the default goes then; and the
// round trip through the store: a preset made in the manager is in Presets.xml after exit,
// is the default at the next start and is what morvane-cli lists.
#include <fstream>

#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "catalog/media_catalog.h"
#include "controls/item_list_ctrl.h"
#include "frame/command_ids.h"
#include "gui_test_util.h"
#include "presets_test_support.h"
#include "presets_ui/presets_page.h"
#include "presets_ui/presets_sheet.h"
#include "process.h"
#include "test_env.h"

class PresetsSheetTest : public QObject
{
    Q_OBJECT

private slots:
    void addPutsTheNewPresetAfterTheSelection();
    void theBoldDefaultMovesWithItsPreset();
    void favoritesByCheckBoxWithOkAndCancel();
    void resetAndResetAllWithCancel();
    void deletingSeveralAndTheDefault();
    void presetMadeInTheManagerOutlivesTheProgram();
    void exportAndImportByNameAndADamagedFile();

private:
    // Opens the sheet on the FLV format (the "Flash" page, first format).
    CPresetsPage* OpenOnFlv(CPresetsSheet& sheet)
    {
        sheet.SetStartPage(1);
        sheet.show();
        if (!QTest::qWaitForWindowExposed(&sheet))
            return nullptr;
        CPresetsPage* page = sheet.GetPresetsPage(1);
        page->SelectFormat(0);
        return page;
    }

    static QStringList Names(const CItemListCtrl* list)
    {
        QStringList names;
        for (int row = 0; row < list->GetItemCount(); ++row)
            names << list->GetItemText(row, 0);
        return names;
    }

    static QStringList Names(const CFileFormat* format)
    {
        QStringList names;
        for (const auto& preset : format->m_pPresets)
            names << preset->GetName();
        return names;
    }
};

void PresetsSheetTest::addPutsTheNewPresetAfterTheSelection()
{
    auto catalog = MakeFactoryCatalog();
    CFileFormat* flv = FindFormat(*catalog, "FLV");
    CPresetsSheet sheet(catalog.get());
    CPresetsPage* page = OpenOnFlv(sheet);
    QVERIFY(page);
    QCOMPARE(sheet.windowTitle(), QString("Presets"));
    CItemListCtrl* list = page->GetPresetList();
    QCOMPARE(list->GetItemCount(), 6);
    QCOMPARE(page->GetPendingDefault(), 2);
    QVERIFY(list->IsBoldRow(2));

    QString dialogName;
    PRESETINFO dialogValues{};
    int answer = IDOK;
    page->m_runPresetDialog = [&](CPreset& preset, QWidget*) {
        dialogName = preset.GetName();
        dialogValues = preset.m_info;
        return answer;
    };

    // after the selected preset, with its values
    list->SelectItem(3, true, true);
    QTest::mouseClick(page->GetButton("addButton"), Qt::LeftButton);
    QCOMPARE(dialogName, QString("New Preset"));
    QCOMPARE(dialogValues.nVideoBitRate, 700000); // "High Quality"
    QCOMPARE(list->GetItemText(4, 0), QString("New Preset"));
    QCOMPARE(list->GetSelectedRows(), QList<int>{4});
    QVERIFY(!list->GetCheck(4));
    QCOMPARE(page->GetPendingDefault(), 2);

    // nothing selected: the default's values, at the end
    list->SelectAll(false);
    QTest::mouseClick(page->GetButton("addButton"), Qt::LeftButton);
    QCOMPARE(dialogValues.nVideoBitRate, 400000); // "Medium Quality"
    QCOMPARE(list->GetItemCount(), 8);
    QCOMPARE(list->GetItemText(7, 0), QString("New Preset"));

    // a cancelled dialog adds nothing
    answer = IDCANCEL;
    QTest::mouseClick(page->GetButton("addButton"), Qt::LeftButton);
    QCOMPARE(list->GetItemCount(), 8);

    sheet.accept();
    QCOMPARE(flv->GetPresetCount(), 8);
    QCOMPARE(flv->GetPreset(4)->GetName(), QString("New Preset"));
    QCOMPARE(flv->m_nDefaultPreset, 2);
}

void PresetsSheetTest::theBoldDefaultMovesWithItsPreset()
{
    auto catalog = MakeFactoryCatalog();
    CFileFormat* flv = FindFormat(*catalog, "FLV");
    CPresetsSheet sheet(catalog.get());
    CPresetsPage* page = OpenOnFlv(sheet);
    QVERIFY(page);
    CItemListCtrl* list = page->GetPresetList();
    const QString defaultName = list->GetItemText(2, 0);

    // the default itself moves down, then its neighbour moves past it
    list->SelectItem(2, true, true);
    page->UpdateButtons();
    QTest::mouseClick(page->GetButton("moveDownButton"), Qt::LeftButton);
    QCOMPARE(list->GetItemText(3, 0), defaultName);
    QCOMPARE(page->GetPendingDefault(), 3);
    QVERIFY(list->IsBoldRow(3) && !list->IsBoldRow(2));
    QCOMPARE(list->GetSelectedRows(), QList<int>{3});

    list->SelectItem(4, true, true);
    page->UpdateButtons();
    QTest::mouseClick(page->GetButton("moveUpButton"), Qt::LeftButton);
    QCOMPARE(list->GetItemText(4, 0), defaultName);
    QCOMPARE(page->GetPendingDefault(), 4);

    // Move Up and Move Down stop at the ends
    list->SelectItem(0, true, true);
    page->UpdateButtons();
    QVERIFY(!page->GetButton("moveUpButton")->isEnabled());
    list->SelectItem(list->GetItemCount() - 1, true, true);
    page->UpdateButtons();
    QVERIFY(!page->GetButton("moveDownButton")->isEnabled());

    // "Default" makes another one bold
    list->SelectItem(1, true, true);
    QTest::mouseClick(page->GetButton("defaultButton"), Qt::LeftButton);
    QCOMPARE(page->GetPendingDefault(), 1);
    const QString newDefault = list->GetItemText(1, 0);
    sheet.accept();
    QCOMPARE(flv->GetPreset(flv->m_nDefaultPreset)->GetName(), newDefault);
    QCOMPARE(flv->GetPreset(4)->GetName(), defaultName);
}

void PresetsSheetTest::favoritesByCheckBoxWithOkAndCancel()
{
    for (const bool ok : {true, false}) {
        auto catalog = MakeFactoryCatalog();
        CFileFormat* flv = FindFormat(*catalog, "FLV");
        const size_t favorites = catalog->GetFavorites().size();
        CPresetsSheet sheet(catalog.get());
        CPresetsPage* page = OpenOnFlv(sheet);
        QVERIFY(page);
        CItemListCtrl* list = page->GetPresetList();
        QVERIFY(list->GetCheck(2));
        list->SelectItem(0, true, true);
        QTest::mouseClick(page->GetButton("favoriteButton"), Qt::LeftButton);
        QVERIFY(list->GetCheck(0));
        // Space on the current row ticks its box too
        list->SelectItem(5, true, true);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Space);
        QVERIFY(list->GetCheck(5));
        // another format shown in between keeps the ticks in its pending copies
        page->SelectFormat(1);
        page->SelectFormat(0);
        QVERIFY(list->GetCheck(0));
        if (ok)
            sheet.accept();
        else
            sheet.reject();
        QCOMPARE(flv->GetPreset(0)->IsFavorite(), ok);
        QCOMPARE(flv->GetPreset(5)->IsFavorite(), ok);
        QCOMPARE(catalog->GetFavorites().size(), favorites + (ok ? 2 : 0));
    }
}

void PresetsSheetTest::resetAndResetAllWithCancel()
{
    auto catalog = MakeFactoryCatalog();
    CFileFormat* flv = FindFormat(*catalog, "FLV");
    CFileFormat* mp3 = FindFormat(*catalog, "MP3");
    flv->GetPreset(0)->SetName("Mine");
    flv->m_pPresets.pop_back();
    flv->m_nDefaultPreset = 0;
    mp3->GetPreset(0)->SetName("Also mine");
    {
        CPresetsSheet sheet(catalog.get());
        CPresetsPage* page = OpenOnFlv(sheet);
        QVERIFY(page);
        QTest::mouseClick(page->GetButton("resetButton"), Qt::LeftButton);
        QCOMPARE(page->GetPresetList()->GetItemCount(), 6);
        QCOMPARE(page->GetPresetList()->GetItemText(0, 0), QString("Modem Quality"));
        QCOMPARE(page->GetPendingDefault(), 2);
        QCOMPARE(flv->GetPresetCount(), 5); // the catalog waits for OK
        sheet.reject();
        QCOMPARE(flv->GetPreset(0)->GetName(), QString("Mine"));
        QCOMPARE(flv->GetPresetCount(), 5);
        QCOMPARE(flv->m_nDefaultPreset, 0);
        QVERIFY(!sheet.IsCatalogReset());
    }
    {
        CPresetsSheet sheet(catalog.get());
        CPresetsPage* page = OpenOnFlv(sheet);
        QVERIFY(page);
        // "Reset All" asks first; No leaves everything
        WhenModalOpens([](QWidget* box) {
            auto* question = qobject_cast<QMessageBox*>(box);
            QVERIFY(question->text().contains("Your own presets will be lost"));
            question->button(QMessageBox::No)->click();
        });
        QTest::mouseClick(sheet.GetResetAllButton(), Qt::LeftButton);
        QCOMPARE(flv->GetPreset(0)->GetName(), QString("Mine"));
        WhenModalOpens([](QWidget* box) {
            qobject_cast<QMessageBox*>(box)->button(QMessageBox::Yes)->click();
        });
        QTest::mouseClick(sheet.GetResetAllButton(), Qt::LeftButton);
        // at once, and the page shows the formats again with nothing selected
        QCOMPARE(flv->GetPreset(0)->GetName(), QString("Modem Quality"));
        QCOMPARE(flv->m_nDefaultPreset, 2);
        QCOMPARE(mp3->GetPreset(0)->GetName() == "Also mine", false);
        QCOMPARE(page->GetFormatTree()->topLevelItemCount(), 2);
        QCOMPARE(page->GetPresetList()->GetItemCount(), 0);
        sheet.reject();
        QVERIFY(sheet.IsCatalogReset());
        QCOMPARE(flv->GetPresetCount(), 6);
    }
}

void PresetsSheetTest::deletingSeveralAndTheDefault()
{
    auto catalog = MakeFactoryCatalog();
    CFileFormat* flv = FindFormat(*catalog, "FLV");
    CPresetsSheet sheet(catalog.get());
    CPresetsPage* page = OpenOnFlv(sheet);
    QVERIFY(page);
    CItemListCtrl* list = page->GetPresetList();
    // two above the default go: the default keeps its preset
    list->SelectItem(0, true, true);
    list->SelectItem(1, true, false);
    list->SelectItem(4, true, false);
    page->UpdateButtons();
    QTest::mouseClick(page->GetButton("deleteButton"), Qt::LeftButton);
    QCOMPARE(Names(list), (QStringList{"Medium Quality", "High Quality", "DV Large"}));
    QCOMPARE(page->GetPendingDefault(), 0);
    QVERIFY(list->IsBoldRow(0));

    // the default itself goes: the first remaining one takes over
    list->SelectItem(0, true, true);
    QTest::mouseClick(page->GetButton("deleteButton"), Qt::LeftButton);
    QCOMPARE(page->GetPendingDefault(), 0);
    QCOMPARE(list->GetItemText(0, 0), QString("High Quality"));

    // all gone: no default
    list->SelectAll(true);
    QTest::mouseClick(page->GetButton("deleteButton"), Qt::LeftButton);
    QCOMPARE(list->GetItemCount(), 0);
    QCOMPARE(page->GetPendingDefault(), -1);
    page->UpdateButtons();
    QVERIFY(!page->GetButton("deleteButton")->isEnabled());
    QVERIFY(page->GetButton("addButton")->isEnabled());

    // the first preset added to the empty list is the default
    page->m_runPresetDialog = [](CPreset& preset, QWidget*) {
        preset.SetName("Only");
        return int(IDOK);
    };
    QTest::mouseClick(page->GetButton("addButton"), Qt::LeftButton);
    QCOMPARE(page->GetPendingDefault(), 0);
    sheet.accept();
    QCOMPARE(Names(flv), QStringList{"Only"});
    QCOMPARE(flv->m_nDefaultPreset, 0);
}

void PresetsSheetTest::presetMadeInTheManagerOutlivesTheProgram()
{
    const QString folder = CAppCatalog::GetStoreFolder();
    const QString storePath = folder + "/Presets.xml";
    QFile::remove(storePath);
    {
        CAppCatalog catalog;
        QVERIFY(catalog.Init(folder));
        CPresetsSheet sheet(&catalog);
        CPresetsPage* page = OpenOnFlv(sheet);
        QVERIFY(page);
        page->m_runPresetDialog = [](CPreset& preset, QWidget*) {
            preset.SetName("Night Walk 480p");
            preset.m_info.nWidth = 640;
            preset.m_info.nHeight = 480;
            return int(IDOK);
        };
        CItemListCtrl* list = page->GetPresetList();
        list->SelectItem(0, true, true);
        QTest::mouseClick(page->GetButton("addButton"), Qt::LeftButton);
        QCOMPARE(list->GetFirstSelected(), 1);
        QTest::mouseClick(page->GetButton("defaultButton"), Qt::LeftButton);
        sheet.accept();
        QCOMPARE(sheet.result(), int(IDOK));
    } // the catalog writes the store as the program does at exit
    QVERIFY(QFile::exists(storePath));
    {
        QFile store(storePath);
        QVERIFY(store.open(QIODevice::ReadOnly));
        QVERIFY(store.readAll().contains("Night Walk 480p"));
    }
    {
        CAppCatalog catalog;
        QVERIFY(catalog.Init(folder));
        CFileFormat* flv = FindFormat(catalog, "FLV");
        QCOMPARE(flv->GetPresetCount(), 7);
        QCOMPARE(flv->GetDefaultPreset()->GetName(), QString("Night Walk 480p"));
        QCOMPARE(flv->GetDefaultPreset()->m_info.nWidth, 640);
        catalog.SetReadOnly(true);
    }
    const std::string cli = (morvane::test::BinDir() / "morvane-cli").string();
    morvane::test::ProcessResult listed = morvane::test::RunProgram({cli, "--list-presets", "FLV"});
    QCOMPARE(listed.exitCode, 0);
    const QStringList lines = QString::fromStdString(listed.output).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 7);
    const QStringList fields = lines.at(1).split('\t');
    QCOMPARE(fields.value(3), QString("Night Walk 480p"));
    QCOMPARE(fields.value(5), QString("1")); // the default

    // a damaged store still falls back to the factory presets, here and in morvane-cli
    {
        std::ofstream damaged(storePath.toStdString(), std::ios::trunc);
        damaged << "<Presets Version=\"1.0.0\"><Factory Name=\"Zembrin Morvane\"><Gro";
    }
    {
        CAppCatalog catalog;
        QVERIFY(catalog.Init(folder));
        CFileFormat* flv = FindFormat(catalog, "FLV");
        QCOMPARE(flv->GetPresetCount(), 6);
        QCOMPARE(flv->GetDefaultPreset()->GetName(), QString("Medium Quality"));
        catalog.SetReadOnly(true);
    }
    listed = morvane::test::RunProgram({cli, "--list-presets", "FLV"});
    QCOMPARE(listed.exitCode, 0);
    QVERIFY(!QString::fromStdString(listed.output).contains("Night Walk"));
    QVERIFY(QString::fromStdString(listed.output).contains("Medium Quality"));
}

void PresetsSheetTest::exportAndImportByNameAndADamagedFile()
{
    auto catalog = MakeFactoryCatalog();
    CFileFormat* flv = FindFormat(*catalog, "FLV");
    CPresetsSheet sheet(catalog.get());
    CPresetsPage* page = OpenOnFlv(sheet);
    QVERIFY(page);
    CItemListCtrl* list = page->GetPresetList();
    const QStringList factory = Names(list);
    const QString path = QString::fromStdString(
        (morvane::test::MakeTempFolder("presets-exchange") / "flv.xml").string());
    page->m_choosePresetFile = [&path](bool, QWidget*) { return path; };
    QStringList told;
    bool failed = false;
    page->m_tell = [&](const QString& text, bool isFailure, QWidget*) {
        told << text;
        failed = isFailure;
    };
    QStringList asked;
    QList<int> answers;
    page->m_askReplace = [&](const CPreset& existing, QWidget*) {
        asked << existing.GetName();
        return answers.takeFirst();
    };

    // the two selected presets, with a box ticked on the page
    list->SelectItem(0, true, true);
    list->SelectItem(1, true, false);
    list->SetCheck(1, true);
    QTest::mouseClick(page->GetButton("exportButton"), Qt::LeftButton);
    QVERIFY2(!failed, qPrintable(told.join('|')));

    // the same names: a cancel at the second question changes nothing
    answers = {QMessageBox::Yes, QMessageBox::Cancel};
    QTest::mouseClick(page->GetButton("importButton"), Qt::LeftButton);
    QCOMPARE(asked, factory.mid(0, 2));
    QCOMPARE(Names(list), factory);
    QVERIFY(list->GetCheck(1));

    // "Yes to all" answers the rest; the file's favorite mark comes along
    list->SetCheck(1, false);
    asked.clear();
    answers = {QMessageBox::YesToAll};
    QTest::mouseClick(page->GetButton("importButton"), Qt::LeftButton);
    QCOMPARE(asked, QStringList{factory[0]});
    QCOMPARE(Names(list), factory);
    QVERIFY(list->GetCheck(1));
    QVERIFY2(told.last().contains("0 added, 2 replaced"), qPrintable(told.last()));

    // a damaged file: a message and no change
    QFile damaged(path);
    QVERIFY(damaged.resize(damaged.size() / 2));
    told.clear();
    QTest::mouseClick(page->GetButton("importButton"), Qt::LeftButton);
    QVERIFY(failed);
    QCOMPARE(told.size(), 1);
    QCOMPARE(Names(list), factory);

    // nothing reaches the catalog before OK
    sheet.reject();
    QVERIFY(!flv->GetPreset(1)->IsFavorite());
}

QTEST_MAIN(PresetsSheetTest)
#include "presets_sheet_test.moc"
