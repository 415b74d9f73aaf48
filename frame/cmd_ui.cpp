/*
 * Passes a command handler's answers on to a QAction and, when no handler answers, can derive the
 * enabled state from whether the command has a handler at all.
 */
#include "frame/cmd_ui.h"

#include <QAction>

#include "frame/command_ids.h"
#include "frame/command_target.h"

CCmdUI::CCmdUI(int id, QAction* action) : m_nID(id), m_pAction(action)
{}

void CCmdUI::Enable(bool on)
{
    m_bEnabled = on;
    m_bEnableChanged = true;
    if (m_pAction)
        m_pAction->setEnabled(on);
}

void CCmdUI::SetCheck(int check)
{
    if (!m_pAction)
        return;
    m_pAction->setCheckable(true);
    m_pAction->setChecked(check != 0);
}

void CCmdUI::SetText(const QString& text)
{
    if (m_pAction)
        m_pAction->setText(text);
}

bool CCmdUI::DoUpdate(CCommandTarget& target, bool disableIfNoHandler)
{
    m_bEnableChanged = false;
    const bool answered = target.UpdateCommandUI(*this);
    // An explicit Enable wins even if the target reported no answer; ids from 0xF000 up are left
    // as they are.
    if (!answered && disableIfNoHandler && !m_bEnableChanged && m_nID < kFirstSystemCommand)
        Enable(target.HasCommandHandler(m_nID));
    return answered;
}
