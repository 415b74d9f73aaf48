/*
 * Holds the wording, key and icon name of the commands in one constant table and answers lookups
 * from it, so that menus, toolbars and shortcuts agree. The getters that take an id go through
 * Find and give an empty value for an id that is not in the table. Texts are stored untranslated
 * and translated on each call; the place argument chooses the converted-files wording where an
 * entry has one.
 */
#include "frame/command_table.h"

#include <algorithm>

#include <QCoreApplication>

#include "frame/command_ids.h"

namespace {

// clang-format off
const CCommandTable::Entry kCommands[] = {
    // Step 1: the input list
    {ID_INPUT_ADD_FILES, QT_TRANSLATE_NOOP("CCommandTable", "Add Files"),
     QT_TRANSLATE_NOOP("CCommandTable", "&Add Files..."), Qt::Key_Insert, "add_files"},
    {ID_INPUT_ADD_FOLDER, QT_TRANSLATE_NOOP("CCommandTable", "Add Folder"),
     QT_TRANSLATE_NOOP("CCommandTable", "Add &Folder..."), Qt::SHIFT | Qt::Key_Insert, "add_folder"},
    {ID_INPUT_DELETE, QT_TRANSLATE_NOOP("CCommandTable", "Remove"),
     QT_TRANSLATE_NOOP("CCommandTable", "&Delete"), Qt::Key_Delete, "remove"},
    {ID_INPUT_CLEAR, QT_TRANSLATE_NOOP("CCommandTable", "Clear"),
     QT_TRANSLATE_NOOP("CCommandTable", "&Clear"), Qt::CTRL | Qt::Key_Delete, "clear"},
    {ID_ITEM_SETTINGS, QT_TRANSLATE_NOOP("CCommandTable", "Settings"),
     QT_TRANSLATE_NOOP("CCommandTable", "Settings..."), Qt::CTRL | Qt::Key_S, "settings",
     QT_TRANSLATE_NOOP("CCommandTable", "Properties"),
     QT_TRANSLATE_NOOP("CCommandTable", "Properties..."), false},
    {ID_INPUT_CROP, QT_TRANSLATE_NOOP("CCommandTable", "Crop Video"),
     QT_TRANSLATE_NOOP("CCommandTable", "Crop..."), QKeyCombination(), "crop"},
    {ID_INPUT_MOVE_UP, QT_TRANSLATE_NOOP("CCommandTable", "Move Up"),
     QT_TRANSLATE_NOOP("CCommandTable", "Move &Up"), Qt::CTRL | Qt::Key_Up, "move_up"},
    {ID_INPUT_MOVE_DOWN, QT_TRANSLATE_NOOP("CCommandTable", "Move Down"),
     QT_TRANSLATE_NOOP("CCommandTable", "Move Do&wn"), Qt::CTRL | Qt::Key_Down, "move_down"},

    // the wizard's own commands
    {ID_WIZARD_OPTIONS, QT_TRANSLATE_NOOP("CCommandTable", "Options"),
     QT_TRANSLATE_NOOP("CCommandTable", "&Options..."), QKeyCombination(), nullptr},
    {ID_WIZARD_PRESETS, QT_TRANSLATE_NOOP("CCommandTable", "Presets"),
     QT_TRANSLATE_NOOP("CCommandTable", "Presets..."), QKeyCombination(), nullptr},
    {ID_WIZARD_SUPPORT, QT_TRANSLATE_NOOP("CCommandTable", "Support"),
     nullptr, QKeyCombination(), nullptr},
    {ID_WIZARD_WEB_SITE, QT_TRANSLATE_NOOP("CCommandTable", "Web Site"),
     nullptr, QKeyCombination(), nullptr},
    {ID_WIZARD_ABOUT, QT_TRANSLATE_NOOP("CCommandTable", "About"),
     QT_TRANSLATE_NOOP("CCommandTable", "&About..."), QKeyCombination(), nullptr},

    // Step 4: the converted files
    {ID_OUTPUT_RENAME, QT_TRANSLATE_NOOP("CCommandTable", "Rename"),
     QT_TRANSLATE_NOOP("CCommandTable", "&Rename"), Qt::Key_F2, nullptr},
    {ID_OUTPUT_DELETE, QT_TRANSLATE_NOOP("CCommandTable", "Delete"),
     QT_TRANSLATE_NOOP("CCommandTable", "&Delete"), Qt::Key_Delete, nullptr},
    {ID_OUTPUT_SAVE_PLAYLIST, QT_TRANSLATE_NOOP("CCommandTable", "Save as Playlist"),
     nullptr, Qt::CTRL | Qt::SHIFT | Qt::Key_S, nullptr},
    {ID_OUTPUT_COPY_TO, QT_TRANSLATE_NOOP("CCommandTable", "Copy To"),
     nullptr, Qt::CTRL | Qt::Key_C, nullptr},
    {ID_OUTPUT_MOVE_TO, QT_TRANSLATE_NOOP("CCommandTable", "Move To"),
     nullptr, Qt::CTRL | Qt::Key_M, nullptr},

    // the player and its pane
    {ID_PLAYER_SHOW_HIDE, QT_TRANSLATE_NOOP("CCommandTable", "Show/Hide Player"),
     nullptr, QKeyCombination(), "show_player"},
    {ID_PLAYER_PLAY, QT_TRANSLATE_NOOP("CCommandTable", "Play"),
     QT_TRANSLATE_NOOP("CCommandTable", "&Play"), Qt::CTRL | Qt::Key_P, "play"},
    {ID_PLAYER_PAUSE, QT_TRANSLATE_NOOP("CCommandTable", "Pause"),
     nullptr, QKeyCombination(), "pause"},
    {ID_PLAYER_STOP, QT_TRANSLATE_NOOP("CCommandTable", "Stop"),
     nullptr, QKeyCombination(), "stop"},
    {ID_PLAYER_MUTE, QT_TRANSLATE_NOOP("CCommandTable", "Mute"),
     nullptr, QKeyCombination(), "mute"},
    {ID_PLAYER_SET_START, QT_TRANSLATE_NOOP("CCommandTable", "Set Starting Position"),
     nullptr, QKeyCombination(), "set_start"},
    {ID_PLAYER_SET_END, QT_TRANSLATE_NOOP("CCommandTable", "Set Ending Position"),
     nullptr, QKeyCombination(), "set_end"},
    // "&Play" is Play's on the converted files
    {ID_PLAYER_PLAY_INPUT, QT_TRANSLATE_NOOP("CCommandTable", "Play Input"),
     QT_TRANSLATE_NOOP("CCommandTable", "&Play Input"), QKeyCombination(), "play_input",
     nullptr, QT_TRANSLATE_NOOP("CCommandTable", "Play Input")},
    {ID_PLAYER_UNMUTE, QT_TRANSLATE_NOOP("CCommandTable", "Unmute"),
     nullptr, QKeyCombination(), "unmute"},
    {ID_PLAYER_PREVIEW, QT_TRANSLATE_NOOP("CCommandTable", "Preview"),
     nullptr, Qt::CTRL | Qt::Key_P, "preview"},
};
// clang-format on

QString Translate(const char* text)
{
    // The context has to equal the one in the QT_TRANSLATE_NOOP marks, or no translation is found.
    // A null text gives an empty string.
    return text ? QCoreApplication::translate("CCommandTable", text) : QString();
}

} // namespace

// A linear search in which the first match wins. The pointer refers to the constant table, so it
// stays valid and must not be freed.
const CCommandTable::Entry* CCommandTable::Find(int id)
{
    for (const Entry& entry : kCommands) {
        if (entry.id == id)
            return &entry;
    }
    return nullptr;
}

QList<int> CCommandTable::GetCommandIds()
{
    QList<int> ids;
    for (const Entry& entry : kCommands)
        ids.append(entry.id);
    // The table is grouped by where commands are used, not by number: 32787 stands before 32780.
    std::sort(ids.begin(), ids.end());
    return ids;
}

QString CCommandTable::GetText(int id, CommandPlace place)
{
    const Entry* entry = Find(id);
    if (!entry)
        return QString();
    // Settings reads Properties on the converted files. Play Input has only a second menu text, so
    // here it keeps its normal wording.
    if (place == CommandPlace::Output && entry->outputText)
        return Translate(entry->outputText);
    return Translate(entry->text);
}

// Chooses the wording first and then appends the key after a tab, which Qt menus show as the
// shortcut column. The key is display only; nothing is registered here.
QString CCommandTable::GetMenuText(int id, CommandPlace place)
{
    const Entry* entry = Find(id);
    if (!entry)
        return QString();
    const char* text = entry->menuText ? entry->menuText : entry->text;
    // The output menu text is preferred, then the output text; with neither, the normal wording
    // stands. Play Input thus loses its & on the converted files, which leaves the letter P to
    // Play.
    if (place == CommandPlace::Output && (entry->outputMenuText || entry->outputText))
        text = entry->outputMenuText ? entry->outputMenuText : entry->outputText;
    QString menuText = Translate(text);
    // A false keyInMenu hides the key without removing it: Settings has Ctrl+S, which the menu
    // omits while GetKey still returns it for the accelerator tables.
    if (const QKeySequence key = GetKey(id); entry->keyInMenu && !key.isEmpty())
        menuText += QLatin1Char('\t') + GetKeyText(key);
    return menuText;
}

QKeySequence CCommandTable::GetKey(int id)
{
    const Entry* entry = Find(id);
    // A default QKeyCombination holds Key_unknown, not zero. Converted directly it would give a
    // non-empty sequence, which would pass the isEmpty test in GetMenuText.
    if (!entry || entry->key == QKeyCombination())
        return QKeySequence();
    return QKeySequence(entry->key);
}

QString CCommandTable::GetKeyText(const QKeySequence& key)
{
    // Native text depends on the platform. Where it is short, Shift+Ins becomes Shift+Insert
    // below; a text that already ends in Insert does not end in Ins and stays as it is.
    QString text = key.toString(QKeySequence::NativeText);
    // the menus have always written Insert in full
    if (text.endsWith(QLatin1String("Ins")))
        text += QLatin1String("ert");
    return text;
}

QIcon CCommandTable::GetIcon(int id)
{
    const Entry* entry = Find(id);
    // Commands without an icon name, such as Rename, get a null icon.
    if (!entry || !entry->icon)
        return QIcon();
    // The name add_files becomes :/morvane/toolbar/add_files.svg, a path in the Qt resources, so a
    // new icon name in the table needs a matching file there.
    return QIcon(QStringLiteral(":/morvane/toolbar/%1.svg").arg(QLatin1String(entry->icon)));
}
