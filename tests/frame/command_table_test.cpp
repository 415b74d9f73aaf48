// The command table: every command has its texts, the keys of the pages' key tables and
// the menus' key texts come from it, and every icon it names is in the artwork.
#include <algorithm>
#include <memory>

#include <QMenu>
#include <QTest>

#include "frame/accelerator_table.h"
#include "frame/command_ids.h"
#include "frame/command_table.h"
#include "frame/command_target.h"
#include "frame/menu_resource.h"

// Compares expectations written out by hand with what the static lookups of CCommandTable return,
// then follows the same data into the accelerator tables and a popup menu built from it. The slots
// share no state and can run in any order. Because ids, keys and texts are literals here, a
// deliberate change to the table has to be repeated in these lists.
class CommandTableTest : public QObject
{
    Q_OBJECT
private slots:
    void everyCommandHasTextAndItsIcon();
    void keyTablesAndMenusReadTheTable();
    void outputPageWording();
};

void CommandTableTest::everyCommandHasTextAndItsIcon()
{
    const QList<int> all = {
        ID_INPUT_ADD_FILES,  ID_INPUT_ADD_FOLDER,     ID_OUTPUT_DELETE,  ID_INPUT_CLEAR,
        ID_ITEM_SETTINGS,    ID_INPUT_DELETE,         ID_INPUT_CROP,     ID_WIZARD_OPTIONS,
        ID_WIZARD_ABOUT,     ID_WIZARD_PRESETS,       ID_WIZARD_SUPPORT, ID_WIZARD_WEB_SITE,
        ID_OUTPUT_RENAME,    ID_OUTPUT_SAVE_PLAYLIST, ID_OUTPUT_COPY_TO, ID_OUTPUT_MOVE_TO,
        ID_PLAYER_SHOW_HIDE, ID_PLAYER_PLAY,          ID_PLAYER_PAUSE,   ID_PLAYER_STOP,
        ID_PLAYER_MUTE,      ID_PLAYER_SET_START,     ID_PLAYER_SET_END, ID_PLAYER_PLAY_INPUT,
        ID_PLAYER_UNMUTE,    ID_PLAYER_PREVIEW,       ID_INPUT_MOVE_UP,  ID_INPUT_MOVE_DOWN,
    };
    // The list above is grouped for reading, but QCOMPARE on lists is order sensitive and
    // GetCommandIds gives ascending ids. After sorting, a missing, additional or doubled id on
    // either side fails.
    QList<int> sorted = all;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(CCommandTable::GetCommandIds(), sorted);
    for (const int id : all) {
        const CCommandTable::Entry* entry = CCommandTable::Find(id);
        // QVERIFY2 leaves the slot on failure, so entry is not null where its icon is read below.
        QVERIFY2(entry, qPrintable(QString::number(id)));
        QVERIFY(!CCommandTable::GetText(id).isEmpty());
        QVERIFY(!CCommandTable::GetMenuText(id).isEmpty());
        // an icon the table names must be drawable
        if (entry->icon)
            QVERIFY2(!CCommandTable::GetIcon(id).pixmap(16, 16).isNull(), entry->icon);
    }
    // An id outside the table gives a null entry and an empty text. A known command may lack an
    // icon, as About does.
    QVERIFY(!CCommandTable::Find(12345));
    QCOMPARE(CCommandTable::GetText(12345), QString());
    QVERIFY(CCommandTable::GetIcon(ID_WIZARD_ABOUT).isNull());
}

void CommandTableTest::keyTablesAndMenusReadTheTable()
{
    for (const int table : {CAcceleratorTable::kInputTable, CAcceleratorTable::kOutputTable}) {
        const auto entries = CAcceleratorTable::Load(table);
        // Without this check an empty table would skip the loop and pass.
        QVERIFY(!entries.isEmpty());
        for (const auto& entry : entries) {
            QVERIFY(!entry.key.isEmpty());
            QCOMPARE(entry.key, CCommandTable::GetKey(entry.id));
        }
    }
    QCOMPARE(CCommandTable::GetKey(ID_INPUT_ADD_FOLDER), QKeySequence(Qt::SHIFT | Qt::Key_Insert));
    QCOMPARE(CCommandTable::GetKeyText(QKeySequence(Qt::SHIFT | Qt::Key_Insert)),
             QString("Shift+Insert"));
    // The tab divides the label from the key text, which QMenu shows in its shortcut column.
    QCOMPARE(CCommandTable::GetMenuText(ID_INPUT_CLEAR), QString("&Clear\tCtrl+Del"));
    // Ctrl+S works on the input list, the menu item does not show it
    QCOMPARE(CCommandTable::GetMenuText(ID_ITEM_SETTINGS), QString("Settings..."));

    std::unique_ptr<QMenu> menu(CMenuResource::LoadPopup("_Step4_"));
    QVERIFY(menu);
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        // Separators are recorded as dashes, so the final comparison also checks where the groups
        // break.
        texts << (action->isSeparator() ? QString("-") : action->text());
        if (!action->isSeparator())
            QCOMPARE(action->text(),
                     CCommandTable::GetMenuText(CCommandTarget::GetCommandId(action),
                                                CommandPlace::Output));
    }
    QCOMPARE(texts, (QStringList{"&Play\tCtrl+P", "Play Input", "-", "&Rename\tF2", "&Delete\tDel",
                                 "-", "Properties..."}));
}

void CommandTableTest::outputPageWording()
{
    QCOMPARE(CCommandTable::GetText(ID_ITEM_SETTINGS), QString("Settings"));
    QCOMPARE(CCommandTable::GetText(ID_ITEM_SETTINGS, CommandPlace::Output), QString("Properties"));
    // The mnemonic is present only in the default wording. The output popup already has "&Play",
    // and a second P there would be ambiguous.
    QCOMPARE(CCommandTable::GetMenuText(ID_PLAYER_PLAY_INPUT), QString("&Play Input"));
    QCOMPARE(CCommandTable::GetMenuText(ID_PLAYER_PLAY_INPUT, CommandPlace::Output),
             QString("Play Input"));
    // commands worded alike on both pages
    QCOMPARE(CCommandTable::GetText(ID_INPUT_DELETE, CommandPlace::Output), QString("Remove"));
}

// The .moc include that follows is needed because the Q_OBJECT class is declared in a .cpp file;
// the test slots are found through that meta-object.
QTEST_MAIN(CommandTableTest)
#include "command_table_test.moc"
