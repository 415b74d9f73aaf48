#pragma once
// CAcceleratorTable: a page's keys (table 800 for the input list, 801 for the converted
// files). Installed on a page, a key works while the focus is inside the page and runs its
// command through the page only when the command is enabled at that moment. A text box
// that uses the same key (Delete, Ctrl+C while renaming) keeps it.
#include <QKeySequence>
#include <QList>

class QShortcut;
class QWidget;
class CCommandTarget;

class CAcceleratorTable
{
public:
    struct Entry
    {
        QKeySequence key;
        int id;
    };

    static constexpr int kInputTable = 800;
    static constexpr int kOutputTable = 801;

    // The entries of a table; empty for an unknown table.
    static QList<Entry> Load(int tableId);
    // Makes the keys of the table work on the page; returns the shortcuts (owned by page).
    static QList<QShortcut*> Install(int tableId, QWidget* page, CCommandTarget* target);
};
