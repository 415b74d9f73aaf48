/*
 * Builds a popup from one of three fixed id lists, chosen by name, and stores each command id on
 * its action.
 */
#include "frame/menu_resource.h"

#include <QAction>
#include <QMenu>

#include "frame/command_ids.h"
#include "frame/command_table.h"
#include "frame/command_target.h"

namespace {

// Command ids in menu order; 0 is a separator. The texts come from the command table.
const int kMainItems[] = {
    ID_WIZARD_OPTIONS, ID_WIZARD_PRESETS, 0, ID_WIZARD_SUPPORT, ID_WIZARD_WEB_SITE, 0,
    ID_WIZARD_ABOUT,
};

const int kStep1Items[] = {
    ID_PLAYER_PREVIEW, ID_PLAYER_PLAY_INPUT, 0, ID_INPUT_ADD_FILES, ID_INPUT_ADD_FOLDER,
    ID_INPUT_DELETE,   ID_INPUT_CLEAR,       0, ID_INPUT_CROP,      ID_ITEM_SETTINGS,
};

const int kStep4Items[] = {
    ID_PLAYER_PLAY,   ID_PLAYER_PLAY_INPUT, 0, ID_OUTPUT_RENAME, ID_OUTPUT_DELETE, 0,
    ID_ITEM_SETTINGS,
};

// N comes from the array itself, so a list can grow without a separate count. As 0 marks a
// separator, no command in these lists can have that id.
template <std::size_t N>
QMenu* Build(const int (&items)[N], CommandPlace place, const QString& name, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(name);
    for (const int id : items) {
        if (id == 0) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(CCommandTable::GetMenuText(id, place));
        // Nothing is connected to the action: the id is what CCommandTarget::TrackPopupMenu reads
        // to run the choice.
        CCommandTarget::SetCommandId(action, id);
    }
    return menu;
}

} // namespace

QMenu* CMenuResource::LoadPopup(const QString& name, QWidget* parent)
{
    if (name == QLatin1String("_Main_"))
        return Build(kMainItems, CommandPlace::Input, name, parent);
    if (name == QLatin1String("_Step1_"))
        return Build(kStep1Items, CommandPlace::Input, name, parent);
    // Only this menu asks for the Output wording, so ID_ITEM_SETTINGS, also in _Step1_, can read
    // differently here.
    if (name == QLatin1String("_Step4_"))
        return Build(kStep4Items, CommandPlace::Output, name, parent);
    return nullptr;
}
