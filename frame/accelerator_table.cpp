#include "frame/accelerator_table.h"

#include <QShortcut>
#include <QWidget>

#include "frame/command_ids.h"
#include "frame/command_target.h"

QList<CAcceleratorTable::Entry> CAcceleratorTable::Load(int tableId)
{
    switch (tableId) {
    case kInputTable:
        return {
            {QKeySequence(Qt::CTRL | Qt::Key_P), ID_PLAYER_PREVIEW},
            {QKeySequence(Qt::CTRL | Qt::Key_S), ID_ITEM_SETTINGS},
            {QKeySequence(Qt::Key_Delete), ID_INPUT_DELETE},
            {QKeySequence(Qt::CTRL | Qt::Key_Delete), ID_INPUT_CLEAR},
            {QKeySequence(Qt::Key_Insert), ID_INPUT_ADD_FILES},
            {QKeySequence(Qt::SHIFT | Qt::Key_Insert), ID_INPUT_ADD_FOLDER},
        };
    case kOutputTable:
        return {
            {QKeySequence(Qt::CTRL | Qt::Key_C), ID_OUTPUT_COPY_TO},
            {QKeySequence(Qt::CTRL | Qt::Key_M), ID_OUTPUT_MOVE_TO},
            {QKeySequence(Qt::CTRL | Qt::Key_P), ID_PLAYER_PLAY},
            {QKeySequence(Qt::Key_Delete), ID_OUTPUT_DELETE},
            {QKeySequence(Qt::Key_F2), ID_OUTPUT_RENAME},
        };
    default:
        return {};
    }
}

QList<QShortcut*> CAcceleratorTable::Install(int tableId, QWidget* page, CCommandTarget* target)
{
    QList<QShortcut*> shortcuts;
    for (const Entry& entry : Load(tableId)) {
        auto* shortcut = new QShortcut(entry.key, page);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        const int id = entry.id;
        QObject::connect(shortcut, &QShortcut::activated, page,
                         [target, id] { target->ExecuteIfEnabled(id); });
        shortcuts.append(shortcut);
    }
    return shortcuts;
}
