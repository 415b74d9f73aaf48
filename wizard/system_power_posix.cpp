/*
 * Sends the login manager one power-off request and waits for its answer.
 */
#include "wizard/system_power.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>

bool RequestSystemPowerOff()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return false;
    QDBusInterface manager(QStringLiteral("org.freedesktop.login1"),
                           QStringLiteral("/org/freedesktop/login1"),
                           QStringLiteral("org.freedesktop.login1.Manager"), bus);
    if (!manager.isValid())
        return false;
    // not interactive: no password prompt behind the program's back
    const QDBusReply<void> reply = manager.call(QStringLiteral("PowerOff"), false);
    // An error reply, such as a refusal, is not valid. True means the request was accepted, not
    // that the computer is already off.
    return reply.isValid();
}
