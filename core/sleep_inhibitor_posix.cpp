// CSleepInhibitor through systemd-logind's Inhibit on the system bus.
#include "core/sleep_inhibitor.h"

#include <atomic>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>

struct CSleepInhibitor::CLock
{
    QDBusUnixFileDescriptor descriptor;
};

namespace {

// A login manager that does not answer soon is treated as absent.
constexpr int kCallTimeoutMs = 3000;

} // namespace

CSleepInhibitor::CSleepInhibitor(QString busAddress) : m_busAddress(std::move(busAddress))
{}

CSleepInhibitor::~CSleepInhibitor()
{
    Release();
}

bool CSleepInhibitor::Acquire(const QString& why)
{
    if (IsHeld())
        return true;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep") << QStringLiteral("Morvane") << why << QStringLiteral("block");
    QDBusMessage reply;
    if (m_busAddress.isEmpty()) {
        QDBusConnection bus = QDBusConnection::systemBus();
        if (!bus.isConnected())
            return false;
        reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
    } else {
        // a connection of its own, by a name no other object uses
        static std::atomic<int> serial{0};
        const QString name = QStringLiteral("morvane-inhibitor-%1").arg(++serial);
        {
            QDBusConnection bus = QDBusConnection::connectToBus(m_busAddress, name);
            if (bus.isConnected())
                reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
        }
        QDBusConnection::disconnectFromBus(name);
    }
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    m_lock = std::make_unique<CLock>(
        CLock{qvariant_cast<QDBusUnixFileDescriptor>(reply.arguments().constFirst())});
    return IsHeld();
}

bool CSleepInhibitor::IsHeld() const
{
    return m_lock && m_lock->descriptor.isValid();
}

void CSleepInhibitor::Release()
{
    // closing our copy of the descriptor is what gives the lock back
    m_lock.reset();
}
