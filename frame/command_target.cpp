/*
 * Sends a command id along a chain of targets: each walk starts at this object and follows
 * GetNextCommandTarget until a map holds the id or the chain ends in null, so a route must not
 * loop back. Running and updating use separate maps keyed by the same id. Actions carry their id
 * as a dynamic property, which lets the update and popup code work on actions that hold no pointer
 * to a target.
 */
#include "frame/command_target.h"

#include <QAction>
#include <QMenu>

#include "frame/cmd_ui.h"
#include "frame/command_ids.h"

namespace {
const char kCommandIdProperty[] = "morvaneCommandId";
}

bool CCommandTarget::ExecuteCommand(int id)
{
    for (CCommandTarget* target = this; target; target = target->GetNextCommandTarget()) {
        const auto handler = target->m_commandHandlers.find(id);
        if (handler != target->m_commandHandlers.end()) {
            // copied: the handler may replace the map's entry or destroy the target
            const auto run = handler->second;
            run();
            return true;
        }
    }
    return false;
}

bool CCommandTarget::ExecuteIfEnabled(int id)
{
    CCmdUI state(id, nullptr);
    state.DoUpdate(*this, true);
    return state.m_bEnabled && ExecuteCommand(id);
}

bool CCommandTarget::UpdateCommandUI(CCmdUI& cmdUI)
{
    // At each target the update handler is tried before the command handler. If a page runs id 5
    // without an update handler, the walk stops there, and the sheet's update handler for 5 cannot
    // change the state of a command the sheet would not run.
    for (CCommandTarget* target = this; target; target = target->GetNextCommandTarget()) {
        const auto handler = target->m_updateHandlers.find(cmdUI.m_nID);
        if (handler != target->m_updateHandlers.end()) {
            handler->second(cmdUI);
            return true;
        }
        // a command handled here without an update handler is enabled here
        if (target->m_commandHandlers.count(cmdUI.m_nID))
            return false;
    }
    return false;
}

bool CCommandTarget::HasCommandHandler(int id) const
{
    for (const CCommandTarget* target = this; target; target = target->GetNextCommandTarget()) {
        if (target->m_commandHandlers.count(id))
            return true;
    }
    return false;
}

void CCommandTarget::UpdateActions(const QList<QAction*>& actions, bool disableIfNoHandler)
{
    for (QAction* action : actions) {
        const int id = GetCommandId(action);
        if (id == 0)
            continue;
        CCmdUI cmdUI(id, action);
        cmdUI.DoUpdate(*this, disableIfNoHandler);
    }
}

void CCommandTarget::UpdatePopupMenu(QMenu& menu)
{
    for (QAction* action : menu.actions()) {
        if (action->isSeparator())
            continue;
        if (QMenu* submenu = action->menu()) {
            // the handler of the submenu's first item decides for the submenu as a whole
            const QList<QAction*> items = submenu->actions();
            // An empty submenu counts as 0 and, like one whose first item has no id, keeps its
            // present state.
            const int firstId = items.isEmpty() ? 0 : GetCommandId(items.first());
            if (firstId == 0 || firstId == -1)
                continue;
            CCmdUI cmdUI(firstId, nullptr);
            cmdUI.DoUpdate(*this, false);
            if (cmdUI.m_bEnableChanged)
                action->setEnabled(cmdUI.m_bEnabled);
            continue;
        }
        const int id = GetCommandId(action);
        if (id == 0)
            continue;
        CCmdUI cmdUI(id, action);
        // Ids from kFirstSystemCommand up are not disabled for lacking a handler.
        cmdUI.DoUpdate(*this, m_bAutoMenuEnable && id < kFirstSystemCommand);
    }
}

void CCommandTarget::TrackPopupMenu(QMenu& menu, const QPoint& screenPoint)
{
    UpdatePopupMenu(menu);
    QAction* chosen = menu.exec(screenPoint);
    // The chosen item runs by its id here, so items from CreateCommandAction do not belong in such
    // a menu: their triggered signal would run the command as well.
    if (chosen && chosen->isEnabled() && GetCommandId(chosen) != 0)
        ExecuteCommand(GetCommandId(chosen));
}

QAction* CCommandTarget::CreateCommandAction(int id, const QString& text, QObject* parent)
{
    auto* action = new QAction(text, parent);
    SetCommandId(action, id);
    // The action as context ends the connection with it, but the lambda holds a plain this, so the
    // target must outlive the action.
    QObject::connect(action, &QAction::triggered, action, [this, id] { ExecuteCommand(id); });
    return action;
}

int CCommandTarget::GetCommandId(const QAction* action)
{
    // An unset property converts to 0, so 0 stands for no command.
    return action ? action->property(kCommandIdProperty).toInt() : 0;
}

void CCommandTarget::SetCommandId(QAction* action, int id)
{
    action->setProperty(kCommandIdProperty, id);
}

CCommandTarget* CCommandTarget::FindCommandTarget(QObject* object)
{
    for (; object; object = object->parent()) {
        if (auto* target = dynamic_cast<CCommandTarget*>(object))
            return target;
    }
    return nullptr;
}

void CCommandTarget::OnCommand(int id, std::function<void()> handler)
{
    // A later registration for the same id replaces the earlier one.
    m_commandHandlers[id] = std::move(handler);
}

void CCommandTarget::OnUpdateCommandUI(int id, std::function<void(CCmdUI&)> handler)
{
    m_updateHandlers[id] = std::move(handler);
}
