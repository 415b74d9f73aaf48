/*
 * Holds at most one inhibition of the desktop's screen saver and gives it back. Disable sends an
 * Inhibit call and returns at once; the answer comes through the event loop to OnInhibitReply,
 * which stores the cookie that Release later needs for UnInhibit. What the caller wants
 * (m_bWanted) is kept apart from what is held (m_cookie) and awaited (m_bPending), so Restore may
 * come before the answer.
 */
#include "player/screen_saver_switch.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {

const char kService[] = "org.freedesktop.ScreenSaver";
const char kPath[] = "/org/freedesktop/ScreenSaver";
const char kInterface[] = "org.freedesktop.ScreenSaver";

QDBusMessage MakeCall(const char* method)
{
    return QDBusMessage::createMethodCall(QLatin1String(kService), QLatin1String(kPath),
                                          QLatin1String(kInterface), QLatin1String(method));
}

} // namespace

CScreenSaverSwitch::CScreenSaverSwitch(QObject* parent) : QObject(parent)
{}

CScreenSaverSwitch::~CScreenSaverSwitch()
{
    m_bWanted = false;
    Release();
}

void CScreenSaverSwitch::Disable()
{
    if (m_bWanted)
        return;
    m_bWanted = true;
    // A call on its way is reused: Disable, Restore, Disable before the first answer sends one
    // Inhibit, and its cookie is then kept.
    if (m_cookie != 0 || m_bPending)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = MakeCall("Inhibit");
    const QString application = QCoreApplication::applicationName().isEmpty()
                                    ? QStringLiteral("Morvane")
                                    : QCoreApplication::applicationName();
    call << application << QCoreApplication::translate("CScreenSaverSwitch", "Playing a video");
    m_bPending = true;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                m_bPending = false;
                const QDBusPendingReply<uint> reply = *finished;
                // An error answer becomes cookie 0, so a later Release has nothing to give back.
                OnInhibitReply(reply.isValid() ? reply.value() : 0);
            });
}

void CScreenSaverSwitch::OnInhibitReply(uint cookie)
{
    m_cookie = cookie;
    // playback may have ended while the answer was on its way
    if (!m_bWanted)
        Release();
}

void CScreenSaverSwitch::Restore()
{
    m_bWanted = false;
    Release();
}

void CScreenSaverSwitch::Release()
{
    if (m_cookie == 0)
        return;
    QDBusMessage call = MakeCall("UnInhibit");
    call << m_cookie;
    // Cleared once the message has its copy, so Restore followed by the destructor sends a single
    // UnInhibit.
    m_cookie = 0;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected())
        bus.call(call, QDBus::NoBlock);
}
