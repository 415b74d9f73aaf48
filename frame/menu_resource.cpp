#include "frame/menu_resource.h"

#include <QAction>
#include <QMenu>

#include "frame/command_ids.h"
#include "frame/command_target.h"

namespace {

struct MenuItem
{
    int id; // 0 is a separator
    const char* text;
};

const MenuItem kMainItems[] = {
    {ID_WIZARD_OPTIONS, "&Options..."}, {ID_WIZARD_PRESETS, "Presets..."}, {0, nullptr},
    {ID_WIZARD_SUPPORT, "Support"},     {ID_WIZARD_WEB_SITE, "Web Site"},  {0, nullptr},
    {ID_WIZARD_ABOUT, "&About..."},
};

const MenuItem kStep1Items[] = {
    {ID_PLAYER_PREVIEW, "Preview\tCtrl+P"},
    {ID_PLAYER_PLAY_INPUT, "&Play Input"},
    {0, nullptr},
    {ID_INPUT_ADD_FILES, "&Add Files...\tInsert"},
    {ID_INPUT_ADD_FOLDER, "Add &Folder...\tShift+Insert"},
    {ID_INPUT_DELETE, "&Delete\tDel"},
    {ID_INPUT_CLEAR, "&Clear\tCtrl+Del"},
    {0, nullptr},
    {ID_INPUT_CROP, "Crop..."},
    {ID_ITEM_SETTINGS, "Settings..."},
};

const MenuItem kStep4Items[] = {
    {ID_PLAYER_PLAY, "&Play\tCtrl+P"},   {ID_PLAYER_PLAY_INPUT, "Play Input"}, {0, nullptr},
    {ID_OUTPUT_RENAME, "&Rename\tF2"},   {ID_OUTPUT_DELETE, "&Delete\tDel"},   {0, nullptr},
    {ID_ITEM_SETTINGS, "Properties..."},
};

template <std::size_t N>
QMenu* Build(const MenuItem (&items)[N], const QString& name, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(name);
    for (const MenuItem& item : items) {
        if (item.id == 0) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QMenu::tr(item.text));
        CCommandTarget::SetCommandId(action, item.id);
    }
    return menu;
}

} // namespace

QMenu* CMenuResource::LoadPopup(const QString& name, QWidget* parent)
{
    if (name == QLatin1String("_Main_"))
        return Build(kMainItems, name, parent);
    if (name == QLatin1String("_Step1_"))
        return Build(kStep1Items, name, parent);
    if (name == QLatin1String("_Step4_"))
        return Build(kStep4Items, name, parent);
    return nullptr;
}
