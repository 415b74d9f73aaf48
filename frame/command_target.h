#pragma once
// CCommandTarget: a window's command map. Commands (ids of command_ids.h) run a handler;
// command-update handlers tell whether a command is enabled or checked. A target that does
// not handle an id passes it on along its route (a page to its sheet, a control to its
// page), so a menu that a page tracks still reaches the wizard's own commands.
#include <functional>
#include <unordered_map>

#include <QList>
#include <QPoint>
#include <QString>

class QAction;
class QMenu;
class QObject;
class CCmdUI;

class CCommandTarget
{
public:
    CCommandTarget() = default;
    CCommandTarget(const CCommandTarget&) = delete;
    CCommandTarget& operator=(const CCommandTarget&) = delete;
    virtual ~CCommandTarget() = default;

    // Runs the command here or further along the route; false when nobody handles it.
    bool ExecuteCommand(int id);
    // Runs the command only when the update handlers leave it enabled (keys use this, so a
    // key never does what its disabled button would not).
    bool ExecuteIfEnabled(int id);
    // Asks the update handlers here and along the route; false when none answered.
    bool UpdateCommandUI(CCmdUI& cmdUI);
    bool HasCommandHandler(int id) const;

    // Updates every action that carries a command id (toolbars, menus, keys).
    void UpdateActions(const QList<QAction*>& actions, bool disableIfNoHandler);
    // Updates a popup's items before it opens, as a menu bar would: separators are skipped;
    // a submenu is enabled or disabled as a whole by the state of its first item.
    void UpdatePopupMenu(QMenu& menu);
    // Shows the popup at a screen point and runs the chosen command through this target.
    void TrackPopupMenu(QMenu& menu, const QPoint& screenPoint);

    // An action that runs the command through this target when triggered.
    QAction* CreateCommandAction(int id, const QString& text, QObject* parent);
    static int GetCommandId(const QAction* action);
    static void SetCommandId(QAction* action, int id);

    // The closest target among an object and its parents.
    static CCommandTarget* FindCommandTarget(QObject* object);

    // Disables menu items that no handler updates or runs.
    bool m_bAutoMenuEnable = true;

protected:
    void OnCommand(int id, std::function<void()> handler);
    void OnUpdateCommandUI(int id, std::function<void(CCmdUI&)> handler);
    // Where unhandled ids go next; none by default.
    virtual CCommandTarget* GetNextCommandTarget() const { return nullptr; }

private:
    std::unordered_map<int, std::function<void()>> m_commandHandlers;
    std::unordered_map<int, std::function<void(CCmdUI&)>> m_updateHandlers;
};
