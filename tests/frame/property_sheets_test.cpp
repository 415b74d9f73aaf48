// The sheet and page framework: the order of the page handlers, lazy page creation, the
// wizard buttons, OK and Cancel, the idle command update, page keys and command routing.
#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include "frame/accelerator_table.h"
#include "frame/cmd_ui.h"
#include "frame/command_ids.h"
#include "frame/idle_updater.h"
#include "frame/menu_resource.h"
#include "frame/property_page_ex2.h"
#include "frame/property_sheet2.h"
#include "frame/property_sheet_ex2.h"
#include "gui_test_util.h"

namespace {

// A page that writes every handler call into a shared log and answers as told.
class CLoggingPage : public CPropertyPageEx2
{
public:
    // The log is kept by reference and shared by the pages of a test, which makes the order of
    // calls across pages visible. It has to outlive them, so the tests declare it first.
    CLoggingPage(const QString& name, QStringList& log)
        : CPropertyPageEx2(name + " title", name + " subtitle"), m_name(name), m_log(log)
    {
        SetTitle(name);
    }

    int OnCreate() override
    {
        // Written before the failure is decided, so a refused creation still leaves an entry.
        m_log << m_name + ":create";
        if (m_failCreate)
            return -1;
        m_list = new QListWidget(this);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(m_list);
        return 0;
    }
    bool OnInitDialog() override
    {
        // the page has its place in the sheet before it looks at its controls
        m_sizeAtInit = m_list->size();
        m_log << m_name + ":init";
        return true;
    }
    bool OnSetActive() override
    {
        m_log << m_name + ":setactive";
        // The buttons belong to the sheet, not to the page, so they are set again at each
        // activation. GetWizard gives null in a tabbed sheet, which lets the same page class serve
        // both kinds of sheet.
        if (auto* wizard = GetWizard()) {
            wizard->SetWizardButtons(m_buttons);
            wizard->SetNextText(m_nextText);
        }
        return CPropertyPageEx2::OnSetActive();
    }
    bool OnKillActive() override
    {
        // Logged before the answer, so a refused departure shows up in the log too.
        m_log << m_name + ":killactive";
        return m_allowLeave;
    }
    bool OnApply() override
    {
        m_log << m_name + ":apply";
        return m_allowApply;
    }
    void OnCancel() override { m_log << m_name + ":cancel"; }
    // Not logged: the cancel test sees only the OnCancel notifications that follow an accepted
    // question.
    bool OnQueryCancel() override { return m_allowCancel; }
    // Covers three answers: 0 lets the sheet go on to the following page, -1 stays, and a target
    // set in m_nextTarget makes the page switch by itself.
    int OnWizardNext() override
    {
        m_log << m_name + ":next";
        if (m_nextTarget >= 0) {
            GetSheet()->SetActivePage(m_nextTarget);
            // The switch has already happened, so -1 keeps the sheet from moving a second time.
            return -1;
        }
        return m_nextResult;
    }
    int OnWizardBack() override
    {
        m_log << m_name + ":back";
        return m_backResult;
    }

    QString m_name;
    QStringList& m_log;
    QListWidget* m_list = nullptr;
    QSize m_sizeAtInit;
    // Read in OnSetActive, so a test has to set it before the page is activated.
    unsigned m_buttons = PSWIZB_BACK | PSWIZB_NEXT;
    QString m_nextText = "&Next >";
    bool m_failCreate = false;
    bool m_allowLeave = true;
    bool m_allowApply = true;
    bool m_allowCancel = true;
    int m_nextResult = 0;
    int m_backResult = 0;
    // -1 means no target, since 0 is a valid page index.
    int m_nextTarget = -1;
};

// A page with a command whose state follows m_bSelection, reached by an action and a key.
class CCommandPage : public CPropertyPageEx2
{
public:
    // Sets up the cases the update has to tell apart: Remove has a handler and an update handler,
    // Add Files has a handler only, and Crop gets neither.
    CCommandPage() : CPropertyPageEx2("Commands", "")
    {
        OnCommand(ID_INPUT_DELETE, [this] { ++m_deletes; });
        // The flag is read when an update runs. Changing m_bSelection alone leaves the action as
        // it was until then.
        OnUpdateCommandUI(ID_INPUT_DELETE, [this](CCmdUI& cmdUI) { cmdUI.Enable(m_bSelection); });
        OnCommand(ID_INPUT_ADD_FILES, [this] { ++m_adds; });
    }

    int OnCreate() override
    {
        m_list = new QListWidget(this);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(m_list);
        m_delete = CreateCommandAction(ID_INPUT_DELETE, "Remove", this);
        m_add = CreateCommandAction(ID_INPUT_ADD_FILES, "Add Files", this);
        m_crop = CreateCommandAction(ID_INPUT_CROP, "Crop", this); // nobody handles it
        // Binds the keys of the input table to this page, so that Delete and Insert reach the
        // handlers registered in the constructor.
        CAcceleratorTable::Install(CAcceleratorTable::kInputTable, this, this);
        return 0;
    }

    void OnIdleUpdateCmdUI(bool disableIfNoHandler) override
    {
        // Counted so that a test can wait for the first update, and later prove that none arrived.
        ++m_idleUpdates;
        UpdateActions({m_delete, m_add, m_crop}, disableIfNoHandler);
    }

    QListWidget* m_list = nullptr;
    QAction* m_delete = nullptr;
    QAction* m_add = nullptr;
    QAction* m_crop = nullptr;
    bool m_bSelection = false;
    int m_deletes = 0;
    int m_adds = 0;
    int m_idleUpdates = 0;
};

// A sheet that handles one wizard command itself, to see routing from a page reach it.
class CRoutingSheet : public CPropertySheetEx2
{
public:
    CRoutingSheet()
    {
        // CCommandPage has no handler for this id, so a rise of m_abouts means the command
        // travelled from the page to the sheet.
        OnCommand(ID_WIZARD_ABOUT, [this] { ++m_abouts; });
    }
    int m_abouts = 0;
};

} // namespace

// Each slot builds its own sheet and pages, mostly on the stack, so nothing carries over between
// tests. The pages are declared after their sheet and are destroyed before it; a stack widget must
// be gone before a parent that would delete its children.
class PropertySheetTest : public QObject
{
    Q_OBJECT

private slots:
    void wizardRunsThePageHandlersInOrderAndCreatesPagesLazily();
    void wizardButtonsFollowTheActivePage();
    void refusalsKeepTheCurrentPage();
    void pageThatCannotBeCreatedIsNotShown();
    void cancelAsksTheActivePageThenTellsEveryCreatedPage();
    void endDialogGivesItsResultToDoModal();
    void tabbedSheetAppliesCreatedPagesAndCanBeRefused();
    void tabChangeRefusedByThePageSwitchesBack();
    void idleUpdateEnablesAndDisablesActions();
    void idleUpdatesAreCoalesced();
    void pageKeysRunOnlyEnabledCommands();
    void popupItemsRouteFromPageToSheet();
};

void PropertySheetTest::wizardRunsThePageHandlersInOrderAndCreatesPagesLazily()
{
    QStringList log;
    CPropertySheetEx2 sheet;
    CLoggingPage first("one", log), second("two", log), third("three", log);
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    sheet.AddPage(&third);
    // Sized before it is shown, because the first page is built during show and records its list's
    // width in OnInitDialog. With 600 pixels for the sheet, a width above 400 proves the page was
    // laid out before that handler ran.
    sheet.resize(600, 400);
    sheet.show();

    // The log has been filling since before AddPage, so this also shows that adding a page builds
    // nothing.
    QCOMPARE(log, QStringList({"one:create", "one:init", "one:setactive"}));
    QVERIFY(!second.IsCreated());
    QVERIFY(!third.IsCreated());
    QVERIFY(first.m_sizeAtInit.width() > 400);

    log.clear();
    QTest::mouseClick(sheet.GetButton(ID_WIZNEXT), Qt::LeftButton);
    // The page being left is asked twice, by OnWizardNext and then OnKillActive, before the new
    // page is built.
    QCOMPARE(log, QStringList(
                      {"one:next", "one:killactive", "two:create", "two:init", "two:setactive"}));
    QCOMPARE(sheet.GetActivePage(), &second);
    QVERIFY(second.isVisible() && !first.isVisible());
    QVERIFY(!third.IsCreated());

    // a second visit does not build the page again
    log.clear();
    QTest::mouseClick(sheet.GetButton(ID_WIZBACK), Qt::LeftButton);
    QTest::mouseClick(sheet.GetButton(ID_WIZNEXT), Qt::LeftButton);
    // Neither create nor init appears: a page that was built once only gets its activation again.
    QCOMPARE(log, QStringList({"two:back", "two:killactive", "one:setactive", "one:next",
                               "one:killactive", "two:setactive"}));

    // a page that chooses the target itself
    second.m_nextTarget = 0;
    log.clear();
    QTest::mouseClick(sheet.GetButton(ID_WIZNEXT), Qt::LeftButton);
    // Next on the second page jumps to index 0 through SetActivePage. If the sheet ignored the -1
    // and advanced as well, the active index or the state of the third page would give it away.
    QCOMPARE(sheet.GetActiveIndex(), 0);
    QVERIFY(!third.IsCreated());
}

void PropertySheetTest::wizardButtonsFollowTheActivePage()
{
    QStringList log;
    CPropertySheetEx2 sheet;
    CLoggingPage first("one", log), second("two", log);
    // Must come before show, which activates the first page and so hands these values to the
    // sheet.
    first.m_buttons = PSWIZB_NEXT;
    first.m_nextText = "&Next >";
    second.m_buttons = PSWIZB_BACK | PSWIZB_FINISH;
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    sheet.show();

    QPushButton* back = sheet.GetButton(ID_WIZBACK);
    QPushButton* next = sheet.GetButton(ID_WIZNEXT);
    QPushButton* finish = sheet.GetButton(ID_WIZFINISH);
    QVERIFY(!back->isEnabled());
    // isVisible is true only while the parents are visible too, so these checks need the sheet to
    // be shown.
    QVERIFY(next->isEnabled() && next->isVisible() && !finish->isVisible());
    QCOMPARE(next->text(), QString("&Next >"));

    // a disabled Back does nothing, even when its click arrives
    back->click();
    QCOMPARE(sheet.GetActiveIndex(), 0);

    next->click();
    QVERIFY(back->isEnabled());
    // Finish takes the place of Next when the page asks for PSWIZB_FINISH, and becomes the default
    // button that Enter presses.
    QVERIFY(!next->isVisible() && finish->isVisible() && finish->isEnabled());
    QVERIFY(finish->isDefault());
}

void PropertySheetTest::refusalsKeepTheCurrentPage()
{
    QStringList log;
    CPropertySheetEx2 sheet;
    CLoggingPage first("one", log), second("two", log);
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    sheet.show();

    first.m_nextResult = -1; // OnWizardNext stays
    sheet.GetButton(ID_WIZNEXT)->click();
    QCOMPARE(sheet.GetActivePage(), &first);

    first.m_nextResult = 0;
    first.m_allowLeave = false; // OnKillActive refuses
    sheet.GetButton(ID_WIZNEXT)->click();
    QCOMPARE(sheet.GetActivePage(), &first);
    // A direct switch goes through OnKillActive as well, and reports the refusal by returning
    // false.
    QVERIFY(!sheet.SetActivePage(1));
    QVERIFY(first.isVisible());

    // the last page has no page after it
    first.m_allowLeave = true;
    sheet.GetButton(ID_WIZNEXT)->click();
    QCOMPARE(sheet.GetActivePage(), &second);
    // The handler returns 0 here, which asks to go on, yet the sheet stays because index 1 is the
    // last one.
    sheet.GetButton(ID_WIZNEXT)->click();
    QCOMPARE(sheet.GetActivePage(), &second);
}

void PropertySheetTest::pageThatCannotBeCreatedIsNotShown()
{
    QStringList log;
    CPropertySheetEx2 sheet;
    CLoggingPage first("one", log), broken("broken", log);
    broken.m_failCreate = true;
    sheet.AddPage(&first);
    sheet.AddPage(&broken);
    sheet.show();

    log.clear();
    // OnCreate of the second page returns -1. The sheet then has to keep the old page both active
    // and visible, not just report the failure.
    sheet.GetButton(ID_WIZNEXT)->click();
    QCOMPARE(sheet.GetActivePage(), &first);
    QVERIFY(!broken.IsCreated());
    QVERIFY(first.isVisible());
}

void PropertySheetTest::cancelAsksTheActivePageThenTellsEveryCreatedPage()
{
    QStringList log;
    CPropertySheetEx2 sheet;
    CLoggingPage first("one", log), second("two", log), third("three", log);
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    sheet.AddPage(&third);
    sheet.show();
    // Moves on once, so two pages have been created and the third has not. The final log depends
    // on this.
    sheet.GetButton(ID_WIZNEXT)->click();

    second.m_allowCancel = false;
    sheet.GetButton(IDCANCEL)->click();
    // OnQueryCancel of the active page returned false, so the sheet must remain open.
    QVERIFY(sheet.isVisible());

    second.m_allowCancel = true;
    log.clear();
    // Escape has to take the same path as the Cancel button, including the question to the active
    // page.
    QTest::keyClick(&sheet, Qt::Key_Escape);
    QVERIFY(!sheet.isVisible());
    QCOMPARE(sheet.result(), int(IDCANCEL));
    // The first page is told although it is no longer active; the third is left out because it was
    // never created.
    QCOMPARE(log, QStringList({"one:cancel", "two:cancel"}));
}

void PropertySheetTest::endDialogGivesItsResultToDoModal()
{
    QStringList log;
    CPropertySheetEx2 sheet;
    CLoggingPage page("one", log);
    sheet.AddPage(&page);
    // Queued before DoModal blocks, and run by the event loop inside it. The captured reference
    // stays valid because DoModal returns before the sheet leaves scope.
    QTimer::singleShot(0, &sheet, [&] { sheet.EndDialog(ID_WIZFINISH); });
    QCOMPARE(sheet.DoModal(), int(ID_WIZFINISH));

    CPropertySheetEx2 empty;
    // A sheet without pages has nobody to ask, and reject still has to end it with IDCANCEL.
    QTimer::singleShot(0, &empty, [&] { empty.reject(); });
    QCOMPARE(empty.DoModal(), int(IDCANCEL));
}

void PropertySheetTest::tabbedSheetAppliesCreatedPagesAndCanBeRefused()
{
    QStringList log;
    CPropertySheet2 sheet("Options");
    CLoggingPage first("one", log), second("two", log), third("three", log);
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    sheet.AddPage(&third);
    // The start page is chosen before show, so the second page is the one built first.
    sheet.SetStartPage(1);
    // a page not built yet still sizes the sheet, and pages are built at that size
    third.SetTemplateSize(QSize(520, 330));
    sheet.show();
    // The list may lose up to 40 pixels each way to the surroundings of the page: 520 - 40 = 480
    // wide and 330 - 40 = 290 high. The size comes from the third page, which has not been built.
    QVERIFY(second.m_sizeAtInit.width() >= 480);
    QVERIFY(second.m_sizeAtInit.height() >= 290);
    QCOMPARE(sheet.GetActivePage(), &second);
    QCOMPARE(sheet.GetTabControl()->currentIndex(), 1);
    QCOMPARE(sheet.GetTabControl()->tabText(2), QString("three"));
    // Changing the tab directly stands in for the user's click; the sheet has to follow the tab
    // control.
    sheet.GetTabControl()->setCurrentIndex(0);
    QCOMPARE(sheet.GetActivePage(), &first);

    // a page that refuses to apply keeps the sheet open and is shown
    second.m_allowApply = false;
    log.clear();
    sheet.GetButton(IDOK)->click();
    QVERIFY(sheet.isVisible());
    QCOMPARE(sheet.GetActivePage(), &second);

    second.m_allowApply = true;
    // The refused attempt wrote into the log as well, since OnApply logs before it answers.
    log.clear();
    // The second page is active because its refusal brought it to the front, so it is the one that
    // gets OnKillActive.
    sheet.GetButton(IDOK)->click();
    QVERIFY(!sheet.isVisible());
    QCOMPARE(sheet.result(), int(IDOK));
    // only pages that were shown apply, in page order; the third was never built
    QCOMPARE(log, QStringList({"two:killactive", "one:apply", "two:apply"}));
}

void PropertySheetTest::tabChangeRefusedByThePageSwitchesBack()
{
    QStringList log;
    CPropertySheet2 sheet;
    CLoggingPage first("one", log), second("two", log);
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    sheet.show();
    first.m_allowLeave = false;
    sheet.GetTabControl()->setCurrentIndex(1);
    QCOMPARE(sheet.GetActivePage(), &first);
    // The tab control changes its index before the page is asked, so a refusal has to set the
    // index back. Otherwise the marked tab and the visible page would disagree.
    QCOMPARE(sheet.GetTabControl()->currentIndex(), 0);
    QVERIFY(first.isVisible());
}

void PropertySheetTest::idleUpdateEnablesAndDisablesActions()
{
    CPropertySheetEx2 sheet;
    CCommandPage page;
    sheet.AddPage(&page);
    sheet.show();
    // The states are set by an update from the event loop, not by show itself, so the test waits
    // for the first one.
    QVERIFY(RunEventLoopUntil([&] { return page.m_idleUpdates > 0; }));
    QVERIFY(!page.m_delete->isEnabled()); // its handler says so
    QVERIFY(page.m_add->isEnabled());     // handled, no update handler
    QVERIFY(!page.m_crop->isEnabled());   // nobody handles it

    page.m_bSelection = true;
    QTest::mouseMove(page.m_list); // any event: the loop goes idle again afterwards
    QVERIFY(RunEventLoopUntil([&] { return page.m_delete->isEnabled(); }));

    page.m_bSelection = false;
    // A point other than that of the previous move, so that the pointer really travels and an
    // event arrives.
    QTest::mouseMove(page.m_list, QPoint(3, 3));
    QVERIFY(RunEventLoopUntil([&] { return !page.m_delete->isEnabled(); }));

    // a closed sheet is no longer updated: the loop has gone idle and updated since
    sheet.hide();
    const int updates = page.m_idleUpdates;
    // The global counter shows that an update round took place after the sheet was hidden. Without
    // waiting for it, the unchanged page counter would prove nothing.
    const int idleMoments = CIdleUpdater::Instance().GetUpdateCount();
    QTest::mouseMove(page.m_list, QPoint(4, 4));
    QVERIFY(
        RunEventLoopUntil([&] { return CIdleUpdater::Instance().GetUpdateCount() > idleMoments; }));
    QCOMPARE(page.m_idleUpdates, updates);
}

void PropertySheetTest::idleUpdatesAreCoalesced()
{
    CPropertySheetEx2 sheet;
    CCommandPage page;
    sheet.AddPage(&page);
    sheet.show();
    // Lets the updates caused by showing the window pass before counting starts.
    RunEventLoop(50);
    // with nothing happening the loop waits instead of updating over and over
    const int before = CIdleUpdater::Instance().GetUpdateCount();
    RunEventLoop(300);
    // A few stray events within the 300 ms are tolerated, so the limit is 5 and not 0. A loop that
    // updated without pause would exceed it at once.
    QVERIFY2(CIdleUpdater::Instance().GetUpdateCount() - before < 5,
             qPrintable(QString::number(CIdleUpdater::Instance().GetUpdateCount() - before)));
}

void PropertySheetTest::pageKeysRunOnlyEnabledCommands()
{
    CPropertySheetEx2 sheet;
    CCommandPage page;
    sheet.AddPage(&page);
    sheet.show();
    // Shortcuts work only in the active window, and the focused list makes the key start at a
    // child of the page.
    QVERIFY(QTest::qWaitForWindowActive(&sheet));
    page.m_list->setFocus();

    QTest::keyClick(page.m_list, Qt::Key_Delete);
    QCOMPARE(page.m_deletes, 0);
    page.m_bSelection = true;
    // Pressed right after the flag changes, without waiting for an idle update in between.
    QTest::keyClick(page.m_list, Qt::Key_Delete);
    QCOMPARE(page.m_deletes, 1);
    QTest::keyClick(page.m_list, Qt::Key_Insert);
    QCOMPARE(page.m_adds, 1);

    // the table's entries
    const auto table = CAcceleratorTable::Load(CAcceleratorTable::kOutputTable);
    QCOMPARE(table.size(), 6);
    // Checked by position: at(4) is the fifth of six entries, so inserting one before it breaks
    // these lines even if the keys are unchanged.
    QCOMPARE(table.at(4).key, QKeySequence(Qt::Key_F2));
    QCOMPARE(table.at(4).id, int(ID_OUTPUT_RENAME));
    QCOMPARE(table.at(5).key, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
}

void PropertySheetTest::popupItemsRouteFromPageToSheet()
{
    CRoutingSheet sheet;
    CCommandPage page;
    sheet.AddPage(&page);
    sheet.show();

    std::unique_ptr<QMenu> menu(CMenuResource::LoadPopup("_Step1_"));
    QVERIFY(menu);
    page.m_bSelection = false;
    // Updates the items without opening the menu, so the states can be read from the actions
    // directly.
    page.UpdatePopupMenu(*menu);
    QStringList enabled;
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator() && action->isEnabled())
            enabled << action->text();
    }
    // handled by the page (Add Files) or enabled by its handler; the rest is disabled
    QCOMPARE(enabled, QStringList({"&Add Files...\tInsert"}));

    // a command the page does not handle goes on to its sheet
    std::unique_ptr<QMenu> mainMenu(CMenuResource::LoadPopup("_Main_"));
    page.UpdatePopupMenu(*mainMenu);
    // Found by position, About last and Options first. The text check guards the first of these
    // assumptions.
    QAction* about = mainMenu->actions().last();
    QCOMPARE(about->text(), QString("&About..."));
    QVERIFY(about->isEnabled());
    QVERIFY(!mainMenu->actions().first()->isEnabled()); // Options: nobody here handles it
    // Run through the page, but counted by the sheet.
    QVERIFY(page.ExecuteCommand(ID_WIZARD_ABOUT));
    QCOMPARE(sheet.m_abouts, 1);

    // without automatic disabling, unhandled items stay as they are
    page.m_bAutoMenuEnable = false;
    // Loaded anew because the update above has already disabled items of the other menu, and they
    // would stay disabled.
    std::unique_ptr<QMenu> again(CMenuResource::LoadPopup("_Main_"));
    page.UpdatePopupMenu(*again);
    QVERIFY(again->actions().first()->isEnabled());
}

QTEST_MAIN(PropertySheetTest)
#include "property_sheets_test.moc"
