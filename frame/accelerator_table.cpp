/*
 * Turns a table number into command ids with their keys, and those into shortcuts on a page that
 * call the command target.
 */
#include "frame/accelerator_table.h"

#include <QShortcut>
#include <QWidget>

#include "frame/command_ids.h"
#include "frame/command_table.h"
#include "frame/command_target.h"

QList<CAcceleratorTable::Entry> CAcceleratorTable::Load(int tableId)
{
    // the commands with a key on the page; the keys are the command table's
    QList<int> ids;
    switch (tableId) {
    case kInputTable:
        ids = {ID_PLAYER_PREVIEW,  ID_ITEM_SETTINGS,    ID_INPUT_DELETE,  ID_INPUT_CLEAR,
               ID_INPUT_ADD_FILES, ID_INPUT_ADD_FOLDER, ID_INPUT_MOVE_UP, ID_INPUT_MOVE_DOWN};
        break;
    case kOutputTable:
        ids = {ID_OUTPUT_COPY_TO, ID_OUTPUT_MOVE_TO, ID_PLAYER_PLAY, ID_OUTPUT_DELETE,
               ID_OUTPUT_RENAME, ID_OUTPUT_SAVE_PLAYLIST};
        break;
    default:
        break;
    }
    QList<Entry> entries;
    for (const int id : ids)
        entries.append({CCommandTable::GetKey(id), id});
    return entries;
}

QList<QShortcut*> CAcceleratorTable::Install(int tableId, QWidget* page, CCommandTarget* target)
{
    QList<QShortcut*> shortcuts;
    for (const Entry& entry : Load(tableId)) {
        auto* shortcut = new QShortcut(entry.key, page);
        // Ctrl+P is Preview in one table and Play in the other, and Delete is in both; limiting
        // each shortcut to its own page keeps them apart.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        const int id = entry.id;
        // The id is captured by value because the entry list is gone when the key is pressed; the
        // target is a plain pointer and must still exist then.
        QObject::connect(shortcut, &QShortcut::activated, page,
                         [target, id] { target->ExecuteIfEnabled(id); });
        shortcuts.append(shortcut);
    }
    return shortcuts;
}
