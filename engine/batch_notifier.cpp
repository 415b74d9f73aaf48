/*
 * Sends the end-of-batch message over D-Bus without waiting and opens the folder when the user
 * clicks it. Each object has its own bus connection, which is looked up again by name. Notify
 * remembers the folder and sends the call; the reply brings the notification's id, and only an
 * action signal with that id opens the folder. Without a bus connection Notify does nothing.
 */
#include "engine/batch_notifier.h"

#include <atomic>

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDir>
#include <QStringList>
#include <QVariantMap>

#include "engine/convert_run.h"

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kOpenAction = QStringLiteral("open-folder");

QString Count(int count, const char* one, const char* many)
{
    return QString::fromLatin1(count == 1 ? one : many).arg(count);
}

} // namespace

CBatchNotifier::CBatchNotifier(FolderOpener opener, QString busAddress, QObject* parent)
    : QObject(parent), m_opener(std::move(opener))
{
    static std::atomic<int> serial{0};
    // Connection names are shared by the whole process. With a repeated name connectToBus would
    // hand back the existing connection, and one object's destructor would cut off the other.
    m_connectionName = QStringLiteral("morvane-notifier-%1").arg(++serial);
    QDBusConnection bus = busAddress.isEmpty()
                              ? QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                              m_connectionName)
                              : QDBusConnection::connectToBus(busAddress, m_connectionName);
    m_connected = bus.isConnected();
    if (m_connected)
        bus.connect(QString(), kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                    SLOT(OnActionInvoked(uint, QString)));
}

CBatchNotifier::~CBatchNotifier()
{
    QDBusConnection::disconnectFromBus(m_connectionName);
}

QString CBatchNotifier::SummaryText(const CONVERTSUMMARY& summary)
{
    // The converted count is given even at zero: done 0 and skipped 2 make "0 files converted, 2
    // skipped".
    QStringList parts{Count(summary.done, "%1 file converted", "%1 files converted")};
    if (summary.failed > 0)
        parts << QStringLiteral("%1 failed").arg(summary.failed);
    if (summary.skipped > 0)
        parts << QStringLiteral("%1 skipped").arg(summary.skipped);
    if (summary.notConverted > 0)
        parts << QStringLiteral("%1 not converted").arg(summary.notConverted);
    return parts.join(QStringLiteral(", "));
}

void CBatchNotifier::Notify(const QString& text, const QString& folder)
{
    if (!m_connected)
        return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    QStringList actions;
    // Actions go in pairs of key and label; "default" is a click on the notification itself.
    if (!folder.isEmpty())
        actions << QStringLiteral("default") << tr("Open the output folder") << kOpenAction
                << tr("Open the output folder");
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("morvane"));
    // Order and types must match the service's signature, hence uint(0), which replaces no earlier
    // notification, and int(-1), which leaves the display time to the service.
    call << QStringLiteral("Morvane") << uint(0) << QStringLiteral("morvane") << text
         << QDir::toNativeSeparators(folder) << actions << hints << int(-1);
    // With id 0, OnActionInvoked ignores clicks until a reply arrives.
    m_id = 0;
    m_folder = folder;
    // not waited for: a missing service must cost nothing
    QDBusConnection(m_connectionName)
        .callWithCallback(call, this, SLOT(OnNotified(QDBusMessage)),
                          SLOT(OnNotifyFailed(QDBusError)));
}

void CBatchNotifier::OnNotified(const QDBusMessage& reply)
{
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
        m_id = reply.arguments().constFirst().toUInt();
}

void CBatchNotifier::OnNotifyFailed(const QDBusError& /*error*/)
{
    // no notification service: the end of the batch goes unannounced
    m_id = 0;
}

void CBatchNotifier::OnActionInvoked(uint id, const QString& action)
{
    // The signal is broadcast, so clicks on other programs' notifications arrive here too.
    if (id == 0 || id != m_id || m_folder.isEmpty())
        return;
    if ((action == kOpenAction || action == QLatin1String("default")) && m_opener)
        m_opener(m_folder);
}
