#pragma once
// CScreenSaverSwitch: keeps the screen saver off while a video plays, through the desktop's
// org.freedesktop.ScreenSaver service on the session bus. Without a session bus or the
// service it does nothing and says nothing. Calls are asynchronous, so a slow or missing
// service never holds up the player.
#include <QObject>

class CScreenSaverSwitch : public QObject
{
    Q_OBJECT
public:
    explicit CScreenSaverSwitch(QObject* parent = nullptr);
    // Gives back any inhibition still held.
    ~CScreenSaverSwitch() override;

    // Switches the screen saver off until Restore.
    void Disable();
    // Lets the screen saver run again as it did before Disable.
    void Restore();
    // Whether Disable is in force (the answer of the service may still be on its way).
    bool IsDisabled() const { return m_bWanted; }

private:
    void OnInhibitReply(uint cookie);
    void Release();

    bool m_bWanted = false;  // Disable is in force
    bool m_bPending = false; // an Inhibit call awaits its answer
    uint m_cookie = 0;       // the service's cookie of the inhibition held, 0 for none
};
