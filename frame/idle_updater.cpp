/*
 * Couples two hooks through m_bPending: the application's event filter sets it when an event
 * arrives, and the dispatcher's aboutToBlock signal runs one round of updates if it is set, then
 * clears it. The first Register that finds a dispatcher installs both hooks.
 */
#include "frame/idle_updater.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <QWidget>

void SendIdleUpdateCmdUI(QWidget* parent, bool disableIfNoHandler)
{
    if (!parent)
        return;
    const auto children = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        CIdleUpdateCmdUIEvent event(disableIfNoHandler);
        QCoreApplication::sendEvent(child, &event);
    }
}

CIdleUpdater& CIdleUpdater::Instance()
{
    static CIdleUpdater* instance = new CIdleUpdater; // lives as long as the process
    return *instance;
}

CIdleUpdater::CIdleUpdater() = default;

void CIdleUpdater::Attach()
{
    if (m_bAttached)
        return;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(qApp->thread());
    // Without a dispatcher m_bAttached stays false, so the next Register tries again.
    if (!dispatcher)
        return;
    // A direct connection runs the updates inside the signal, before the loop starts to wait.
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
            &CIdleUpdater::OnAboutToBlock, Qt::DirectConnection);
    qApp->installEventFilter(this);
    m_bAttached = true;
}

void CIdleUpdater::Register(QWidget* window)
{
    Attach();
    m_windows.removeAll(nullptr);
    if (!m_windows.contains(window))
        m_windows.append(window);
    // A new window gets its first update even if no other event follows.
    m_bPending = true;
}

void CIdleUpdater::Unregister(QWidget* window)
{
    m_windows.removeAll(window);
    m_windows.removeAll(nullptr);
}

bool CIdleUpdater::eventFilter(QObject*, QEvent* event)
{
    // what the updates themselves cause does not count as news
    if (!m_bUpdating && event->type() != CKickIdleEvent::kType &&
        event->type() != CIdleUpdateCmdUIEvent::kType)
        m_bPending = true;
    return false;
}

void CIdleUpdater::OnAboutToBlock()
{
    // m_bUpdating keeps out a nested call, such as when a handler opens a dialog with its own
    // event loop.
    if (!m_bPending || m_bUpdating || QThread::currentThread() != qApp->thread())
        return;
    m_bUpdating = true;
    const auto windows = m_windows; // a handler may open or close windows
    for (const QPointer<QWidget>& window : windows) {
        if (window && window->isVisible()) {
            CKickIdleEvent event;
            QCoreApplication::sendEvent(window, &event);
        }
    }
    ++m_nUpdates;
    m_bUpdating = false;
    m_bPending = false;
}
