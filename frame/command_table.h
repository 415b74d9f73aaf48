#pragma once
// CCommandTable: every command's texts, key and icon, written once beside its id
// (frame/command_ids.h). Toolbars, popup menus, the pages' key tables and the player read
// them here; every text is translated (tr) on the way out.
#include <QIcon>
#include <QKeySequence>
#include <QString>

// The page a command appears on, for the one command worded differently on the converted
// files ("Properties" for the item settings) and the menu mnemonics there.
enum class CommandPlace { Input, Output };

class CCommandTable
{
public:
    struct Entry
    {
        int id;
        const char* text;     // toolbar button and tooltip
        const char* menuText; // popup menu item with its mnemonic; null: the text
        QKeyCombination key;  // the key of the page's key table; none: QKeyCombination()
        const char* icon;     // artwork under :/morvane/toolbar/; null: none
        const char* outputText = nullptr;     // on the converted files; null: as on input
        const char* outputMenuText = nullptr; // on the converted files; null: as on input
        bool keyInMenu = true;                // the menu item shows the key after a tab
    };

    // The entry of id; null for an id no command has.
    static const Entry* Find(int id);
    // Every command, in id order.
    static QList<int> GetCommandIds();

    static QString GetText(int id, CommandPlace place = CommandPlace::Input);
    // The menu item text: the mnemonic text and, after a tab, the key when it has one.
    static QString GetMenuText(int id, CommandPlace place = CommandPlace::Input);
    static QKeySequence GetKey(int id);
    // How a key is written after a menu item's tab.
    static QString GetKeyText(const QKeySequence& key);
    static QIcon GetIcon(int id);
};
