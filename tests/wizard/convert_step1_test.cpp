// The wizard's input list as a user drives it, with the real encoder engine probing media
// generated for the test: adding files in every way, the rows and their cells, deleting,
// sorting by header clicks, the enabled states of the commands, the context menu, the
// splitter with the player pane, and the player following the selection.
#include <cmath>
#include <string>
#include <type_traits>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include "catalog/value_text.h"
#include "controls/icon_combo_box.h"
#include "controls/system_image_list.h"
#include "core/app_settings.h"
#include "core/convert_item.h"
#include "core/convert_listener.h"
#include "core/convert_run.h"
#include "core/dialog_folders.h"
#include "core/engine_host.h"
#include "core/wizard_session.h"
#include "frame/command_ids.h"
#include "frame/ui_resources.h"
#include "gui_test_util.h"
#include "item_ui/input_sheet.h"
#include "item_ui/mask_edit.h"
#include "options/folder_dialog.h"
#include "options/folder_tree_ctrl.h"
#include "player/crop_dlg.h"
#include "player/player_engine.h"
#include "player/player_wnd.h"
#include "process.h"
#include "test_env.h"
#include "wizard/app.h"
#include "wizard/app_services.h"
#include "wizard/convert_step1.h"
#include "wizard/convert_wizard.h"

using morvane::test::GenerateMedia;

// The input list is built on the wizard's session, never without one.
static_assert(
    !std::is_constructible_v<CConvertStep1, CAppSettings*, CEncoderEngine*, CPlayerEngine*>);
// Checks the accepted argument list next to the refused one. Alone, the assertion above would
// still hold if the constructor changed in some unrelated way, so the two have to be edited
// together.
static_assert(std::is_constructible_v<CConvertStep1, CWizardSession&, CAppSettings*,
                                      CEncoderEngine*, CPlayerEngine*>);

namespace {

// Reads column 0 from the top row to the bottom one, so comparing the result checks the shown
// order as well as the contents.
QStringList RowNames(const CConvertStep1* step)
{
    QStringList names;
    for (int row = 0; row < step->GetList()->GetItemCount(); ++row)
        names << step->GetList()->GetItemText(row, 0);
    return names;
}

// Works on its own copy, so the caller's list keeps its order. QStringList::sort is case sensitive
// by default: "B_clip.flv" comes before "a_clip.flv" here, unlike in the list's own name sort, and
// expected lists have to be written that way.
QStringList Sorted(QStringList list)
{
    list.sort();
    return list;
}

// Separators become "-" so that a comparison also covers the grouping of the commands. The texts
// are taken raw, with the "&" of the mnemonics and the tab before a shortcut.
QStringList MenuTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << (action->isSeparator() ? QString("-") : action->text());
    return texts;
}

// Finds a menu entry by its command id, independent of its text or place. The result is null when
// the menu has no such entry, so a caller that dereferences it directly relies on the command
// being there.
QAction* MenuAction(const QMenu* menu, int id)
{
    for (QAction* action : menu->actions()) {
        if (CCommandTarget::GetCommandId(action) == id)
            return action;
    }
    return nullptr;
}

// A drop of local paths on the widget, with or without Ctrl held.
void DropPaths(QWidget* target, const QStringList& paths, Qt::KeyboardModifiers modifiers)
{
    // Lives on the stack and is only pointed to by both events. sendEvent delivers synchronously,
    // so the data outlives each handler, but a receiver that adds files later must have copied the
    // URLs out before its drop handler returns.
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    // The middle of the widget in its own coordinates, which is what both events expect.
    const QPointF point(target->width() / 2, target->height() / 2);
    // Qt offers a drop only to a widget that accepted the drag entering it. Sending the events
    // directly bypasses that rule, so the enter event is sent and checked first, as in a real
    // drag.
    QDragEnterEvent enter(point.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(target, &enter);
    // A failing QVERIFY returns from this helper only. The failure is recorded, but the calling
    // test goes on with its next statement.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(target, &drop);
    QVERIFY(drop.isAccepted());
}

} // namespace

// Qt Test finds the private slots by name: initTestCase runs once, init and cleanup run around
// each test function and each data row. The generated media and the loaded engines are therefore
// shared by the tests, while the settings and the wizard start afresh. Test functions run in the
// order of their declaration.
class ConvertStep1Test : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pageContractOnTheWayToStepTwoAndBack();
    // Tied to addingPaths by the "_data" suffix alone. Renaming one without the other leaves the
    // test without its rows.
    void addingPaths_data();
    void addingPaths();
    void rowsShowNameIconLengthAndFolder();
    void addFilesDialogAddsTheSelectionAndKeepsTheFilter();
    void addFolderDialogWalksTheFolderAndRemembersTheChoices();
    void deleteAndClearFollowTheKeysAndTheCaption();
    void keysWorkAnywhereInTheWindowButLeaveTextBoxesTheirKeys();
    void headerClicksSortByNameAndLength();
    void movedRowsAreTheOrderOfConversion();
    void commandsFollowTheListsState();
    void contextMenuOfTheList();
    void settingsSheetEditsReachTheConvertedOutput();
    void settingsOverSeveralRows();
    void cropCommandAndThePlayersCropButton();
    void splitterLimitsAndHidingThePlayer();
    void playerFollowsSelectionAndLetsGoOfDeletedRows();

private:
    // Only builds the path; the file need not exist, which is how "missing.flv" becomes a path to
    // nothing.
    QString Media(const QString& name) const { return m_media.filePath(name); }
    void ClickHeader(int column);
    // Adds the named media files one by one in the order given and returns the sum of what AddPath
    // reports, so a test can compare it with the number of rows it expects.
    int AddFiles(const QStringList& names);

    // The folder all generated media goes into. It is filled once in initTestCase and shared, so a
    // file written by one test is seen by the folder scans of the tests after it.
    QDir m_media;
    // Declared ahead of m_wizard on purpose: members are destroyed in reverse order, so the wizard
    // goes before the engines, the player and the settings it was given pointers to.
    CEngineHost m_engines;
    CPlayerEngine m_player;
    // Whether the player library could be attached. If not, the services carry a null player and
    // the playback test skips itself.
    bool m_bPlayerLoaded = false;
    // AppServices and each wizard hold the address of this object, so between tests its value is
    // replaced while the object stays where it is.
    CAppSettings m_settings;
    std::unique_ptr<CConvertWizard> m_wizard;
    // Points into m_wizard, which owns the page. Valid from init to cleanup only.
    CConvertStep1* m_step = nullptr;
};

// Generates the media, writes the playlist and loads the engines once for all tests. When a check
// in here fails, Qt Test runs none of the test functions, so they may take the files and the
// encoder for granted.
void ConvertStep1Test::initTestCase()
{
    m_media.setPath(QString::fromStdString(morvane::test::MakeTempFolder("media").string()));
    // Creates the media folder along with its subfolder; the clip "sub/deep.flv" needs the latter
    // before it can be written.
    QVERIFY(m_media.mkpath("sub"));
    // Both strings end in "duration=" and the clip table appends the seconds: video + "1.5" asks
    // for a 1.5 second test picture of 160 x 120 at 25 frames a second.
    const std::string video = "testsrc=size=160x120:rate=25:duration=";
    const std::string audio = "sine=frequency=440:duration=";
    struct Clip
    {
        const char* name;
        std::vector<std::string> arguments;
    };
    // Each clip differs in something a test relies on. B_clip is the only one of 2 seconds and so
    // the unique longest, its capital letter shows whether names sort without regard to case,
    // tone.flv has a video file's extension but no video stream, and deep.flv is found only by a
    // walk into subfolders. Changing a length or a name here changes the expected values further
    // down.
    const Clip clips[] = {
        {"a_clip.flv",
         {"-f", "lavfi", "-i", video + "1", "-f", "lavfi", "-i", audio + "1", "-c:v", "flv1",
          "-c:a", "aac"}},
        {"B_clip.flv", {"-f", "lavfi", "-i", video + "2", "-c:v", "flv1"}},
        {"c_silent.flv", {"-f", "lavfi", "-i", video + "1.5", "-c:v", "flv1", "-an"}},
        {"tone.flv", {"-f", "lavfi", "-i", audio + "1", "-c:a", "aac", "-vn"}},
        {"other.avi", {"-f", "lavfi", "-i", video + "1", "-c:v", "mpeg4"}},
        {"sub/deep.flv", {"-f", "lavfi", "-i", video + "1", "-c:v", "flv1"}},
    };
    for (const Clip& clip : clips)
        QVERIFY(GenerateMedia(Media(clip.name).toStdString(), clip.arguments));
    // Plain text, for the case of a file that no engine can read as media.
    QFile notes(Media("notes.txt"));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("not a video\n");
    notes.close();
    // entries: relative, absolute, refused (no video), missing
    QFile playlist(Media("list.m3u"));
    QVERIFY(playlist.open(QIODevice::WriteOnly));
    // The "%1" becomes the absolute path of other.avi; the other names stay relative and can only
    // be found from the playlist's own folder. Of the four entries two give rows, c_silent.flv and
    // other.avi.
    playlist.write(QStringLiteral("#EXTM3U\nc_silent.flv\n%1\ntone.flv\nmissing.flv\n")
                       .arg(Media("other.avi"))
                       .toUtf8());
    playlist.close();

    const QString bin = QString::fromStdString(morvane::test::BinDir().string());
    QVERIFY2(m_engines.LoadEngines(bin, m_media.filePath("store"), true),
             qPrintable(m_engines.GetErrorText()));
    // Attaching may fail without ending the run, unlike loading the engines above: only playback
    // depends on it.
    m_bPlayerLoaded = m_player.Attach(QDir(bin).filePath(GetPlayerLibraryName()));
    // The services receive plain pointers to members of this object, which Qt Test keeps alive
    // until the last test has run. MakeWizardComponents reads them in init, so they are set before
    // any wizard exists.
    AppServices().settings = &m_settings;
    AppServices().engines = &m_engines;
    AppServices().player = m_bPlayerLoaded ? &m_player : nullptr;
}

// Gives each test function and each data row a new wizard over default settings, so rows, filters
// and remembered choices of one test do not reach the next through these objects.
void ConvertStep1Test::init()
{
    // Assigned in place because the services already point at m_settings, and before the wizard is
    // built so that it starts from the defaults.
    m_settings = CAppSettings();
    m_wizard = std::make_unique<CConvertWizard>(&m_settings, nullptr,
                                                CWizardApp::MakeWizardComponents(AppServices()));
    m_wizard->show();
    // Tests click at positions computed from the layout and read widget geometry, which is settled
    // only once the window is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_wizard.get()));
    // The cast gives null if the first step is some other page, and the check after it then stops
    // the test before m_step is used.
    m_step = dynamic_cast<CConvertStep1*>(m_wizard->GetStep(0));
    QVERIFY(m_step);
    QVERIFY(m_step->IsCreated());
}

// Runs after a failed test as well, since a failing check merely returns from the test function.
// Destroying the wizard destroys the page, so the pointer to it is cleared too.
void ConvertStep1Test::cleanup()
{
    m_wizard.reset();
    m_step = nullptr;
}

int ConvertStep1Test::AddFiles(const QStringList& names)
{
    int added = 0;
    for (const QString& name : names)
        added += m_step->AddPath(Media(name));
    return added;
}

// Sorts as a user would, with a real click. The click goes to the header's viewport, where the
// sections are drawn; sectionViewportPosition allows for scrolling, and the 10 pixels keep the
// click away from the section's edge, where it would start a resize.
void ConvertStep1Test::ClickHeader(int column)
{
    QHeaderView* header = m_step->GetList()->header();
    const QPoint point(header->sectionViewportPosition(column) + 10, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, point);
}

void ConvertStep1Test::pageContractOnTheWayToStepTwoAndBack()
{
    QPushButton* back = m_wizard->GetButton(ID_WIZBACK);
    QPushButton* next = m_wizard->GetButton(ID_WIZNEXT);
    // Command states and button texts are brought up to date in idle time, so the update is run
    // explicitly before they are compared.
    QVERIFY(RunIdleUpdate());
    QCOMPARE(m_wizard->GetActiveIndex(), 0);
    QCOMPARE(m_step->m_strHeaderTitle, QString("Input Settings"));
    QCOMPARE(m_step->m_strHeaderSubTitle,
             QString("Add files you want to convert and set conversion options"));
    QCOMPARE(next->text(), QString("&Next >"));
    QVERIFY(!back->isEnabled());

    // an empty list does not move on; the first file enables Next, removing it disables it
    QVERIFY(!next->isEnabled());
    QCOMPARE(AddFiles({"a_clip.flv"}), 1);
    // Read with no idle update in between: the page has to report the change of its row count to
    // the wizard at once, when adding and likewise when deleting below.
    QVERIFY(next->isEnabled());
    // The last argument true drops the previous selection, false adds to it. Deselecting a row
    // with true therefore leaves nothing selected, which other tests here make use of.
    m_step->GetList()->SelectItem(0, true, true);
    m_step->ExecuteCommand(ID_INPUT_DELETE);
    QCOMPARE(m_step->GetList()->GetItemCount(), 0);
    QVERIFY(!next->isEnabled());
    QCOMPARE(AddFiles({"a_clip.flv"}), 1);
    // A real click has no effect on a disabled button, so this step also depends on Next having
    // been enabled by the file just added.
    QTest::mouseClick(next, Qt::LeftButton);
    QVERIFY(RunIdleUpdate());
    QCOMPARE(m_wizard->GetActiveIndex(), 1);
    QCOMPARE(m_wizard->GetActivePage()->m_strHeaderTitle, QString("Output Settings"));
    QCOMPARE(next->text(), QString("&Convert"));
    QVERIFY(back->isEnabled());

    QTest::mouseClick(back, Qt::LeftButton);
    QVERIFY(RunIdleUpdate());
    QCOMPARE(m_wizard->GetActiveIndex(), 0);
    QCOMPARE(next->text(), QString("&Next >"));
    QVERIFY(!back->isEnabled());
}

// The table for addingPaths. Paths are relative to the media folder, "." being the folder itself.
// Each file that gives no row must be accounted for: named under "refused" if it was tried and
// failed, or counted in "notes" if it was left out by the filter or already listed.
void ConvertStep1Test::addingPaths_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<int>("how"); // 0 AddPaths, 1 AddPaths with subfolders, 2 drop, 3 Ctrl+drop
    QTest::addColumn<QString>("filter"); // DefaultFilter; empty: the factory's
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("ordered");        // false: any order
    QTest::addColumn<QStringList>("refused"); // named in the one message after the adding
    QTest::addColumn<QStringList>("notes");   // the message's lines on files not added on purpose

    // the folder's videos in name order: the factory filter takes every kind
    const QStringList direct{"a_clip.flv", "B_clip.flv", "c_silent.flv", "other.avi"};
    // tone.flv passes every filter that takes *.flv and is then refused for having no video
    // stream, so it belongs to the refused files and not to the filtered ones.
    const QStringList tone{"tone.flv"};
    // notes.txt and list.m3u are no videos
    const QStringList twoLeftOut{"2 files did not match the filter \"Video Files\"."};
    // Seven paths: three give rows, three are refused, and the second a_clip.flv is counted as
    // already listed. notes.txt is refused here and not filtered, because files named directly do
    // not go through the filter.
    QTest::newRow("files: refused ones left out, a file twice gives one row")
        << QStringList{"a_clip.flv",  "tone.flv",   "c_silent.flv", "notes.txt",
                       "missing.flv", "a_clip.flv", "other.avi"}
        << 0 << QString() << QStringList{"a_clip.flv", "c_silent.flv", "other.avi"} << true
        << QStringList{"tone.flv", "notes.txt", "missing.flv"}
        << QStringList{"1 file was already in the list."};
    QTest::newRow("folder by the default filter")
        << QStringList{"."} << 0 << QString() << direct << true << tone << twoLeftOut;
    // Same folder as above with the walk into "sub", so deep.flv is added after the folder's own
    // files.
    QTest::newRow("folder with subfolders")
        << QStringList{"."} << 1 << QString() << (direct + QStringList{"deep.flv"}) << true << tone
        << twoLeftOut;
    QTest::newRow("dropped folder")
        << QStringList{"."} << 2 << QString() << direct << true << tone << twoLeftOut;
    // Holding Ctrl during a drop stands for "with subfolders", so the expected result equals that
    // of the row added with how = 1.
    QTest::newRow("dropped folder with Ctrl")
        << QStringList{"."} << 3 << QString() << (direct + QStringList{"deep.flv"}) << true << tone
        << twoLeftOut;
    // The three left out are other.avi, notes.txt and list.m3u. The message shows the raw pattern,
    // while the factory filter is shown by its quoted name. deep.flv is not counted, as the
    // subfolder is not walked.
    QTest::newRow("a stored filter is kept, the files it leaves out are counted")
        << QStringList{"."} << 0 << "*.flv"
        << QStringList{"a_clip.flv", "B_clip.flv", "c_silent.flv"} << true << tone
        << QStringList{"3 files did not match the filter *.flv."};
    // Left out are a_clip, B_clip, c_silent and tone.flv plus notes.txt and list.m3u, six in all.
    // tone.flv is never tried here, hence the empty list of refused files and a message made of
    // the note alone.
    QTest::newRow("only files left out: a message all the same")
        << QStringList{"."} << 0 << "*.avi" << QStringList{"other.avi"} << true << QStringList{}
        << QStringList{"6 files did not match the filter *.avi."};
    // The order of the drop is kept and not sorted by name: other.avi stays ahead of deep.flv. A
    // row shows the bare file name, so "sub/deep.flv" is expected as "deep.flv".
    QTest::newRow("dropped files in drop order")
        << QStringList{"other.avi", "sub/deep.flv", "tone.flv"} << 2 << QString()
        << QStringList{"other.avi", "deep.flv"} << true << tone << QStringList{};
    // The playlist is read for its entries and gives no row itself. Its files were named by
    // someone, like files passed directly, so no note about a filter is expected.
    QTest::newRow("playlist entries, not filtered, refused ones left out")
        << QStringList{"list.m3u"} << 0 << QString() << QStringList{"c_silent.flv", "other.avi"}
        << true << QStringList{"tone.flv", "missing.flv"} << QStringList{};
    QTest::newRow("nothing refused, no message")
        << QStringList{"other.avi"} << 0 << QString() << QStringList{"other.avi"} << true
        << QStringList{} << QStringList{};
}

// Adds the paths of one data row in the way "how" tells, then checks the rows, the single message
// and the count in the column title against each other.
void ConvertStep1Test::addingPaths()
{
    QFETCH(QStringList, paths);
    QFETCH(int, how);
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    QFETCH(bool, ordered);
    QFETCH(QStringList, refused);
    QFETCH(QStringList, notes);
    // Set when the page already exists, so the page has to read the filter at the time of adding;
    // a copy made while it was built would fail these rows.
    if (!filter.isEmpty())
        m_settings.DefaultFilter = filter;

    // every refused path once, in one message, with its reason
    int messages = 0;
    QString text;
    QString details;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Collects the texts while the message is open, as the box may be gone once the adding
    // returns. A modal window that is no message box is counted too and closed, so that it shows
    // up in the count and does not block the test.
    std::function<void(QWidget*)> catchMessage = [&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ++messages;
        if (box) {
            text = box->text();
            details = box->informativeText();
            icon = box->icon();
            box->accept();
        } else {
            modal->close();
        }
    };
    const bool told = !refused.isEmpty() || !notes.isEmpty();
    // Armed before anything is added, because the message opens from within the adding and
    // something has to answer it there.
    if (told)
        WhenModalOpens(catchMessage);
    // cleanPath turns "<media>/." into the plain folder path and leaves the other paths as they
    // are, including those of files that do not exist.
    QStringList absolute;
    for (const QString& path : paths)
        absolute << QDir::cleanPath(Media(path));
    if (how <= 1) {
        m_step->AddPaths(absolute, how == 1);
    } else {
        // The row count is polled because a drop only queues the work. The checks after this
        // branch can then treat both ways of adding alike.
        DropPaths(m_step, absolute, how == 3 ? Qt::ControlModifier : Qt::NoModifier);
        // the files are added once the drop is finished
        QTRY_COMPARE(m_step->GetList()->GetItemCount(), int(expected.size()));
    }
    const QStringList names = RowNames(m_step);
    QCOMPARE(ordered ? names : Sorted(names), ordered ? expected : Sorted(expected));
    // Gives a late or second message time to open, so that the count below means exactly one
    // message, or none, and not just none so far.
    RunEventLoop(30);
    QCOMPARE(messages, told ? 1 : 0);
    if (!refused.isEmpty()) {
        QCOMPARE(text, refused.size() == 1
                           ? QString("1 file could not be added:")
                           : QString("%1 files could not be added:").arg(refused.size()));
        QCOMPARE(icon, QMessageBox::Warning);
        // the refused paths with their reasons, then the notes after a blank line
        const QStringList parts = details.split("\n\n");
        QCOMPARE(parts.size(), notes.isEmpty() ? 1 : 2);
        // The reasons stand one to a line with no newline after the last, so three refused files
        // show as two newlines.
        QCOMPARE(parts[0].count('\n') + 1, refused.size());
        // The separator in front and the colon behind tie the match to a whole file name followed
        // by its reason, so a name that is merely the tail of another does not pass.
        for (const QString& name : refused)
            QVERIFY2(parts[0].contains(QDir::separator() + name + ": "), qPrintable(details));
        // Holds for each data row that refuses anything, since tone.flv is among the refused files
        // in all of them. A new row without it would need this check made conditional.
        QVERIFY(details.contains("no video stream"));
        if (!notes.isEmpty())
            QCOMPARE(parts[1], notes.join('\n'));
    } else if (!notes.isEmpty()) {
        // With nothing refused the notes move up into the message's main text, and the icon drops
        // from a warning to plain information.
        QCOMPARE(text, notes.join('\n'));
        QCOMPARE(icon, QMessageBox::Information);
    }
    QCOMPARE(m_step->GetList()->GetColumnCount(), 3);
    // The number in the title counts rows, so refused, filtered and repeated files must not show
    // in it.
    QCOMPARE(m_step->GetList()->GetColumnText(0), QString("File (%1)").arg(expected.size()));
    QCOMPARE(m_step->GetInputItems().size(), expected.size());
}

// Compares each row's cells with values worked out from the item's path, and the length with a
// second program's reading, so the list is not checked against its own data.
void ConvertStep1Test::rowsShowNameIconLengthAndFolder()
{
    QCOMPARE(AddFiles({"B_clip.flv", "sub/deep.flv", "other.avi"}), 3);
    CItemListView* list = m_step->GetList();
    for (int row = 0; row < list->GetItemCount(); ++row) {
        const CConvertItem* item = m_step->GetRowItem(row);
        QVERIFY(item);
        const QString path = item->inputPath;
        QCOMPARE(list->GetItemText(row, 0), QFileInfo(path).fileName());
        QCOMPARE(list->GetItemText(row, 2), QDir::toNativeSeparators(QFileInfo(path).path()));
        QVERIFY(list->GetItemImage(row, 0) >= 0);
        // The index must be the one the system image list gives for this very path; the check
        // before it only shows that there is an icon at all.
        QCOMPARE(list->GetItemImage(row, 0), GetShellIconIndex(path));
        // the length reads "hh:mm:ss.mmm" and agrees with an independent probe
        const QString length = list->GetItemText(row, 1);
        QVERIFY2(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d$").match(length).hasMatch(),
                 qPrintable(length));
        // ffprobe answers in seconds and ParseTime in milliseconds, hence the factor:
        // "00:00:02.000" reads as 2000 and is compared with 2.0 * 1000. The 50 ms leave room for
        // the two programs rounding a container's duration differently.
        const double probed =
            std::stod(morvane::test::FfprobeValue(path.toStdString(), "format=duration"));
        QVERIFY2(std::abs(ParseTime(length) - probed * 1000) <= 50, qPrintable(length));
    }
    // Eight characters cut off the milliseconds, which depend on how the container stores the
    // length. Row 0 is the 2 second B_clip.flv.
    QCOMPARE(list->GetItemText(0, 1).left(8), QString("00:00:02"));
    QCOMPARE(list->GetItemText(1, 2), QDir::toNativeSeparators(Media("sub")));
}

// Opens the dialog three times: cancelled, accepted with typed names, and once more to see which
// folder it starts in. ExecuteCommand returns only after the dialog has closed, so each handler
// has to be armed before the call and leaves its findings in local variables.
void ConvertStep1Test::addFilesDialogAddsTheSelectionAndKeepsTheFilter()
{
    // FilterIndex counts from 1: the 2 selects the second filter, "Flash Videos", and choosing the
    // first one below stores a 1.
    m_settings.FilterIndex = 2;
    QString shownFilter;
    // Cancel: nothing changes
    WhenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY(dialog);
        shownFilter = dialog->selectedNameFilter();
        dialog->reject();
    });
    QVERIFY(m_step->ExecuteCommand(ID_INPUT_ADD_FILES));
    QCOMPARE(shownFilter, QString("Flash Videos (*.flv)"));
    QCOMPARE(m_step->GetList()->GetItemCount(), 0);
    QCOMPARE(m_settings.FilterIndex, 2);

    QStringList filters;
    QString refused;
    WhenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY(dialog);
        filters = dialog->nameFilters();
        QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFiles);
        dialog->selectNameFilter(filters.value(0));
        // Has to come before the names are typed, since they carry no folder and are looked up in
        // the dialog's current one.
        dialog->setDirectory(m_media);
        // three names typed into the name box, as a multiple selection reads there
        auto* names = dialog->findChild<QLineEdit*>("fileNameEdit");
        QVERIFY(names);
        names->setText("\"c_silent.flv\" \"a_clip.flv\" \"notes.txt\"");
        // then the one message naming the file that was refused
        WhenModalOpens([&refused](QWidget* message) {
            if (auto* box = qobject_cast<QMessageBox*>(message))
                refused = box->informativeText();
            message->close();
        });
        // QFileDialog keeps accept() protected, so it is called by name through the meta object.
        // This takes the same path as the Open button, including the dialog's own check that the
        // files exist.
        QMetaObject::invokeMethod(dialog, "accept");
        // Still being visible means the dialog turned the names down, perhaps with a box of its
        // own on top. Both are closed, box first, so that ExecuteCommand can return and the test
        // ends with a failure instead of waiting for ever.
        if (dialog->isVisible()) {
            QWidget* refusal = QApplication::activeModalWidget();
            if (refusal != dialog)
                refusal->close();
            dialog->reject();
            QFAIL("the dialog did not take the names");
        }
    });
    QVERIFY(m_step->ExecuteCommand(ID_INPUT_ADD_FILES));
    // every video first, "All Files" last
    QCOMPARE(filters.size(), 3);
    QVERIFY2(filters[0].startsWith("Video Files (*.3g2 *.3gp ") &&
                 filters[0].contains(" *.mkv *.mov *.mp4 ") && filters[0].contains(" *.webm "),
             qPrintable(filters[0]));
    QCOMPARE(filters.mid(1), (QStringList{"Flash Videos (*.flv)", "All Files (*)"}));
    // Compared sorted, so the test does not depend on the order in which the dialog hands over a
    // multiple selection.
    QCOMPARE(Sorted(RowNames(m_step)), (QStringList{"a_clip.flv", "c_silent.flv"}));
    QCOMPARE(m_settings.FilterIndex, 1);
    QVERIFY2(refused.endsWith("notes.txt: not a media file the engine can read"),
             qPrintable(refused));

    // the next Add Files, in this run or a later one, opens where the files came from;
    // the other kinds of dialog keep their own folders
    QString opensIn;
    WhenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY(dialog);
        opensIn = dialog->directory().absolutePath();
        dialog->reject();
    });
    QVERIFY(m_step->ExecuteCommand(ID_INPUT_ADD_FILES));
    QCOMPARE(opensIn, m_media.absolutePath());
    // A separate QSettings object reads the stored value, which shows that the folder was written
    // out for later runs and not just remembered by the page.
    QSettings settings(GetSettingsOrganization(), GetSettingsApplication());
    QCOMPARE(settings.value("Recent/DialogFolders/AddFiles").toString(), m_media.absolutePath());
    // Neither kind has a folder stored: without a fallback the home folder is the answer, with one
    // it is the fallback. Had the kinds shared one folder, the first check would give the media
    // folder.
    QCOMPARE(dialog_folders::Get(dialog_folders::kReplacementAudio), QDir::homePath());
    QCOMPARE(dialog_folders::Get(dialog_folders::kSavePlaylist, m_media.absolutePath()),
             m_media.absolutePath());
}

void ConvertStep1Test::addFolderDialogWalksTheFolderAndRemembersTheChoices()
{
    // picks the folder in the dialog's tree as a user would, once the start folder is shown
    auto selectFolder = [](CFolderDialog* dialog, const QString& folder) {
        // The spy is set up before the selection starts because the signal may already come during
        // SelectPath. That is also why a signal already recorded counts, and waiting is only the
        // second choice; wait() alone would miss it and run into its 10 seconds.
        QSignalSpy done(dialog->GetTree(), &CFolderTreeCtrl::SelectPathDone);
        QVERIFY(dialog->GetTree()->SelectPath(folder));
        QVERIFY(!done.isEmpty() || done.wait(10000));
        QCOMPARE(dialog->GetTree()->GetSelectedPath(), folder);
    };

    QStringList choices;
    QString prompt;
    WhenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<CFolderDialog*>(modal);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QString("Add Folder"));
        prompt = dialog->GetPromptLabel()->text();
        for (int index = 0; index < dialog->GetIncludeBox()->count(); ++index)
            choices << dialog->GetIncludeBox()->itemText(index);
        QVERIFY(!dialog->GetSubfoldersBox()->isChecked());
        QVERIFY(dialog->GetPresetButton()->isHidden());
        // The dialog selects its start folder by itself after opening. Picking another one before
        // that has finished could be undone by it.
        QTRY_VERIFY(dialog->IsStartFolderDone());
        selectFolder(dialog, m_media.path());
        dialog->GetIncludeBox()->setEditText("*.flv;*.avi");
        dialog->GetSubfoldersBox()->setChecked(true);
        // Armed before OK is clicked: the files are added after the dialog closes, and the message
        // on tone.flv would otherwise stay open with nobody to answer it.
        WhenModalOpens([](QWidget* message) { message->close(); }); // tone.flv has no video
        QTest::mouseClick(dialog->GetOkButton(), Qt::LeftButton);
    });
    QVERIFY(m_step->ExecuteCommand(ID_INPUT_ADD_FOLDER));
    QCOMPARE(prompt, QString("Select a folder to convert"));
    // With no recent filter stored these two are all the choices there are.
    QCOMPARE(choices, (QStringList{"*.*", "*.flv"}));
    // Two patterns separated by a semicolon act as one filter. notes.txt and list.m3u match
    // neither, tone.flv matches but is refused, and deep.flv shows that the checked box took
    // effect. The capital B comes first because of the case-sensitive sort of the helper.
    QCOMPARE(Sorted(RowNames(m_step)),
             (QStringList{"B_clip.flv", "a_clip.flv", "c_silent.flv", "deep.flv", "other.avi"}));
    QCOMPARE(m_settings.RecentFolder, m_media.path());
    QVERIFY(m_settings.IncludeSubfolders);
    QCOMPARE(m_settings.RecentFilters.GetEntries(), QStringList{"*.flv;*.avi"});

    // the next time the recent folder is selected at the start and the choices begin with
    // the recent filter; without subfolders only the folder's own files come
    QString folderShown;
    bool subfoldersShown = false;
    QString message;
    choices.clear();
    WhenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<CFolderDialog*>(modal);
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->IsStartFolderDone());
        folderShown = dialog->GetTree()->GetSelectedPath();
        subfoldersShown = dialog->GetSubfoldersBox()->isChecked();
        choices << dialog->GetIncludeBox()->GetText();
        dialog->GetIncludeBox()->setEditText("*.flv");
        dialog->GetSubfoldersBox()->setChecked(false);
        WhenModalOpens([&message](QWidget* box) {
            if (auto* messageBox = qobject_cast<QMessageBox*>(box))
                message = messageBox->informativeText();
            box->close();
        });
        QTest::mouseClick(dialog->GetOkButton(), Qt::LeftButton);
    });
    QVERIFY(m_step->ExecuteCommand(ID_INPUT_ADD_FOLDER));
    QCOMPARE(folderShown, m_media.path());
    QVERIFY(subfoldersShown);
    QCOMPARE(choices, QStringList{"*.flv;*.avi"});
    // the folder's files are all listed already: none comes twice, and the message says so
    QCOMPARE(m_step->GetList()->GetItemCount(), 5);
    // The three are a_clip, B_clip and c_silent. tone.flv was never listed and is refused again,
    // so its line comes first and the note follows it, hence the newline in the match. deep.flv is
    // not met, as subfolders are off this time.
    QVERIFY2(message.endsWith("\n3 files were already in the list."), qPrintable(message));
    QVERIFY(!m_settings.IncludeSubfolders);
    // The newest filter goes to the front and the older one moves down.
    QCOMPARE(m_settings.RecentFilters.GetEntries(), (QStringList{"*.flv", "*.flv;*.avi"}));

    // Cancel changes nothing
    WhenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<CFolderDialog*>(modal);
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->IsStartFolderDone());
        // Folder and box are changed before cancelling, so that the checks afterwards would notice
        // if any of it were stored.
        selectFolder(dialog, Media("sub"));
        dialog->GetSubfoldersBox()->setChecked(true);
        QTest::mouseClick(dialog->GetCancelButton(), Qt::LeftButton);
    });
    QVERIFY(m_step->ExecuteCommand(ID_INPUT_ADD_FOLDER));
    QCOMPARE(m_step->GetList()->GetItemCount(), 5);
    QCOMPARE(m_settings.RecentFolder, m_media.path());
    QVERIFY(!m_settings.IncludeSubfolders);
}

// Goes through the Delete key with no row, some rows and the Ctrl variant, and checks the rows,
// the items behind them and the column title each time.
void ConvertStep1Test::deleteAndClearFollowTheKeysAndTheCaption()
{
    QCOMPARE(AddFiles({"a_clip.flv", "B_clip.flv", "c_silent.flv", "other.avi"}), 4);
    CItemListView* list = m_step->GetList();
    // Pointers taken before anything is deleted. Afterwards only those of the remaining rows, 0
    // and 3, are compared; the ones of deleted rows must not be dereferenced.
    const QList<CConvertItem*> items = m_step->GetInputItems();
    list->setFocus();

    // Delete with nothing selected does nothing
    list->SelectItem(0, false, true);
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(list->GetItemCount(), 4);

    // Rows 1 and 2 of four go, so the old row 3, other.avi, moves up to row 1 and takes the
    // selection there.
    list->SelectItem(1, true, true);
    list->SelectItem(2, true, false);
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(RowNames(m_step), (QStringList{"a_clip.flv", "other.avi"}));
    QCOMPARE(m_step->GetInputItems(), (QList<CConvertItem*>{items[0], items[3]}));
    QCOMPARE(list->GetColumnText(0), QString("File (2)"));
    // the row after the removed ones is selected, so Delete goes on
    QCOMPARE(list->GetFirstSelected(), 1);
    QCOMPARE(list->GetSelectedCount(), 1);

    // One of the two remaining rows is selected and the other is not. Both vanish, which sets
    // Ctrl+Delete apart from Delete.
    QTest::keyClick(list, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(list->GetItemCount(), 0);
    QCOMPARE(list->GetColumnText(0), QString("File (0)"));
    QVERIFY(m_step->GetInputItems().isEmpty());

    // the list is usable again afterwards
    QCOMPARE(AddFiles({"a_clip.flv"}), 1);
    QCOMPARE(list->GetColumnText(0), QString("File (1)"));
}

// Step 1's keys work wherever the focus is in the window (a wizard button here), Ctrl+O
// as well as Insert; a text box keeps the keys it uses; on Step 2 they are off.
void ConvertStep1Test::keysWorkAnywhereInTheWindowButLeaveTextBoxesTheirKeys()
{
    QCOMPARE(AddFiles({"a_clip.flv", "B_clip.flv"}), 2);
    // the key on the widget; the class of the modal window it opened (closed at once)
    const auto modalOpenedBy = [this](QWidget* target, Qt::Key key,
                                      Qt::KeyboardModifiers modifiers) {
        // a closed dialog leaves no window active here
        m_wizard->activateWindow();
        // The returned text matches no window class and is not empty, so each comparison fails
        // with a readable reason when the window cannot be activated. Without an active window the
        // focus and the shortcuts would not work as they do for a user.
        if (!QTest::qWaitForWindowActive(m_wizard.get()))
            return QString("no active window");
        QString opened;
        // A modal dialog runs its own event loop inside keyClick, so nothing after that call could
        // close it. The timer keeps firing in that inner loop, notes the class name and dismisses
        // the window. An empty result means that no modal window appeared, which several calls
        // below expect.
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&opened] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                opened = QString::fromUtf8(modal->metaObject()->className());
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
                else
                    modal->close();
            }
        });
        watch.start();
        target->setFocus();
        QTest::keyClick(target, key, modifiers);
        // Leaves time for some three ticks of the 10 ms timer, in case the window opens only after
        // keyClick has returned.
        RunEventLoop(30);
        return opened;
    };
    QPushButton* next = m_wizard->GetButton(ID_WIZNEXT);
    m_step->GetList()->SelectItem(0, true, true);
    struct Key
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* opens;
    };
    const Key keys[] = {
        {Qt::Key_Insert, Qt::NoModifier, "QFileDialog"},
        {Qt::Key_O, Qt::ControlModifier, "QFileDialog"},
        {Qt::Key_Insert, Qt::ShiftModifier, "CFolderDialog"},
        {Qt::Key_S, Qt::ControlModifier, "CInputSheet"},
    };
    for (const Key& key : keys)
        QCOMPARE(modalOpenedBy(next, key.key, key.modifiers), QString(key.opens));
    // The selected row 0 goes although a wizard button has the focus. B_clip.flv remains, and
    // since deleting moves the selection on to it, a further Delete reaching the page would remove
    // it as well.
    QCOMPARE(modalOpenedBy(next, Qt::Key_Delete, {}), QString());
    QCOMPARE(RowNames(m_step), QStringList{"B_clip.flv"});

    // a text box with the focus keeps Delete and Shift+Insert (paste)
    auto* edit = new QLineEdit("abc", m_step);
    edit->show();
    edit->setCursorPosition(0);
    QCOMPARE(modalOpenedBy(edit, Qt::Key_Delete, {}), QString());
    // The cursor stands before the "a", so Delete takes that letter. The row count checked below
    // shows that the list did not get the key too.
    QCOMPARE(edit->text(), QString("bc"));
    // What gets pasted depends on the clipboard, so the text is not compared, only that no folder
    // dialog opened.
    QCOMPARE(modalOpenedBy(edit, Qt::Key_Insert, Qt::ShiftModifier), QString());
    QCOMPARE(m_step->GetList()->GetItemCount(), 1);
    // Removed by hand before the step changes, so the page is left as it was built.
    delete edit;

    // Step 2 shows: the keys of Step 1 are off
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(m_wizard->GetActiveIndex(), 1);
    QCOMPARE(modalOpenedBy(next, Qt::Key_Insert, {}), QString());
    QCOMPARE(modalOpenedBy(next, Qt::Key_O, Qt::ControlModifier), QString());
}

// The files are added in a mixed order, so neither sorted order is there before the first click.
void ConvertStep1Test::headerClicksSortByNameAndLength()
{
    QCOMPARE(AddFiles({"c_silent.flv", "sub/deep.flv", "B_clip.flv", "a_clip.flv", "other.avi"}),
             5);
    CItemListView* list = m_step->GetList();
    ClickHeader(0);
    // The list ignores case: B_clip.flv stands between a_clip.flv and c_silent.flv, where a
    // case-sensitive sort would put it first.
    QCOMPARE(RowNames(m_step),
             (QStringList{"a_clip.flv", "B_clip.flv", "c_silent.flv", "deep.flv", "other.avi"}));
    // Header image 0 marks the ascending sort, 1 the descending one and -1 a column that is not
    // sorted by.
    QCOMPARE(list->GetHeaderImage(0), 0);
    ClickHeader(0);
    const QStringList descending{"other.avi", "deep.flv", "c_silent.flv", "B_clip.flv",
                                 "a_clip.flv"};
    QCOMPARE(RowNames(m_step), descending);
    QCOMPARE(list->GetHeaderImage(0), 1);

    // by length, in the order the arrow had (descending), then the shortest first
    ClickHeader(1);
    QCOMPARE(list->GetHeaderImage(0), -1);
    QCOMPARE(list->GetHeaderImage(1), 1);
    // Only neighbours are compared, allowing equality, because a_clip, deep and other.avi all last
    // about a second and their order among themselves is not laid down. The exact place is checked
    // for B_clip.flv alone, the only 2 second clip.
    for (int row = 1; row < list->GetItemCount(); ++row)
        QVERIFY(m_step->GetRowItem(row - 1)->inputInfo.record.duration >=
                m_step->GetRowItem(row)->inputInfo.record.duration);
    QCOMPARE(RowNames(m_step).first(), QString("B_clip.flv"));
    ClickHeader(1);
    QCOMPARE(list->GetHeaderImage(1), 0);
    QCOMPARE(RowNames(m_step).last(), QString("B_clip.flv"));

    // the run takes the rows in their shown order; a new row goes to the end
    const QString copy =
        QString::fromStdString(morvane::test::MakeTempFolder("copy").string()) + "/a_clip.flv";
    // QFile::copy does not overwrite, so a file left in that folder is removed first.
    QFile::remove(copy);
    QVERIFY(QFile::copy(Media("a_clip.flv"), copy));
    // AddFile returns the new row's index, which is 5 after five rows. The copy has the name of a
    // listed file but another path, so it is no duplicate, and it stays at the end although a 1
    // second file would sort further up.
    QCOMPARE(m_step->AddFile(copy), 5);
    QCOMPARE(m_step->GetInputItems().size(), 6);
    // The session's items must follow the rows one for one, after sorting as well as after adding.
    for (int row = 0; row < 6; ++row)
        QCOMPARE(QFileInfo(m_step->GetInputItems()[row]->inputPath).fileName(),
                 list->GetItemText(row, 0));
}

// Rows moved by the keys, the buttons and a drop (also in a sorted list, whose shown order
// they start from) are the order a run converts them in; the selection moves with them.
void ConvertStep1Test::movedRowsAreTheOrderOfConversion()
{
    QCOMPARE(AddFiles({"a_clip.flv", "B_clip.flv", "c_silent.flv", "other.avi"}), 4);
    CItemListView* list = m_step->GetList();
    ClickHeader(0);
    ClickHeader(0);
    QCOMPARE(RowNames(m_step),
             (QStringList{"other.avi", "c_silent.flv", "B_clip.flv", "a_clip.flv"}));
    // The first call drops the old selection and the loop adds each row; selecting the first one
    // twice does no harm. The list must not be empty, since first() needs an element.
    const auto select = [&](const QList<int>& rows) {
        list->SelectItem(rows.first(), true, true);
        for (const int row : rows)
            list->SelectItem(row, true, false);
    };

    // the top row stays, the other selected one closes up to it; the list is unsorted now
    select({0, 2});
    list->setFocus();
    // Rows 0 and 2 are other.avi and B_clip.flv. The first cannot rise; the second goes from 2 to
    // 1 and c_silent.flv sinks to 2. The arrow disappears from the header, as the rows no longer
    // follow a sort.
    QTest::keyClick(list, Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(RowNames(m_step),
             (QStringList{"other.avi", "B_clip.flv", "c_silent.flv", "a_clip.flv"}));
    QCOMPARE(list->GetSelectedRows(), (QList<int>{0, 1}));
    QCOMPARE(list->GetHeaderImage(0), -1);
    QVERIFY(RunIdleUpdate());
    // With the selection packed against the top no row can rise, so Move Up is off while Move Down
    // stays on.
    QVERIFY(!m_step->GetCommandAction(ID_INPUT_MOVE_UP)->isEnabled());
    QVERIFY(m_step->GetCommandAction(ID_INPUT_MOVE_DOWN)->isEnabled());

    // Two steps down, one by the button's action and one by the key. The block in rows 0 and 1
    // first passes c_silent.flv and then a_clip.flv, ending in rows 2 and 3 with its inner order
    // kept.
    m_step->GetCommandAction(ID_INPUT_MOVE_DOWN)->trigger();
    QTest::keyClick(list, Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(RowNames(m_step),
             (QStringList{"c_silent.flv", "a_clip.flv", "other.avi", "B_clip.flv"}));
    QCOMPARE(list->GetSelectedRows(), (QList<int>{2, 3}));
    QVERIFY(RunIdleUpdate());
    QVERIFY(m_step->GetCommandAction(ID_INPUT_MOVE_UP)->isEnabled());
    QVERIFY(!m_step->GetCommandAction(ID_INPUT_MOVE_DOWN)->isEnabled());

    // what a drag does: the selection goes before the row it is dropped on
    select({3});
    // B_clip.flv is taken from row 3 and put before a_clip.flv in row 1, so a_clip.flv and
    // other.avi each move down by one.
    m_step->MoveSelectedRowsTo(1);
    const QStringList order{"c_silent.flv", "B_clip.flv", "a_clip.flv", "other.avi"};
    QCOMPARE(RowNames(m_step), order);
    QCOMPARE(list->GetSelectedRows(), QList<int>{1});
    QVERIFY(list->dragEnabled());
    QCOMPARE(list->dragDropMode(), QAbstractItemView::InternalMove);

    // the run starts the rows in that order
    struct CStartOrder : CConvertListener
    {
        QStringList names;
        // Called by the run as each item starts, so the names collect in the order of conversion.
        // The listener is declared before the run and so outlives it.
        void OnItemStarted(int, const CConvertItem& item) override
        {
            names << QFileInfo(item.inputPath).fileName();
        }
    } started;
    CConvertRun run(m_engines.GetEncoder());
    run.SetListener(&started);
    // The session fills in the items, which is the point of the test: the order has to come from
    // there and not from the list widget. The folder and the preset are then set by hand, as Step
    // 2 has not been visited.
    CConvertJob job = m_wizard->GetSession().MakeJob(nullptr);
    job.outputFolder = QString::fromStdString(morvane::test::MakeTempFolder("moved").string());
    job.preset = m_engines.GetCatalog()->FindFormat("AVI")->GetPreset(0);
    run.PrepareRun(job);
    // Returns when all items are through, so the names and the summary can be read straight
    // afterwards.
    run.ConvertAll();
    QCOMPARE(started.names, order);
    QCOMPARE(run.GetSummary().done, 4);
}

// Checks the commands' enabled states in three situations, each reached from the one before: an
// empty list, rows without a selection, and a selected row.
void ConvertStep1Test::commandsFollowTheListsState()
{
    struct Expected
    {
        int id;
        bool empty, rowsNoSelection, selection;
    };
    // Read each line as id, then enabled with no rows, with rows but no selection, and with a
    // selection. Only Clear tells the first two apart, since it needs rows but no selection.
    const Expected expected[] = {
        {ID_INPUT_ADD_FILES, true, true, true},  {ID_INPUT_ADD_FOLDER, true, true, true},
        {ID_INPUT_DELETE, false, false, true},   {ID_INPUT_CLEAR, false, true, true},
        {ID_ITEM_SETTINGS, false, false, true},  {ID_INPUT_CROP, false, false, true},
        {ID_PLAYER_SHOW_HIDE, true, true, true},
    };
    // the toolbar buttons, the player's "Crop Video" and what the keys would run
    const auto check = [&](int situation) {
        // The states are refreshed in idle time, so the update has to come after the situation is
        // set up and before any action is read. A failed check leaves only this lambda, and the
        // later situations are still tried.
        QVERIFY(RunIdleUpdate());
        for (const Expected& entry : expected) {
            const bool enabled = situation == 0   ? entry.empty
                                 : situation == 1 ? entry.rowsNoSelection
                                                  : entry.selection;
            // Crop is looked up on the player pane, which carries its button; the other commands
            // are the page's own actions.
            QAction* action = entry.id == ID_INPUT_CROP
                                  ? m_step->GetPlayer()->GetCommandAction(ID_INPUT_CROP)
                                  : m_step->GetCommandAction(entry.id);
            QVERIFY2(action, qPrintable(QString::number(entry.id)));
            QVERIFY2(action->isEnabled() == enabled,
                     qPrintable(QString("%1 in situation %2").arg(entry.id).arg(situation)));
        }
        QVERIFY(m_step->GetCommandAction(ID_PLAYER_SHOW_HIDE)->isChecked());
    };
    check(0);
    QCOMPARE(AddFiles({"a_clip.flv", "c_silent.flv"}), 2);
    // the first file added to a list without a selection is selected, for the player and
    // the keys; the user may still clear the selection
    QCOMPARE(m_step->GetList()->GetSelectedRows(), QList<int>{0});
    QCOMPARE(m_step->GetPlayer()->GetItem(), m_step->GetRowItem(0));
    // Undoes the automatic selection, without which the situation "rows but no selection" could
    // not be reached after adding files.
    m_step->GetList()->SelectItem(0, false, true);
    check(1);
    m_step->GetList()->SelectItem(1, true, true);
    check(2);
    // the file toolbar shows the buttons' texts
    QCOMPARE(m_step->GetFileToolBar()->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    QStringList texts;
    for (QAction* action : m_step->GetFileToolBar()->actions())
        texts << (action->isSeparator() ? QString("-") : action->text());
    QCOMPARE(texts, (QStringList{"Add Files", "Add Folder", "Remove", "Clear", "-", "Move Up",
                                 "Move Down", "-", "Settings"}));
}

void ConvertStep1Test::contextMenuOfTheList()
{
    QCOMPARE(AddFiles({"a_clip.flv"}), 1);
    CItemListView* list = m_step->GetList();
    list->SelectItem(0, true, true);
    QVERIFY(RunIdleUpdate());

    QStringList texts;
    QString defaultText;
    QPoint position;
    QList<bool> states;
    // The menu runs its own event loop while it is open. Everything is copied out before close(),
    // because the menu need not exist any longer when the event has been handled.
    WhenModalOpens([&](QWidget* popup) {
        auto* menu = qobject_cast<QMenu*>(popup);
        QVERIFY(menu);
        texts = MenuTexts(menu);
        defaultText = menu->defaultAction() ? menu->defaultAction()->text() : QString();
        position = menu->pos();
        // A command missing from the menu gives false like a disabled one, so the comparison fails
        // and no null pointer is followed.
        for (int id :
             {ID_PLAYER_PREVIEW, ID_PLAYER_PLAY_INPUT, ID_INPUT_ADD_FILES, ID_INPUT_ADD_FOLDER,
              ID_INPUT_DELETE, ID_INPUT_CLEAR, ID_INPUT_CROP, ID_ITEM_SETTINGS})
            states << (MenuAction(menu, id) && MenuAction(menu, id)->isEnabled());
        menu->close();
    });
    // the menu key: at 5, 5 from the page's top-left corner
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(0, 0),
                            list->mapToGlobal(QPoint(0, 0)));
    QCoreApplication::sendEvent(list, &event);
    QCOMPARE(texts, (QStringList{"Preview\tCtrl+P", "&Play Input", "-", "&Add Files...\tInsert",
                                 "Add &Folder...\tShift+Insert", "&Delete\tDel", "&Clear\tCtrl+Del",
                                 "-", "Crop...", "Settings..."}));
    QCOMPARE(defaultText, QString("Preview\tCtrl+P"));
    QCOMPARE(position, m_step->mapToGlobal(QPoint(5, 5)));
    QCOMPARE(states, (QList<bool>{true, true, true, true, true, true, true, true}));

    // with nothing selected the row commands are off
    list->SelectItem(0, false, true);
    states.clear();
    WhenModalOpens([&](QWidget* popup) {
        auto* menu = qobject_cast<QMenu*>(popup);
        QVERIFY(menu);
        for (int id : {ID_PLAYER_PREVIEW, ID_PLAYER_PLAY_INPUT, ID_INPUT_ADD_FILES, ID_INPUT_DELETE,
                       ID_INPUT_CLEAR, ID_INPUT_CROP, ID_ITEM_SETTINGS})
            states << MenuAction(menu, id)->isEnabled();
        menu->close();
    });
    QCoreApplication::sendEvent(list, &event);
    QCOMPARE(states, (QList<bool>{false, false, true, false, true, false, false}));
}

// Follows one item from the settings sheet through a real conversion and measures the file that
// comes out, so a value lost on the way between sheet, item and encoder shows in the result.
void ConvertStep1Test::settingsSheetEditsReachTheConvertedOutput()
{
    // a film with a silent first audio track and a tone as its second
    const QString film = Media("film.mkv");
    // The film stays in the shared media folder. The folder rows of addingPaths do not expect it
    // and hold because that test is declared, and so run, earlier; moved ahead of it, this test
    // would add a video to their results.
    QVERIFY(GenerateMedia(film.toStdString(),
                          {"-f",   "lavfi", "-i",   "testsrc=size=320x240:rate=25:duration=4",
                           "-f",   "lavfi", "-i",   "anullsrc=r=44100:cl=stereo",
                           "-f",   "lavfi", "-i",   "sine=frequency=1000:sample_rate=44100",
                           "-map", "0",     "-map", "1",
                           "-map", "2",     "-t",   "4",
                           "-c:v", "mpeg4", "-q:v", "3",
                           "-c:a", "aac"}));
    QCOMPARE(m_step->AddPath(film), 1);
    m_step->GetList()->SelectItem(0, true, true);
    CConvertItem* item = m_step->GetRowItem(0);
    // These are stream numbers within the file: the picture is 0, the silence 1 and the tone 2.
    // The chooser counts only audio tracks, so its index 1 below means stream 2.
    QCOMPARE(item->inputInfo.audioStreams, QList<int>({1, 2}));

    // Set as the handler's last step. A check failing inside the handler only leaves the handler,
    // so the flag is how the test learns that the whole edit was carried out.
    bool edited = false;
    WhenModalOpens([&edited](QWidget* modal) {
        auto* sheet = qobject_cast<CInputSheet*>(modal);
        QVERIFY(sheet);
        QCOMPARE(sheet->windowTitle(), QString("Settings - film.mkv"));
        QCOMPARE(sheet->GetActiveIndex(), 0);
        sheet->GetSourcePage().GetAudioStreamChooser()->setCurrentIndex(1);
        QVERIFY(sheet->SetActivePage(1));
        CInputPage2& clip = sheet->GetClipPage();
        clip.GetClipCheck()->setChecked(true);
        clip.GetEndBox()->SetTime(3000);
        clip.GetStartBox()->SetTime(1000);
        QVERIFY(sheet->SetActivePage(2));
        CInputPage3& video = sheet->GetVideoPage();
        video.GetCropCheck()->setChecked(true);
        // Indexes 0 and 2 are taken off the width, 1 and 3 off the height. A 320 x 240 picture
        // becomes 320 - 32 = 288 by 240 - 16 = 224, the size looked for in the output.
        const int margins[] = {16, 8, 16, 8};
        for (int edge = 0; edge < 4; ++edge)
            video.GetMarginBox(edge)->setValue(margins[edge]);
        QVERIFY(sheet->SetActivePage(4));
        CInputPage5& tags = sheet->GetMetadataPage();
        tags.GetWriteCheck()->setChecked(true);
        tags.GetTitleBox()->setText("Second tongue");
        tags.GetCommentBox()->setPlainText("Tests, vol. 2");
        QTest::mouseClick(sheet->GetButton(IDOK), Qt::LeftButton);
        edited = true;
    });
    QVERIFY(m_step->ExecuteCommand(ID_ITEM_SETTINGS));
    QVERIFY(edited);
    QCOMPARE(item->audioStream, 2);
    QCOMPARE(item->flags, ITEM_CLIP | ITEM_CROP | ITEM_METADATA);
    QCOMPARE(item->cropRect, (CROPRECT{16, 8, 16, 8}));

    // Cancel leaves the item as it is
    const CConvertItem before = *item;
    WhenModalOpens([](QWidget* modal) {
        auto* sheet = qobject_cast<CInputSheet*>(modal);
        QVERIFY(sheet);
        QVERIFY(sheet->SetActivePage(2));
        sheet->GetVideoPage().GetCropCheck()->setChecked(false);
        sheet->reject();
    });
    QVERIFY(m_step->ExecuteCommand(ID_ITEM_SETTINGS));
    QVERIFY(item->IsEqual(before));

    // the conversion run takes the item as the sheet left it
    const QString out = QString::fromStdString(morvane::test::MakeTempFolder("converted").string());
    CConvertRun run(m_engines.GetEncoder());
    CConvertJob job;
    // The job takes the list's own items, so what the sheet stored is what gets converted.
    job.items = m_step->GetInputItems();
    job.outputFolder = out;
    job.overwritePolicy = OVERWRITE_ALL;
    job.preset = m_engines.GetCatalog()->FindFormat("AVI")->GetPreset(0);
    run.PrepareRun(job);
    run.ConvertAll();
    QCOMPARE(run.GetOutcome(0).state, ITEMSTATE_DONE);
    const std::string output = (out + "/film.avi").toStdString();
    QCOMPARE(morvane::test::FfprobeValue(output, "stream=width", "v:0"), std::string("288"));
    QCOMPARE(morvane::test::FfprobeValue(output, "stream=height", "v:0"), std::string("224"));
    const double duration = std::stod(morvane::test::FfprobeValue(output, "format=duration"));
    // From 1000 to 3000 ms makes 2 seconds out of the 4. The tolerance allows for cuts that fall
    // on whole frames and audio packets.
    QVERIFY2(std::abs(duration - 2.0) < 0.3, std::to_string(duration).c_str());
    QCOMPARE(morvane::test::FfprobeValue(output, "format_tags=title"),
             std::string("Second tongue"));
    QCOMPARE(morvane::test::FfprobeValue(output, "format_tags=comment"),
             std::string("Tests, vol. 2"));
    // the tone of the second track, not the silence of the first
    const auto volume =
        morvane::test::RunProgram({"ffmpeg", "-hide_banner", "-i", output, "-map", "0:a:0", "-af",
                                   "volumedetect", "-f", "null", "-"});
    // volumedetect only measures; ffmpeg prints its report on the error stream, which is why that
    // is searched here.
    const QRegularExpressionMatch mean = QRegularExpression("mean_volume: (-?[0-9.]+) dB")
                                             .match(QString::fromStdString(volume.errors));
    QVERIFY2(mean.hasMatch(), volume.errors.c_str());
    // Pure silence measures far below -40 dB and a steady tone well above it, so the value tells
    // which of the two tracks was converted.
    QVERIFY2(mean.captured(1).toDouble() > -40, qPrintable(mean.captured(0)));
}

void ConvertStep1Test::settingsOverSeveralRows()
{
    // 1, 2 and 1.5 seconds long
    QCOMPARE(AddFiles({"a_clip.flv", "B_clip.flv", "c_silent.flv"}), 3);
    // Each row gets a title of its own, so a sheet that wrote untouched fields back to all files
    // would be caught: the three titles must still differ afterwards.
    for (int row = 0; row < 3; ++row) {
        m_step->GetList()->SelectItem(row, true, false);
        m_step->GetRowItem(row)->title = QStringLiteral("Take %1").arg(row);
    }
    // The second row was converted before a restart: changed settings convert it again.
    CConvertItem* restored = m_step->GetRowItem(1);
    // Sets up by hand what a restart would leave: a finished row with its output path, known to
    // the session as converted.
    restored->state = ITEMSTATE_DONE;
    restored->outputPath = QStringLiteral("/out/B_clip.mp4");
    m_wizard->GetSession().MarkRestoredDone(restored);
    QCOMPARE(m_step->GetList()->GetSelectedCount(), 3);
    bool edited = false;
    QString message;
    WhenModalOpens([&edited, &message](QWidget* modal) {
        auto* sheet = qobject_cast<CInputSheet*>(modal);
        QVERIFY(sheet);
        QCOMPARE(sheet->windowTitle(), QString("Settings - 3 files"));
        QVERIFY(sheet->SetActivePage(1));
        CInputPage2& clip = sheet->GetClipPage();
        // click() acts as a user's click does and emits clicked(), which setChecked() would not.
        // The same goes for typing the album in letter by letter below.
        clip.GetClipCheck()->click();
        // 1200 ms fits into the 2 second and the 1.5 second file but not into the 1 second one, so
        // a single sheet produces both outcomes.
        clip.GetEndBox()->SetTime(1200);
        QVERIFY(sheet->SetActivePage(4));
        CInputPage5& tags = sheet->GetMetadataPage();
        tags.GetWriteCheck()->click();
        tags.GetAlbumBox()->setFocus();
        QTest::keyClicks(tags.GetAlbumBox(), "Tests");
        // Armed before OK is clicked, since the message about the short file comes up out of that
        // click.
        WhenModalOpens([&message](QWidget* box) {
            if (auto* messageBox = qobject_cast<QMessageBox*>(box)) {
                message = messageBox->text();
                messageBox->accept();
            }
        });
        QTest::mouseClick(sheet->GetButton(IDOK), Qt::LeftButton);
        edited = true;
    });
    QVERIFY(m_step->ExecuteCommand(ID_ITEM_SETTINGS));
    QVERIFY(edited);
    // the one-second file is too short for an end at 1.2 s, and is named
    QVERIFY2(message.contains("a_clip.flv") && !message.contains("B_clip.flv") &&
                 !message.contains("c_silent.flv"),
             qPrintable(message));
    // The album goes to every row, the titles stay apart, and the clip reaches only the files long
    // enough for it. The short file misses the clip alone and still gets the tags.
    for (int row = 0; row < 3; ++row) {
        const CConvertItem* item = m_step->GetRowItem(row);
        QCOMPARE(item->album, QString("Tests"));
        QCOMPARE(item->title, QStringLiteral("Take %1").arg(row));
        QVERIFY(item->flags & ITEM_METADATA);
        const bool fits = !item->inputPath.endsWith("a_clip.flv");
        QCOMPARE(bool(item->flags & ITEM_CLIP), fits);
        if (fits)
            QCOMPARE(item->clipEnd, 1200);
    }
    // Back to waiting and no longer counted as converted, so the next run takes the row again with
    // its new settings.
    QCOMPARE(restored->state, ITEMSTATE_WAITING);
    QVERIFY(!m_wizard->GetSession().IsConverted(restored));
}

// Opens the crop dialog three times on the same item, for OK, Cancel and OK without margins. Each
// round starts from what the one before left in the item.
void ConvertStep1Test::cropCommandAndThePlayersCropButton()
{
    QCOMPARE(AddFiles({"a_clip.flv"}), 1);
    m_step->GetList()->SelectItem(0, true, true);
    CConvertItem* item = m_step->GetRowItem(0);
    QCOMPARE(item->flags & ITEM_CROP, 0u);

    // Arms a handler for the next crop dialog and returns at once. The action is captured by copy
    // because it runs later, when the argument of this call no longer exists.
    const auto answer = [](std::function<void(CCropDlg*)> act) {
        WhenModalOpens([act](QWidget* modal) {
            auto* dialog = qobject_cast<CCropDlg*>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->GetSourceSizeBox()->text(), QString("160 x 120"));
            act(dialog);
        });
    };
    answer([](CCropDlg* dialog) {
        // Edges 0 and 3 are the first and last numbers of the rectangle, so the item is expected
        // to hold {8, 0, 0, 10}.
        dialog->GetMarginBox(0)->setValue(8);
        dialog->GetMarginBox(3)->setValue(10);
        dialog->accept();
    });
    QVERIFY(m_step->ExecuteCommand(ID_INPUT_CROP));
    QVERIFY(item->flags & ITEM_CROP);
    QCOMPARE(item->cropRect, (CROPRECT{8, 0, 0, 10}));

    // Cancel changes nothing; the player's "Crop Video" reaches the same command
    answer([](CCropDlg* dialog) {
        // The dialog has to open with the margins stored in the item, not with zeros.
        QCOMPARE(dialog->GetMargins(), (CROPRECT{8, 0, 0, 10}));
        dialog->GetMarginBox(0)->setValue(20);
        dialog->reject();
    });
    if (m_step->GetPlayer())
        QVERIFY(m_step->GetPlayer()->ExecuteCommand(ID_INPUT_CROP));
    else
        QVERIFY(m_step->ExecuteCommand(ID_INPUT_CROP));
    QCOMPARE(item->cropRect, (CROPRECT{8, 0, 0, 10}));

    // all margins 0 on OK: no crop, the old margins stay
    answer([](CCropDlg* dialog) {
        QTest::mouseClick(dialog->GetResetButton(), Qt::LeftButton);
        dialog->accept();
    });
    QVERIFY(m_step->ExecuteCommand(ID_INPUT_CROP));
    // The flag alone decides whether the item is cropped. The rectangle keeps its numbers, so code
    // that reads cropRect has to look at ITEM_CROP first.
    QCOMPARE(item->flags & ITEM_CROP, 0u);
    QCOMPARE(item->cropRect, (CROPRECT{8, 0, 0, 10}));
}

void ConvertStep1Test::splitterLimitsAndHidingThePlayer()
{
    CSplitPropertyPageEx* page = m_step;
    const CPaneSplitter& splitter = m_step->GetSplitter();
    CItemListView* list = m_step->GetList();
    CPlayerWnd* player = m_step->GetPlayer();
    // Copies of the first layout, used as the yardstick to the end of the test, while the splitter
    // itself is a reference and shows the current state.
    const PaneRect left = splitter.GetLeftPane();
    const PaneRect right = splitter.GetRightPane();
    // the player starts 280 pixels wide at the right, the list fills the rest
    QCOMPARE(right.Width(), CConvertStep1::kPlayerWidth);
    QCOMPARE(player->geometry(), right.ToQRect());
    QCOMPARE(list->geometry(), left.ToQRect());
    QCOMPARE(splitter.GetBar().right, right.left);

    // The bar's place is read anew for each drag, as the last one moved it. The events go to the
    // page, because the bar is a gap between the two panes and no widget of its own; 2 pixels in
    // from its left edge the press is sure to hit it.
    const auto drag = [&](int toX) {
        const PaneRect bar = splitter.GetBar();
        const QPoint from(bar.left + 2, (bar.top + bar.bottom) / 2);
        QTest::mousePress(page, Qt::LeftButton, {}, from);
        QTest::mouseMove(page, QPoint(toX, from.y()));
        QTest::mouseRelease(page, Qt::LeftButton, {}, QPoint(toX, from.y()));
    };

    // no further left than 50 pixels from the list's left edge
    drag(-100);
    // The target of -100 lies outside the page and is cut to 50 pixels right of the list's left
    // edge. The player then begins behind the bar, at 50 plus the bar's width.
    QCOMPARE(splitter.GetBar().left, left.left + 50);
    QCOMPARE(list->width(), 50);
    QVERIFY(player->isVisible());
    QCOMPARE(player->geometry().left(), left.left + 50 + CPaneSplitter::kBarWidth);

    // no further right than the right edge; dropped there, the player goes away and the
    // list takes the whole width
    drag(m_step->width() + 100);
    QVERIFY(!m_step->IsPlayerShown());
    QVERIFY(player->isHidden());
    // With the player gone the bar goes too, so the list reaches to the old right edge of the
    // player's pane.
    QCOMPARE(list->geometry(), QRect(left.left, left.top, right.right - left.left, left.Height()));
    QVERIFY(RunIdleUpdate());
    QVERIFY(!m_step->GetCommandAction(ID_PLAYER_SHOW_HIDE)->isChecked());

    // showing it again gives back a usable panel at the right
    QVERIFY(m_step->ExecuteCommand(ID_PLAYER_SHOW_HIDE));
    QVERIFY(m_step->IsPlayerShown());
    QVERIFY(player->isVisible());
    // The player returns at its first place and width, not at the right edge where the bar was
    // dropped.
    QCOMPARE(player->geometry(), right.ToQRect());
    // QRect::right() is the last pixel inside the rectangle, left + width - 1, so 1 is added to
    // get the edge where the bar begins.
    QCOMPARE(list->geometry().right() + 1, right.left - CPaneSplitter::kBarWidth);

    QVERIFY(m_step->ExecuteCommand(ID_PLAYER_SHOW_HIDE));
    QVERIFY(player->isHidden());
    // Hiding by the command leads to the same layout as dropping the bar at the edge.
    QCOMPARE(list->width(), right.right - left.left);
}

void ConvertStep1Test::playerFollowsSelectionAndLetsGoOfDeletedRows()
{
    if (!m_bPlayerLoaded)
        QSKIP("the player engine cannot be loaded here");
    QCOMPARE(AddFiles({"a_clip.flv", "B_clip.flv"}), 2);
    CItemListView* list = m_step->GetList();
    CPlayerWnd* player = m_step->GetPlayer();
    list->SelectItem(1, true, true);
    // Compared as pointers: the player shows the very item of the row and not a copy, which is why
    // deleting a row has to reach the player as well.
    QCOMPARE(player->GetItem(), m_step->GetRowItem(1));
    list->SelectItem(1, false, true);
    QCOMPARE(player->GetItem(), nullptr);

    // a double click previews the row; its state image follows the playback
    const QRect rowRect = list->GetRowRect(1);
    // the events of a double click: press, release, double click, release
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowRect.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rowRect.center());
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, rowRect.center());
    QCOMPARE(player->GetItem(), m_step->GetRowItem(1));
    // Playback starts on its own thread, so the state is polled, with up to 10 seconds for the
    // engine to open the file.
    QTRY_VERIFY_WITH_TIMEOUT(player->IsPlaying(), 10000);
    // State image 0 means no playback, 1 playing and 2 paused; only the row being played may have
    // one.
    QCOMPARE(m_step->GetRowStateImage(1), 1);
    QCOMPARE(m_step->GetRowStateImage(0), 0);
    QVERIFY(player->ExecuteCommand(ID_PLAYER_PAUSE));
    QTRY_VERIFY_WITH_TIMEOUT(player->IsPaused(), 5000);
    QCOMPARE(m_step->GetRowStateImage(1), 2);

    // deleting the row being played stops the playback; the row now selected shows
    QVERIFY(list->IsSelected(1));
    // Row 1 is the last one, so the selection falls back to row 0. The checks that follow do not
    // wait: the playback thread must have ended by the time the command returns, as the item it
    // was reading is gone.
    QVERIFY(m_step->ExecuteCommand(ID_INPUT_DELETE));
    QCOMPARE(player->GetItem(), m_step->GetRowItem(0));
    QVERIFY(!player->HasPlaybackThread());
    QVERIFY(player->IsStopped());
    QCOMPARE(RowNames(m_step), QStringList{"a_clip.flv"});

    // Ctrl+P previews the selected row; hiding the player stops it
    list->SelectItem(0, true, true);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_P, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(player->IsPlaying(), 10000);
    // Stopping is again expected to be complete on return, with no polling. The pane is shown
    // again below because the next part needs the preview once more.
    QVERIFY(m_step->ExecuteCommand(ID_PLAYER_SHOW_HIDE));
    QVERIFY(player->IsStopped());
    QVERIFY(!player->HasPlaybackThread());
    QVERIFY(m_step->ExecuteCommand(ID_PLAYER_SHOW_HIDE));

    // and so does leaving the step
    QTest::keyClick(list, Qt::Key_P, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(player->IsPlaying(), 10000);
    // Next is clicked during playback. The step change itself must end the thread, since the page
    // stays alive behind Step 2 and would otherwise go on playing unseen.
    QTest::mouseClick(m_wizard->GetButton(ID_WIZNEXT), Qt::LeftButton);
    QCOMPARE(m_wizard->GetActiveIndex(), 1);
    QVERIFY(player->IsStopped());
    QVERIFY(!player->HasPlaybackThread());
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included after it
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(ConvertStep1Test)
#include "convert_step1_test.moc"
