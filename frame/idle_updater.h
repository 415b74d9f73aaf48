#pragma once
// CIdleUpdater: runs the command-update handlers when the event loop is about to wait for
// input, so buttons, menu items and keys follow the state of the program. Open windows
// register; each idle moment they receive one CKickIdleEvent, and a window passes a
// CIdleUpdateCmdUIEvent on to its direct children (SendIdleUpdateCmdUI). Idle moments are
// coalesced: nothing runs again until some other event has been delivered.
#include <QEvent>
#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

// Sent to a registered window when the loop goes idle.
class CKickIdleEvent : public QEvent
{
public:
    static constexpr QEvent::Type kType = static_cast<QEvent::Type>(QEvent::User + 0x036A);
    CKickIdleEvent() : QEvent(kType) {}
};

// Asks a window to update the states of its commands (and pass the request on to its own
// direct children where it has any that show commands).
class CIdleUpdateCmdUIEvent : public QEvent
{
public:
    static constexpr QEvent::Type kType = static_cast<QEvent::Type>(QEvent::User + 0x0363);
    explicit CIdleUpdateCmdUIEvent(bool disableIfNoHandler)
        : QEvent(kType), m_bDisableIfNoHandler(disableIfNoHandler)
    {}
    bool m_bDisableIfNoHandler;
};

// Sends CIdleUpdateCmdUIEvent to each direct child widget of parent, not deeper.
void SendIdleUpdateCmdUI(QWidget* parent, bool disableIfNoHandler);

class CIdleUpdater : public QObject
{
    Q_OBJECT
public:
    static CIdleUpdater& Instance();

    void Register(QWidget* window);
    void Unregister(QWidget* window);

    // Number of idle updates run so far (for diagnostics and tests).
    int GetUpdateCount() const { return m_nUpdates; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CIdleUpdater();
    void OnAboutToBlock();
    void Attach();

    QList<QPointer<QWidget>> m_windows;
    bool m_bPending = true; // something happened since the last update
    bool m_bUpdating = false;
    bool m_bAttached = false;
    int m_nUpdates = 0;
};
