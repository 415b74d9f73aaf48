/*
 * Adds a turning icon to the tree's loading placeholder. The base class calls in when loading
 * begins and at each step; the frame counter restarts at the beginning and moves on timer ticks
 * alone, so progress reports do not speed it up.
 */
#include "options/anim_shell_tree_ctrl.h"

#include "resources/resource_images.h"

CAnimShellTreeCtrl::CAnimShellTreeCtrl(QWidget* parent) : CProgressShellTreeCtrl(parent)
{
    m_nAnimationPeriod = 125;
    m_bAnimateIcon = true;
    m_frames = CResourceImages::ImageStrip(RES_CURSOR_BUSY, devicePixelRatioF());
}

void CAnimShellTreeCtrl::BeginAnimation(QTreeWidgetItem* placeholder)
{
    CProgressShellTreeCtrl::BeginAnimation(placeholder);
    m_nFrame = 0;
    ShowFrame();
}

void CAnimShellTreeCtrl::AnimateStep(bool timerTick, int total, int count)
{
    CProgressShellTreeCtrl::AnimateStep(timerTick, total, count);
    if (!timerTick)
        return;
    // The counter wraps after ten frames: 9 is followed by 0.
    m_nFrame = (m_nFrame + 1) % 10;
    ShowFrame();
}

void CAnimShellTreeCtrl::ShowFrame()
{
    QTreeWidgetItem* placeholder = GetLoadingItem();
    if (!placeholder)
        return;
    // without artwork the icon's square stays empty
    if (m_nFrame < m_frames.size())
        placeholder->setIcon(0, QIcon(m_frames[m_nFrame]));
    else
        placeholder->setIcon(0, QIcon());
}
