// Step 4 over outputs made beforehand: the rows and counts, rename (in place and refused),
// delete to the trash, copy and move with the replace question, the output properties,
// and playlists saved and read back as input.
#include <type_traits>

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolBar>
#include <QTreeWidget>

#include "controls/item_list_view.h"
#include "core/input_list.h"
#include "core/playlist.h"
#include "gui_test_util.h"
#include "item_ui/output_sheet.h"
#include "player/player_wnd.h"
#include "steps_test_support.h"
#include "wizard/file_transfer.h"

// A page is built on the wizard's session, never without one.
static_assert(!std::is_constructible_v<CConvertStep2, CAppSettings*, CMediaCatalog*>);
static_assert(
    std::is_constructible_v<CConvertStep2, CWizardSession&, CAppSettings*, CMediaCatalog*>);
static_assert(!std::is_constructible_v<CConvertStep3, CAppSettings*, CEncoderEngine*>);
static_assert(
    std::is_constructible_v<CConvertStep3, CWizardSession&, CAppSettings*, CEncoderEngine*>);
static_assert(
    !std::is_constructible_v<CConvertStep4, CAppSettings*, CEncoderEngine*, CPlayerEngine*>);
static_assert(std::is_constructible_v<CConvertStep4, CWizardSession&, CAppSettings*,
                                      CEncoderEngine*, CPlayerEngine*>);

namespace {

bool MakeOutput(const QString& path)
{
    return morvane::test::GenerateMedia(
        path.toStdString(),
        {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=1", "-c:v", "mpeg4"});
}

QAction* ToolBarAction(const CConvertStep4* step, int id)
{
    for (QAction* action : step->GetToolBar()->actions()) {
        if (CCommandTarget::GetCommandId(action) == id)
            return action;
    }
    return nullptr;
}

void AnswerNextQuestion(QMessageBox::StandardButton button, QString* text = nullptr)
{
    WhenModalOpens([button, text](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (text)
                *text = box->text();
            QTest::mouseClick(box->button(button), Qt::LeftButton);
        }
    });
}

} // namespace

class ConvertStep4Test : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void rowsShowTheOutputsAndCounts();
    void renameInPlace();
    void deleteMovesToTheTrash();
    void copyAndMove();
    void propertiesShowTheOutput();
    void playlistsAreSavedAndReadBack();

private:
    // The page's keys work in the active window only; a closed message box leaves none
    // active on this platform.
    bool Activate()
    {
        m_wizard->activateWindow();
        return QTest::qWaitForWindowActive(m_wizard.get());
    }
    bool AddResult(std::vector<CConvertItem>& results, const QString& name, int state);

    CStepsEnvironment m_env;
    std::unique_ptr<CConvertWizard> m_wizard;
    CTestInputStep* m_input = nullptr;
    CConvertStep4* m_step = nullptr;
    QList<CConvertItem*> m_outputs; // the page's rows as it showed them first
    QString m_folder;
    int m_nCase = 0;
};

void ConvertStep4Test::initTestCase()
{
    QVERIFY(m_env.Load());
}

bool ConvertStep4Test::AddResult(std::vector<CConvertItem>& results, const QString& name, int state)
{
    CConvertItem item;
    item.inputPath = m_folder + "/input/" + name + ".flv";
    item.outputPath = m_folder + "/" + name + ".mp4";
    item.state = state;
    if (state == ITEMSTATE_DONE && !MakeOutput(item.outputPath))
        return false;
    results.push_back(item);
    return true;
}

// Four rows of a run: two converted, one failed, one skipped.
void ConvertStep4Test::init()
{
    m_folder = TempFolder("outputs-" + std::to_string(++m_nCase));
    m_wizard = MakeStepsWizard(m_input, &m_env.settings);
    std::vector<CConvertItem> results;
    QVERIFY(AddResult(results, "first", ITEMSTATE_DONE));
    QVERIFY(AddResult(results, "failed", ITEMSTATE_ERROR));
    results.back().errorText = "Cannot write: no space left on device";
    QVERIFY(AddResult(results, "second", ITEMSTATE_DONE));
    // its name was taken while it converted: the run's note says where it went
    results.back().errorText =
        "Saved as 'second.mp4': 'x.mp4' appeared during the conversion and was kept.";
    QVERIFY(AddResult(results, "skipped", ITEMSTATE_SKIPPED));
    m_wizard->GetSession().SetResults(results);
    m_wizard->SetStartPage(3);
    m_wizard->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_wizard.get()));
    QVERIFY(Activate());
    m_step = Step<CConvertStep4>(*m_wizard, 3);
    QVERIFY(m_step && m_step->IsCreated());
    m_outputs.clear();
    for (int row = 0; row < m_step->GetList()->GetItemCount(); ++row)
        m_outputs << m_step->GetRowItem(row);
}

void ConvertStep4Test::cleanup()
{
    m_wizard.reset();
}

void ConvertStep4Test::rowsShowTheOutputsAndCounts()
{
    CItemListView* list = m_step->GetList();
    QCOMPARE(list->GetItemCount(), 4);
    QCOMPARE(m_step->GetDoneCount(), 2);
    QCOMPARE(m_step->GetErrorCount(), 1);
    QCOMPARE(list->GetColumnText(0), QString("File (2/4)"));
    QCOMPARE(list->GetItemText(0, 0), QString("first.mp4"));
    QCOMPARE(list->GetItemText(0, 2), m_folder);
    QVERIFY(QRegularExpression(R"(^00:00:01\.\d{3}$)").match(list->GetItemText(0, 1)).hasMatch());
    // failed and skipped rows: no length or folder, drawn grey, marked by state
    QCOMPARE(list->GetItemText(1, 1), QString());
    QCOMPARE(list->GetItemText(1, 2), QString());
    QCOMPARE(list->GetItemData(1, 0, Qt::ForegroundRole).value<QBrush>().color(),
             m_step->palette().color(QPalette::Dark));
    QCOMPARE(list->GetItemData(3, 0, Qt::ForegroundRole).value<QBrush>().color(),
             m_step->palette().color(QPalette::Dark));
    QCOMPARE(m_step->GetRowStateImage(0), 3);
    QCOMPARE(m_step->GetRowStateImage(1), 4);
    QCOMPARE(m_step->GetRowStateImage(3), 0);
    // each row says how it ended, in the Result column; the rows without output also in
    // their tooltips
    QCOMPARE(list->GetColumnText(3), QString("Result"));
    QCOMPARE(list->GetItemText(0, 3), QString("OK"));
    QCOMPARE(
        list->GetItemText(2, 3),
        QString("Saved as 'second.mp4': 'x.mp4' appeared during the conversion and was kept."));
    QCOMPARE(list->GetItemText(1, 3), QString("Cannot write: no space left on device"));
    QCOMPARE(list->GetItemData(1, 0, Qt::ToolTipRole).toString(),
             QString("Cannot write: no space left on device"));
    QCOMPARE(list->GetItemText(3, 3), QString("Skipped: kept the existing file"));
    // a long reason keeps its start in the cell, its whole text in the cell's tooltip
    QCOMPARE(list->GetItemData(2, 3, Qt::ToolTipRole).toString(), list->GetItemText(2, 3));
    QCOMPARE(list->GetItemData(3, 2, Qt::ToolTipRole).toString(),
             QString("Skipped: kept the existing file"));
    // a converted row's tooltip is its whole path, as long names are cut in the middle
    QCOMPARE(list->GetItemData(0, 0, Qt::ToolTipRole).toString(), m_folder + "/first.mp4");
    QCOMPARE(list->textElideMode(), Qt::ElideMiddle);

    // the buttons: Save as Playlist with converted rows; the rest need a selection
    QVERIFY(RunIdleUpdate());
    QVERIFY(ToolBarAction(m_step, ID_OUTPUT_SAVE_PLAYLIST)->isEnabled());
    QVERIFY(!ToolBarAction(m_step, ID_OUTPUT_RENAME)->isEnabled());
    list->SelectItem(2, true, true);
    QVERIFY(RunIdleUpdate());
    for (const int id : {ID_OUTPUT_RENAME, ID_OUTPUT_DELETE, ID_ITEM_SETTINGS, ID_OUTPUT_COPY_TO,
                         ID_OUTPUT_MOVE_TO})
        QVERIFY(ToolBarAction(m_step, id)->isEnabled());
    QCOMPARE(m_step->GetPlayer()->GetItem(), m_outputs[2]);

    // sorting by name, descending on the second click
    list->OnHeaderItemClick(0);
    QCOMPARE(list->GetItemText(0, 0), QString("failed.mp4"));
    list->OnHeaderItemClick(0);
    QCOMPARE(list->GetItemText(0, 0), QString("skipped.mp4"));

    // Back and Restart
    QCOMPARE(m_wizard->GetButton(ID_WIZNEXT)->text(), QString("&Restart"));
    QTest::mouseClick(m_wizard->GetButton(ID_WIZNEXT), Qt::LeftButton);
    QCOMPARE(m_wizard->GetActiveIndex(), 0);
}

void ConvertStep4Test::renameInPlace()
{
    CItemListView* list = m_step->GetList();
    CConvertItem* first = m_outputs[0];
    const QString original = first->outputPath;

    // the same name in other letter case changes nothing
    QVERIFY(!m_step->RenameRow(0, "FIRST.MP4"));
    QCOMPARE(first->outputPath, original);
    QVERIFY(QFileInfo::exists(original));
    // an emptied label keeps the name without a message; a path is no name and says so
    QString shown;
    AnswerNextQuestion(QMessageBox::Ok, &shown);
    QVERIFY(!m_step->RenameRow(0, ""));
    QVERIFY(shown.isEmpty());
    QCOMPARE(first->outputPath, original);
    QVERIFY(!m_step->RenameRow(0, "../elsewhere.mp4"));
    QVERIFY(!shown.isEmpty());
    QVERIFY(QFileInfo::exists(original));
    // a failed row cannot be renamed
    QVERIFY(!m_step->RenameRow(1, "new.mp4"));

    // F2 selects the name without its extension; typing replaces it, Enter: the file takes
    // the name and keeps its extension
    QVERIFY(Activate());
    list->setFocus();
    list->SelectItem(0, true, true); // the current and selected row
    QTest::keyClick(list, Qt::Key_F2);
    auto* editor = list->findChild<QLineEdit*>();
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(editor->selectedText(), QString("first"));
    QTest::keyClicks(editor, "renamed");
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(first->outputPath, m_folder + "/renamed.mp4");
    QVERIFY(QFileInfo::exists(m_folder + "/renamed.mp4"));
    QVERIFY(!QFileInfo::exists(original));
    QCOMPARE(list->GetItemText(0, 0), QString("renamed.mp4"));

    // an existing file is never replaced: the old label stays, the message says why
    AnswerNextQuestion(QMessageBox::Ok, &shown);
    QVERIFY(!m_step->RenameRow(0, "second"));
    QVERIFY2(shown.contains("'second.mp4' already exists"), qPrintable(shown));
    QCOMPARE(list->GetItemText(0, 0), QString("renamed.mp4"));
    QVERIFY(QFileInfo::exists(m_folder + "/renamed.mp4"));

    // the name box of the properties renames the same way on OK; a refused name keeps the
    // sheet open
    list->SelectItem(0, true, true);
    QString refused;
    bool stayedOpen = false;
    WhenModalOpens([&](QWidget* modal) {
        auto* sheet = qobject_cast<COutputSheet*>(modal);
        QLineEdit* edit = sheet->GetPage().GetFileEdit();
        edit->setText("second");
        AnswerNextQuestion(QMessageBox::Ok, &refused);
        sheet->accept();
        stayedOpen = sheet->isVisible();
        edit->setText("from properties");
        sheet->accept();
    });
    m_step->OnProperties();
    QVERIFY(stayedOpen);
    QVERIFY2(refused.contains("already exists"), qPrintable(refused));
    QCOMPARE(first->outputPath, m_folder + "/from properties.mp4");
    QVERIFY(QFileInfo::exists(first->outputPath));
    QCOMPARE(list->GetItemText(0, 0), QString("from properties.mp4"));
}

void ConvertStep4Test::deleteMovesToTheTrash()
{
    CItemListView* list = m_step->GetList();
    const QString second = m_outputs[2]->outputPath;
    // a converted and a failed row: only the converted one goes
    list->SelectItem(1, true, true);
    list->SelectItem(2, true, false);
    list->setFocus();
    QVERIFY(RunIdleUpdate());
    QString question;
    AnswerNextQuestion(QMessageBox::Yes, &question);
    QTest::keyClick(list, Qt::Key_Delete);
    QVERIFY(question.contains("second.mp4") && question.contains("trash"));
    QVERIFY(!QFileInfo::exists(second));
    const QString trash = QString::fromStdString(morvane::test::TestRoot().string());
    QVERIFY(!QDir(trash).entryList({"*"}, QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    QCOMPARE(list->GetItemCount(), 3);
    QCOMPARE(list->GetItemText(1, 0), QString("failed.mp4"));
    QCOMPARE(list->GetColumnText(0), QString("File (1/3)"));

    // Shift+Delete: permanently, after its own question; "No" keeps the file
    QVERIFY(Activate());
    list->SelectItem(0, true, true);
    QVERIFY(RunIdleUpdate());
    AnswerNextQuestion(QMessageBox::No, &question);
    QTest::keyClick(list, Qt::Key_Delete, Qt::ShiftModifier);
    QVERIFY(question.contains("permanently"));
    QVERIFY(QFileInfo::exists(m_outputs[0]->outputPath));
    QCOMPARE(list->GetItemCount(), 3);
}

void ConvertStep4Test::copyAndMove()
{
    CItemListView* list = m_step->GetList();
    const QString target = m_folder + "/copies/deeper"; // made by the command
    list->SelectItem(0, true, true);
    list->SelectItem(1, true, false);
    list->SelectItem(2, true, false);
    m_step->TransferTo(target, false);
    QVERIFY(QFileInfo::exists(target + "/first.mp4"));
    QVERIFY(QFileInfo::exists(target + "/second.mp4"));
    QVERIFY(!QFileInfo::exists(target + "/failed.mp4"));
    QCOMPARE(list->GetItemCount(), 4);

    // into the same folder again: the question; "Skip All" keeps what is there
    QFile::resize(target + "/first.mp4", 10);
    QString asked;
    WhenModalOpens([&asked](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        asked = box->text();
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == "S&kip All")
                QTest::mouseClick(button, Qt::LeftButton);
        }
    });
    m_step->TransferTo(target, false);
    QVERIFY(asked.contains("first.mp4"));
    QCOMPARE(QFileInfo(target + "/first.mp4").size(), 10);

    // moving: the moved rows stay and show their new folder; the counts agree with the rows
    const QString moved = m_folder + "/moved";
    list->SelectItem(0, true, true);
    list->SelectItem(2, true, false);
    m_step->TransferTo(moved, true);
    QVERIFY(QFileInfo::exists(moved + "/first.mp4"));
    QVERIFY(!QFileInfo::exists(m_folder + "/first.mp4"));
    QCOMPARE(list->GetItemCount(), 4);
    QCOMPARE(list->GetColumnText(0), QString("File (2/4)"));
    QCOMPARE(m_outputs[0]->outputPath, moved + "/first.mp4");
    QCOMPARE(list->GetItemText(0, 2), moved);
    QCOMPARE(list->GetItemText(2, 2), moved);
    QCOMPARE(list->GetItemText(1, 0), QString("failed.mp4"));

    // copying onto itself never touches the file
    CFileTransfer self(CFileTransfer::MODE_COPY, nullptr);
    const QString kept = moved + "/first.mp4";
    const qint64 size = QFileInfo(kept).size();
    self.askReplace = [](const QString&) { return CFileTransfer::REPLACE; };
    self.Run({kept}, moved);
    QCOMPARE(QFileInfo(kept).size(), size);
}

void ConvertStep4Test::propertiesShowTheOutput()
{
    // the converted row, as probed by the step
    COutputSheet sheet(
        0, [this](int row) { return m_step->GetRowItem(row); }, m_step);
    QCOMPARE(sheet.windowTitle(), QString("first.mp4"));
    WhenModalOpens([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    sheet.DoModal();
    COutputPage1& page = sheet.GetPage();
    QCOMPARE(page.GetFileEdit()->text(), QString("first.mp4"));
    QVERIFY(page.GetFileEdit()->isReadOnly());
    QCOMPARE(page.GetFolderEdit()->text(), m_folder);
    QTreeWidget* info = page.GetInfoList();
    QVERIFY(info->topLevelItemCount() >= 5);
    QCOMPARE(info->topLevelItem(4)->text(1), QString("Video"));
    QVERIFY(info->topLevelItem(4)->font(0).bold());
    QVERIFY(!info->topLevelItem(3)->font(0).bold());

    // the failed row: its planned name and folder, the file rows only
    sheet.SetRow(1);
    QCOMPARE(sheet.windowTitle(), QString("failed.mp4"));
    QCOMPARE(page.GetFileEdit()->text(), QString("failed.mp4"));
    QCOMPARE(page.GetFolderEdit()->text(), m_folder);
    QCOMPARE(info->topLevelItemCount(), 4);
}

void ConvertStep4Test::playlistsAreSavedAndReadBack()
{
    QStringList expected;
    for (const CConvertItem* item : std::as_const(m_outputs))
        expected << item->outputPath;
    const struct
    {
        const char* name;
        bool plsFilter;
        const char* written; // empty: nothing is written
    } cases[] = {
        {"list", true, "list.pls"},
        {"list", false, "list.m3u"},
        {"named.PLS", false, "named.PLS"},
        {"list.txt", true, ""},
    };
    for (const auto& c : cases) {
        const QString path = m_folder + "/" + c.name;
        const bool saved = m_step->SavePlaylist(path, c.plsFilter);
        QCOMPARE(saved, *c.written != 0);
        if (!saved) {
            QVERIFY(!QFileInfo::exists(path));
            continue;
        }
        const QString written = m_folder + "/" + c.written;
        std::unique_ptr<CPlaylist> playlist = CreatePlaylist(written);
        QVERIFY(playlist && playlist->Load(written));
        QCOMPARE(playlist->entries, expected); // every row, whatever its state

        // read back as input, the outputs that exist come back
        CInputList input(m_env.Encoder());
        QCOMPARE(input.AddPath(written), 2);
        QCOMPARE(input.GetItem(1)->inputPath, m_outputs[2]->outputPath);
    }
}

QTEST_MAIN(ConvertStep4Test)
#include "convert_step4_test.moc"
