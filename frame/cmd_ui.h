#pragma once
// CCmdUI: what a command-update handler sees of one menu item, toolbar button or key. The
// handler enables, checks or renames it; the element follows at once.
#include <QString>

class QAction;
class CCommandTarget;

class CCmdUI
{
public:
    CCmdUI(int id, QAction* action);

    void Enable(bool on = true);
    // 0 clear, 1 checked; makes the element checkable.
    void SetCheck(int check = 1);
    void SetText(const QString& text);

    // Asks the target (and its route) for the element's state. With disableIfNoHandler, an
    // element no handler updates and no handler runs is disabled. Returns whether an update
    // handler answered.
    bool DoUpdate(CCommandTarget& target, bool disableIfNoHandler);

    int m_nID;
    QAction* m_pAction;     // may be null: then the handler's answer is only recorded
    bool m_bEnabled = true; // the last state a handler gave
    bool m_bEnableChanged = false;
};
