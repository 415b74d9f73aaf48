// The folder selection dialog and its folder tree on real widgets and real folders: the
// start folder expanded to, lazy listing on a worker (a huge folder while the window keeps
// answering, cancelling a slow listing), the expand buttons, the include box with its
// preset filters, the layout rules, OK's results and the context menu's folder actions.
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <unistd.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "controls/icon_combo_box.h"
#include "controls/tool_tip_ctrl_ex.h"
#include "gui_test_util.h"
#include "options/folder_actions.h"
#include "options/folder_dialog.h"
#include "options/folder_properties_dlg.h"
#include "options/folder_tree_ctrl.h"
#include "options/progress_shell_tree_ctrl.h"
#include "test_env.h"
#include "try_wait.h"

namespace {

QString MakeFolder(const QString& path)
{
    QDir().mkpath(path);
    return QDir::cleanPath(path);
}

void Touch(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
}

QTreeWidgetItem* FindItem(QTreeWidget* tree, const QString& path)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if (CShellTreeCtrl::GetItemPath(*it) == path)
            return *it;
    }
    return nullptr;
}

QStringList ChildNames(const QTreeWidgetItem* item)
{
    QStringList names;
    for (int index = 0; index < item->childCount(); ++index)
        names << item->child(index)->text(0);
    return names;
}

// Selects the folder in the tree and waits until it is.
bool SelectAndWait(CFolderTreeCtrl* tree, const QString& path)
{
    QSignalSpy done(tree, &CFolderTreeCtrl::SelectPathDone);
    if (!tree->SelectPath(path))
        return false;
    if (done.isEmpty() && !done.wait(morvane::test::ScaledTimeout(10000)))
        return false;
    return done.first().first().toBool();
}

// Expands the item and waits for its listing to end; true when it completed.
bool ExpandAndWait(CFolderTreeCtrl* tree, QTreeWidgetItem* item)
{
    QSignalSpy ended(tree, &CLoadingTreeCtrl::ExpansionEnded);
    item->setExpanded(true);
    if (!tree->IsLoading())
        return true;
    if (!ended.wait(morvane::test::ScaledTimeout(20000)))
        return false;
    return ended.first().at(1).toBool();
}

// Holds the listing worker at an entry until the test lets it go, so the test can look at
// the window while a listing is known to be in the middle of its folder. Armed, the hook
// stops at entry `at` (counted from arming); a gate never opened lets go after a minute, so a
// listing that ran on the UI thread fails the test instead of hanging it.
class ListingGate
{
public:
    explicit ListingGate(int at = 1) : m_at(at) {}
    ~ListingGate() { Open(); }

    std::function<void()> Hook()
    {
        return [state = m_state, at = m_at] {
            std::unique_lock lock(state->mutex);
            if (!state->armed)
                return;
            if (state->open) {
                ++state->entriesAfterOpening;
                return;
            }
            if (++state->entries < at)
                return;
            state->held = true;
            state->changed.notify_all();
            state->changed.wait_for(lock, morvane::test::ScaledTimeout(std::chrono::minutes(1)),
                                    [&] { return state->open; });
            state->held = false;
        };
    }
    void Arm()
    {
        std::lock_guard lock(m_state->mutex);
        m_state->armed = true;
    }
    void Open()
    {
        std::lock_guard lock(m_state->mutex);
        m_state->open = true;
        m_state->changed.notify_all();
    }
    // The worker waits at the gate now.
    bool IsHeld() const
    {
        std::lock_guard lock(m_state->mutex);
        return m_state->held;
    }
    // Entries the worker read after the gate opened.
    int EntriesAfterOpening() const
    {
        std::lock_guard lock(m_state->mutex);
        return m_state->entriesAfterOpening;
    }

private:
    struct State
    {
        std::mutex mutex;
        std::condition_variable changed;
        bool armed = false;
        bool open = false;
        bool held = false;
        int entries = 0;
        int entriesAfterOpening = 0;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
    int m_at;
};

} // namespace

class FolderDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void startFolderIsExpandedToAndSelected_data();
    void startFolderIsExpandedToAndSelected();
    void missingStartFolderSelectsNothing();
    void folderWithoutSubfoldersLosesItsButton();
    void hiddenFoldersAreLeftOutAndLinksShown();
    void okGivesTheChoice();
    void includeBoxAndPresetFilters();
    void layoutFollowsTheSize();
    void progressFillWidths();
    void hugeFolderExpandsWhileTheWindowAnswers();
    void slowListingCanBeCancelled();
    void contextMenuActsOnTheSelectedFolder();
    void folderActionsSayWhatFailed();

private:
    QString m_root;
};

void FolderDialogTest::initTestCase()
{
    // HOME is a fresh temporary folder (test support), so the tree's home item is ours
    m_root = MakeFolder(QDir::homePath() + "/tree");
}

void FolderDialogTest::cleanup()
{
    CFolderListing::SetEntryHook(nullptr);
    MORVANE_TRY_COMPARE(CLoadingTreeCtrl::GetRunningListings(), 0);
}

void FolderDialogTest::startFolderIsExpandedToAndSelected_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("top");
    QTest::newRow("five levels under home")
        << MakeFolder(m_root + "/one/two/three/four/five") << QDir::homePath();
    QTest::newRow("through the file system root, trailing slash")
        << MakeFolder(QDir::homePath() + "/../outside/one/3 three") + "/" << QString("/");
    QTest::newRow("home itself") << QDir::homePath() << QDir::homePath();
}

void FolderDialogTest::startFolderIsExpandedToAndSelected()
{
    QFETCH(QString, start);
    QFETCH(QString, top);
    CFolderDialog dialog;
    dialog.m_strStartFolder = start;
    QSignalSpy done(&dialog, &CFolderDialog::StartFolderDone);
    dialog.show();
    QTRY_VERIFY_WITH_TIMEOUT(dialog.IsStartFolderDone(), morvane::test::ScaledTimeout(10000));
    QCOMPARE(done.size(), 1);
    QCOMPARE(done.first().first().toBool(), true);

    const QString expected = QDir::cleanPath(start);
    CFolderTreeCtrl* tree = dialog.GetTree();
    QCOMPARE(tree->GetSelectedPath(), expected);
    // every folder on the way is expanded, starting at the top item that holds the path
    QTreeWidgetItem* item = tree->currentItem();
    QVERIFY(item);
    for (QTreeWidgetItem* parent = item->parent(); parent; parent = parent->parent())
        QVERIFY2(parent->isExpanded(), qPrintable(CShellTreeCtrl::GetItemPath(parent)));
    QTreeWidgetItem* topItem = item;
    while (topItem->parent())
        topItem = topItem->parent();
    QCOMPARE(CShellTreeCtrl::GetItemPath(topItem), top);

    dialog.accept();
    QCOMPARE(dialog.m_strFolder, expected);
}

void FolderDialogTest::missingStartFolderSelectsNothing()
{
    CFolderDialog dialog;
    dialog.m_strStartFolder = m_root + "/not here";
    dialog.show();
    QVERIFY(dialog.IsStartFolderDone());
    QVERIFY(dialog.GetTree()->topLevelItemCount() >= 2);
    QCOMPARE(dialog.GetTree()->GetSelectedPath(), QString());
    // OK is not refused without a folder
    QTest::mouseClick(dialog.GetOkButton(), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.m_strFolder, QString());

    // a path part that matches no child ends the walk; the folders on the way stay open
    CFolderTreeCtrl tree;
    tree.FillRoot();
    const QString parent = MakeFolder(m_root + "/walk/stops");
    QVERIFY(!SelectAndWait(&tree, parent + "/gone/deeper"));
    QTreeWidgetItem* stopped = FindItem(&tree, parent);
    QVERIFY(stopped);
    QVERIFY(stopped->parent()->isExpanded());
    QCOMPARE(tree.GetSelectedPath(), QString());
}

void FolderDialogTest::folderWithoutSubfoldersLosesItsButton()
{
    const QString empty = MakeFolder(m_root + "/leaf/files only");
    Touch(empty + "/a.flv");
    Touch(empty + "/b.flv");
    CFolderTreeCtrl tree;
    tree.FillRoot();
    tree.show();
    QVERIFY(SelectAndWait(&tree, empty));
    QTreeWidgetItem* item = tree.currentItem();
    QCOMPARE(item->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);

    const int listings = tree.GetListingsStarted();
    QVERIFY(ExpandAndWait(&tree, item));
    QCOMPARE(tree.GetListingsStarted(), listings + 1);
    QCOMPARE(item->childCount(), 0);
    QCOMPARE(item->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);
    QVERIFY(!item->isExpanded());

    // a second expansion shows no placeholder and lists nothing
    item->setExpanded(true);
    QVERIFY(!tree.IsLoading());
    QCOMPARE(item->childCount(), 0);
    QCOMPARE(tree.GetListingsStarted(), listings + 1);

    // a folder that cannot be listed (here: gone since it was shown) gets no children and
    // no message
    const QString gone = MakeFolder(m_root + "/leaf/gone");
    QVERIFY(SelectAndWait(&tree, gone));
    QTreeWidgetItem* goneItem = tree.currentItem();
    QVERIFY(QDir(gone).removeRecursively());
    QVERIFY(ExpandAndWait(&tree, goneItem));
    QCOMPARE(goneItem->childCount(), 0);
    QCOMPARE(goneItem->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);
    QVERIFY(!QApplication::activeModalWidget());

    // a folder with folders is filled once, sorted as a file manager sorts
    const QString parent = MakeFolder(m_root + "/sorted");
    for (const char* name : {"b", "A", "c10", "c9", "C2"})
        MakeFolder(parent + "/" + name);
    // made after its parent was listed: still reached
    QVERIFY(SelectAndWait(&tree, parent));
    QTreeWidgetItem* sorted = tree.currentItem();
    QVERIFY(ExpandAndWait(&tree, sorted));
    QCOMPARE(ChildNames(sorted), (QStringList{"A", "b", "C2", "c9", "c10"}));
    sorted->setExpanded(false);
    sorted->setExpanded(true);
    QVERIFY(!tree.IsLoading());
    QCOMPARE(tree.GetListingsStarted(), listings + 3);
}

void FolderDialogTest::hiddenFoldersAreLeftOutAndLinksShown()
{
    const QString parent = MakeFolder(m_root + "/mixed");
    MakeFolder(parent + "/.hidden/inside");
    MakeFolder(parent + "/shown");
    Touch(parent + "/file.flv");
    // a link back to its own parent: listing it is one level, never a loop
    QVERIFY(QFile::link(parent, parent + "/loop"));
    QVERIFY(QFile::link(parent + "/missing", parent + "/broken"));

    CFolderTreeCtrl tree;
    tree.FillRoot();
    QVERIFY(SelectAndWait(&tree, parent));
    QTreeWidgetItem* item = tree.currentItem();
    QVERIFY(ExpandAndWait(&tree, item));
    QCOMPARE(ChildNames(item), (QStringList{"loop", "shown"}));
    QTreeWidgetItem* loop = item->child(0);
    QVERIFY(ExpandAndWait(&tree, loop));
    QCOMPARE(ChildNames(loop), (QStringList{"loop", "shown"}));
    QCOMPARE(CShellTreeCtrl::GetItemPath(loop->child(0)), parent + "/loop/loop");

    // a start folder inside a hidden one is still reached
    QVERIFY(SelectAndWait(&tree, parent + "/.hidden/inside"));
    QCOMPARE(tree.GetSelectedPath(), parent + "/.hidden/inside");
}

void FolderDialogTest::okGivesTheChoice()
{
    struct Case
    {
        QString typed;
        bool subfolders;
        QString filter;
    };
    const QString start = MakeFolder(m_root + "/ok");
    for (const Case& test : {Case{"", true, "*"}, Case{"*.flv;*.avi", false, "*.flv;*.avi"}}) {
        CFolderDialog dialog;
        dialog.m_strStartFolder = start;
        dialog.m_strFilterList = "*.*|*.flv";
        dialog.m_bSubfolders = !test.subfolders;
        dialog.show();
        MORVANE_TRY_VERIFY(dialog.IsStartFolderDone());
        QCOMPARE(dialog.GetSubfoldersBox()->isChecked(), !test.subfolders);
        dialog.GetIncludeBox()->setEditText(test.typed);
        dialog.GetSubfoldersBox()->setChecked(test.subfolders);
        QTest::mouseClick(dialog.GetOkButton(), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.m_strFilter, test.filter);
        QCOMPARE(dialog.m_bSubfolders, test.subfolders);
        QCOMPARE(dialog.m_strFolder, start);
    }

    // Cancel leaves the results alone; a new dialog says "*" until it is run
    CFolderDialog dialog;
    QCOMPARE(dialog.m_strFilter, QString("*"));
    QCOMPARE(dialog.windowTitle(), QString("Select a Folder"));
    dialog.m_strCaption = "Add Folder";
    dialog.m_strPrompt = "Select a folder to convert";
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QString("Add Folder"));
    QCOMPARE(dialog.GetPromptLabel()->text(), QString("Select a folder to convert"));
    dialog.GetIncludeBox()->setEditText("*.mp4");
    QTest::mouseClick(dialog.GetCancelButton(), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(dialog.m_strFilter, QString("*"));
}

void FolderDialogTest::includeBoxAndPresetFilters()
{
    {
        // entries up to the first empty one; the first selected
        CFolderDialog dialog;
        dialog.m_strFilterList = "*.flv;*.avi|*.*||*.mp4";
        dialog.show();
        CIconComboBox* box = dialog.GetIncludeBox();
        QCOMPARE(box->count(), 2);
        QCOMPARE(box->GetText(), QString("*.flv;*.avi"));
        QVERIFY(dialog.GetPresetButton()->isHidden());
    }
    {
        CFolderDialog dialog;
        dialog.m_strFilterList = "first|second|third";
        dialog.m_strPresetFilters = "Flash videos|*.flv|Everything|*";
        dialog.m_nFilterIndex = 1;
        dialog.show();
        CIconComboBox* box = dialog.GetIncludeBox();
        // the start index runs the selection rule: position 1 has the pattern "*"
        QCOMPARE(box->GetCurSel(), 1);
        QCOMPARE(box->GetText(), QString("*"));
        QVERIFY(dialog.GetPresetButton()->isVisible());
        QCOMPARE(dialog.GetToolTip()->GetText(dialog.GetPresetButton()),
                 QString("Preset including filters"));

        // picking position 0 gives its pattern; position 2 has none and stays as chosen
        box->setCurrentIndex(0);
        emit box->activated(0);
        QCOMPARE(box->GetText(), QString("*.flv"));
        box->setCurrentIndex(2);
        emit box->activated(2);
        QCOMPARE(box->GetText(), QString("third"));

        // "..." lists the names; choosing one puts its pattern into the box
        QStringList names;
        WhenModalOpens([&](QWidget* popup) {
            auto* menu = qobject_cast<QMenu*>(popup);
            QVERIFY(menu);
            for (QAction* action : menu->actions())
                names << action->text();
            menu->setActiveAction(menu->actions().at(1));
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QTest::mouseClick(dialog.GetPresetButton(), Qt::LeftButton);
        QCOMPARE(names, (QStringList{"Flash videos", "Everything"}));
        QCOMPARE(box->GetText(), QString("*"));
    }
}

void FolderDialogTest::layoutFollowsTheSize()
{
    for (const bool presets : {false, true}) {
        CFolderDialog dialog;
        if (presets)
            dialog.m_strPresetFilters = "Flash videos|*.flv";
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        for (const QSize size : {QSize(520, 430), QSize(320, 280), QSize(100, 90)}) {
            dialog.resize(size);
            QCoreApplication::processEvents();
            const int width = dialog.width();
            const int height = dialog.height();
            QVERIFY(width >= 320 && height >= 280);
            const QRect cancel = dialog.GetCancelButton()->geometry();
            const QRect ok = dialog.GetOkButton()->geometry();
            const QRect box = dialog.GetIncludeBox()->geometry();
            const QRect tree = dialog.GetTree()->geometry();
            QCOMPARE(cancel.right() + 1, width - 9);
            QCOMPARE(cancel.bottom() + 1, height - 12);
            QCOMPARE(ok.size(), cancel.size());
            QCOMPARE(ok.right() + 1 + 6, cancel.left());
            QCOMPARE(dialog.GetSubfoldersBox()->geometry().center().y(), cancel.center().y());
            QCOMPARE(box.top(), height - cancel.height() - box.height() - 21);
            QCOMPARE(tree.right() + 1, width - 9);
            QCOMPARE(tree.bottom() + 1, height - cancel.height() - box.height() - 27);
            if (presets) {
                const QRect button = dialog.GetPresetButton()->geometry();
                QCOMPARE(button.right() + 1, width - 9);
                QCOMPARE(box.right() + 1 + 6, button.left());
                QCOMPARE(button.top(), box.top());
                QCOMPARE(button.height(), box.height());
            } else {
                QVERIFY(dialog.GetPresetButton()->isHidden());
                QCOMPARE(box.right() + 1, width - 9);
            }
            // the controls keep clear of each other
            QVERIFY(!dialog.GetSubfoldersBox()->geometry().intersects(ok));
            QVERIFY(tree.bottom() < box.top());
            QVERIFY(box.bottom() < cancel.top());
        }
    }
}

void FolderDialogTest::progressFillWidths()
{
    struct Case
    {
        int total;
        int count;
        int width;
    };
    for (const Case& test : {Case{1, 0, 0}, Case{1, 1, 50}, Case{4, 1, 12}, Case{3, 2, 33},
                             Case{0, 0, 0}, Case{0, 1, 8}, Case{0, 5, 34}, Case{0, 20, 49}}) {
        QCOMPARE(CProgressShellTreeCtrl::GetFillWidth(test.total, test.count), test.width);
    }
    // open-ended: never shrinks and never overflows, even for a huge folder
    int previous = 0;
    for (int count = 0; count < 200000; count += count < 100 ? 1 : 997) {
        const int width = CProgressShellTreeCtrl::GetFillWidth(0, count);
        QVERIFY(width >= previous && width <= 50);
        previous = width;
    }
    QCOMPARE(CProgressShellTreeCtrl::GetFillWidth(0, 1000000), 50);
}

void FolderDialogTest::hugeFolderExpandsWhileTheWindowAnswers()
{
    const QString huge = MakeFolder(m_root + "/huge");
    const QByteArray base = QFile::encodeName(huge);
    for (int index = 0; index < 100000; ++index) {
        const QByteArray name = base + "/clip" + QByteArray::number(index) + ".flv";
        const int file = ::open(name.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        QVERIFY(file >= 0);
        ::close(file);
    }
    MakeFolder(huge + "/the only folder");

    CFolderDialog dialog;
    dialog.m_strStartFolder = huge;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTRY_VERIFY_WITH_TIMEOUT(dialog.IsStartFolderDone(), morvane::test::ScaledTimeout(30000));
    CFolderTreeCtrl* tree = dialog.GetTree();
    QTreeWidgetItem* item = tree->currentItem();
    QCOMPARE(CShellTreeCtrl::GetItemPath(item), huge);

    // The worker is held halfway through the folder: the window must answer meanwhile. A
    // listing on the UI thread would hold the window at the gate instead, and nothing of
    // what follows could happen before the gate gives up.
    ListingGate gate(50000);
    CFolderListing::SetEntryHook(gate.Hook());
    gate.Arm();
    QSignalSpy ended(tree, &CLoadingTreeCtrl::ExpansionEnded);
    item->setExpanded(true);
    QVERIFY(tree->IsLoading());
    QTRY_VERIFY_WITH_TIMEOUT(gate.IsHeld(), morvane::test::ScaledTimeout(60000));
    QCOMPARE(tree->GetLoadingItem()->text(0), QString("Loading..."));
    QVERIFY(!tree->GetProgressRect().isEmpty());
    // the event loop serves the window while the worker sits in the folder
    bool timerServed = false;
    QTimer::singleShot(0, &dialog, [&] { timerServed = true; });
    MORVANE_TRY_VERIFY(timerServed);
    QVERIFY(tree->IsLoading());
    QVERIFY(ended.isEmpty());

    gate.Open();
    QVERIFY(ended.wait(morvane::test::ScaledTimeout(120000)));
    QCOMPARE(ended.first().at(1).toBool(), true);
    QVERIFY(!tree->GetLoadingItem());
    QCOMPARE(ChildNames(item), QStringList{"the only folder"});
}

void FolderDialogTest::slowListingCanBeCancelled()
{
    const QString slow = MakeFolder(m_root + "/slow");
    for (int index = 0; index < 40; ++index)
        MakeFolder(slow + "/folder " + QString::number(index));

    // collapsing the item stops its listing; the item can be listed again later
    {
        CFolderTreeCtrl tree;
        tree.FillRoot();
        tree.show();
        QVERIFY(SelectAndWait(&tree, slow));
        QTreeWidgetItem* item = tree.currentItem();
        ListingGate gate;
        CFolderListing::SetEntryHook(gate.Hook());
        gate.Arm();
        QSignalSpy ended(&tree, &CLoadingTreeCtrl::ExpansionEnded);
        item->setExpanded(true);
        QVERIFY(tree.IsLoading());
        QCOMPARE(item->childCount(), 1);
        QCOMPARE(item->child(0), tree.GetLoadingItem());
        QTRY_VERIFY_WITH_TIMEOUT(gate.IsHeld(), morvane::test::ScaledTimeout(60000));
        QCOMPARE(CLoadingTreeCtrl::GetRunningListings(), 1);
        QVERIFY(tree.GetAnimationFrame() >= 0);

        item->setExpanded(false);
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.first().at(1).toBool(), false);
        QVERIFY(!tree.IsLoading());
        QCOMPARE(item->childCount(), 0);
        QCOMPARE(item->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
        // let go, the worker notices at the next entry and lets go of everything
        gate.Open();
        QTRY_COMPARE_WITH_TIMEOUT(CLoadingTreeCtrl::GetRunningListings(), 0,
                                  morvane::test::ScaledTimeout(60000));
        QTRY_COMPARE_WITH_TIMEOUT(CChildListing::GetLiveCount(), 0,
                                  morvane::test::ScaledTimeout(60000));
        QCOMPARE(gate.EntriesAfterOpening(), 0);
        QCoreApplication::processEvents(); // a late report of the stopped listing is ignored
        QCOMPARE(item->childCount(), 0);

        CFolderListing::SetEntryHook(nullptr);
        QVERIFY(ExpandAndWait(&tree, item));
        QCOMPARE(item->childCount(), 40);
    }

    // closing the dialog in the middle of a listing
    {
        ListingGate gate;
        CFolderListing::SetEntryHook(gate.Hook());
        auto* dialog = new CFolderDialog;
        dialog->m_strStartFolder = slow;
        dialog->show();
        QTRY_VERIFY_WITH_TIMEOUT(dialog->IsStartFolderDone(), morvane::test::ScaledTimeout(30000));
        gate.Arm();
        dialog->GetTree()->currentItem()->setExpanded(true);
        QVERIFY(dialog->GetTree()->IsLoading());
        QTRY_VERIFY_WITH_TIMEOUT(gate.IsHeld(), morvane::test::ScaledTimeout(60000));
        QTest::mouseClick(dialog->GetCancelButton(), Qt::LeftButton);
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        delete dialog;
        gate.Open();
        QTRY_COMPARE_WITH_TIMEOUT(CLoadingTreeCtrl::GetRunningListings(), 0,
                                  morvane::test::ScaledTimeout(60000));
        QTRY_COMPARE_WITH_TIMEOUT(CChildListing::GetLiveCount(), 0,
                                  morvane::test::ScaledTimeout(60000));
        QCOMPARE(gate.EntriesAfterOpening(), 0);
    }
    QCoreApplication::processEvents();
}

void FolderDialogTest::contextMenuActsOnTheSelectedFolder()
{
    const QString parent = MakeFolder(m_root + "/actions");
    MakeFolder(parent + "/keep");
    MakeFolder(parent + "/other");
    Touch(parent + "/keep/a.flv");
    QFile sized(parent + "/keep/b.bin");
    QVERIFY(sized.open(QIODevice::WriteOnly));
    sized.write(QByteArray(1000, 'x'));
    sized.close();

    CFolderTreeCtrl tree;
    tree.FillRoot();
    tree.resize(400, 500);
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    QVERIFY(SelectAndWait(&tree, parent + "/keep"));
    QTreeWidgetItem* keep = tree.currentItem();
    QTreeWidgetItem* other = FindItem(&tree, parent + "/other");
    QVERIFY(other);

    // the menu is the selected folder's, also when asked for over another row
    QStringList texts;
    WhenModalOpens([&](QWidget* popup) {
        auto* menu = qobject_cast<QMenu*>(popup);
        QVERIFY(menu);
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator())
                texts << action->text();
            if (action->text() == "Properties")
                action->trigger();
        }
        menu->close();
    });
    CFolderPropertiesDlg* properties = nullptr;
    QString sizeText;
    QString contentsText;
    QTimer::singleShot(0, &tree, [&] {
        WhenModalOpens([&](QWidget* modal) {
            properties = qobject_cast<CFolderPropertiesDlg*>(modal);
            QVERIFY(properties);
            MORVANE_TRY_VERIFY(!properties->IsCounting());
            sizeText = properties->GetSizeText();
            contentsText = properties->GetContentsText();
            properties->reject();
        });
    });
    const QPoint otherRow = tree.visualItemRect(other).center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, otherRow,
                            tree.viewport()->mapToGlobal(otherRow));
    QCoreApplication::sendEvent(tree.viewport(), &click);
    QVERIFY(texts.contains("Open in File Manager"));
    QVERIFY(texts.contains("New Folder..."));
    QVERIFY(texts.contains("Move to Trash"));
    QVERIFY(properties);
    QCOMPARE(contentsText, QString("2 files, 0 folders"));
    QVERIFY2(sizeText.contains("1,000 bytes") || sizeText.contains("1000 bytes"),
             qPrintable(sizeText));
    QCOMPARE(tree.currentItem(), keep);

    // New Folder, Rename and Move to Trash through their menu entries
    auto runMenuEntry = [&](const QString& entry, std::function<void(QWidget*)> answer) {
        std::unique_ptr<QMenu> menu(tree.CreateContextMenu(tree.currentItem()));
        QVERIFY(menu);
        WhenModalOpens(answer);
        for (QAction* action : menu->actions()) {
            if (action->text() == entry)
                action->trigger();
        }
    };
    runMenuEntry("New Folder...", [](QWidget* modal) {
        auto* input = qobject_cast<QInputDialog*>(modal);
        QVERIFY(input);
        QCOMPARE(input->textValue(), QString("New Folder"));
        input->setTextValue("made here");
        input->accept();
    });
    QVERIFY(QFileInfo(parent + "/keep/made here").isDir());
    MORVANE_TRY_COMPARE(tree.GetSelectedPath(), parent + "/keep/made here");

    tree.setCurrentItem(keep);
    runMenuEntry("Rename...", [](QWidget* modal) {
        auto* input = qobject_cast<QInputDialog*>(modal);
        QVERIFY(input);
        input->setTextValue("renamed");
        input->accept();
    });
    QVERIFY(QFileInfo(parent + "/renamed/made here").isDir());
    QCOMPARE(keep->text(0), QString("renamed"));
    QCOMPARE(CShellTreeCtrl::GetItemPath(keep->child(0)), parent + "/renamed/made here");

    // renaming onto an existing folder is refused with a message; nothing changes
    runMenuEntry("Rename...", [](QWidget* modal) {
        auto* input = qobject_cast<QInputDialog*>(modal);
        QVERIFY(input);
        input->setTextValue("other");
        WhenModalOpens([](QWidget* box) {
            QVERIFY(qobject_cast<QMessageBox*>(box));
            static_cast<QMessageBox*>(box)->accept();
        });
        input->accept();
    });
    QVERIFY(QFileInfo(parent + "/renamed").isDir());
    QCOMPARE(CShellTreeCtrl::GetItemPath(keep), parent + "/renamed");

    tree.setCurrentItem(other);
    runMenuEntry("Move to Trash", [](QWidget* modal) {
        auto* question = qobject_cast<QMessageBox*>(modal);
        QVERIFY(question);
        QVERIFY(question->text().contains("other"));
        question->button(QMessageBox::Yes)->click();
    });
    QVERIFY(!QFileInfo::exists(parent + "/other"));
    QVERIFY(!FindItem(&tree, parent + "/other"));
    QCOMPARE(tree.GetSelectedPath(), parent);
}

QTEST_MAIN(FolderDialogTest)
// New Folder and Rename give the reason of the call that failed.
void FolderDialogTest::folderActionsSayWhatFailed()
{
    const QDir root(m_root);
    const QString folder = root.filePath(QStringLiteral("actions"));
    QDir(folder).removeRecursively(); // the test home outlives a run
    QVERIFY(root.mkpath(QStringLiteral("actions/kept")));
    const QString longName = QString(300, QLatin1Char('n'));
    struct Case
    {
        QString error;
        QString expected;
    };
    const QList<Case> cases = {
        {folder_actions::CreateFolder(folder + QStringLiteral("/kept")), QStringLiteral("exists")},
        {folder_actions::CreateFolder(folder + QStringLiteral("/gone/new")),
         QStringLiteral("no longer exists")},
        {folder_actions::CreateFolder(folder + QLatin1Char('/') + longName),
         QStringLiteral("File name too long")},
        {folder_actions::RenameFolder(folder + QStringLiteral("/gone"),
                                      folder + QStringLiteral("/other")),
         QStringLiteral("No such file or directory")},
        {folder_actions::RenameFolder(folder + QStringLiteral("/kept"),
                                      folder + QLatin1Char('/') + longName),
         QStringLiteral("File name too long")},
    };
    for (const Case& test : cases)
        QVERIFY2(test.error.contains(test.expected), qPrintable(test.error));
    QCOMPARE(folder_actions::CreateFolder(folder + QStringLiteral("/made")), QString());
    QCOMPARE(folder_actions::RenameFolder(folder + QStringLiteral("/made"),
                                          folder + QStringLiteral("/renamed")),
             QString());
    QVERIFY(QFileInfo(folder + QStringLiteral("/renamed")).isDir());
}

#include "folder_dialog_test.moc"
