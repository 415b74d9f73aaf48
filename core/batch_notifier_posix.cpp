// CBatchNotifier over org.freedesktop.Notifications on the session bus.
#include "core/batch_notifier.h"

#include <atomic>

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDir>
#include <QStringList>
#include <QVariantMap>

#include "core/convert_run.h"

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kOpenAction = QStringLiteral("open-folder");

} // namespace

// The session bus connection, its answers and the action signal.
class CNotificationBus : public QObject
{
    Q_OBJECT
public:
    CNotificationBus(const QString& busAddress, const CBatchNotifier::FolderOpener& opener)
        : m_opener(opener)
    {
        static std::atomic<int> serial{0};
        // Qt hands out the same connection for the same name, so each object takes its own; with a
        // shared one, the destructor of one object would disconnect another.
        connectionName = QStringLiteral("morvane-notifier-%1").arg(++serial);
        QDBusConnection bus =
            busAddress.isEmpty()
                ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName)
                : QDBusConnection::connectToBus(busAddress, connectionName);
        connected = bus.isConnected();
        if (connected)
            bus.connect(QString(), kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                        SLOT(OnActionInvoked(uint, QString)));
    }
    ~CNotificationBus() override { QDBusConnection::disconnectFromBus(connectionName); }
    CNotificationBus(const CNotificationBus&) = delete;
    CNotificationBus& operator=(const CNotificationBus&) = delete;

    QString connectionName;
    bool connected = false;
    uint id = 0;    // of the notification shown last
    QString folder; // its folder

public slots:
    // The reply's first argument is the id the service gave the notification. Until it arrives id
    // stays 0 and OnActionInvoked ignores the signal.
    void OnNotified(const QDBusMessage& reply)
    {
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            id = reply.arguments().constFirst().toUInt();
    }
    void OnNotifyFailed(const QDBusError& /*error*/)
    {
        // no notification service: the end of the batch goes unannounced
        id = 0;
    }
    void OnActionInvoked(uint invokedId, const QString& action)
    {
        // The signal is also raised for other programs' notifications, so the id has to match the
        // stored one; 0 means none is known.
        if (invokedId == 0 || invokedId != id || folder.isEmpty())
            return;
        // A click on the notification itself arrives as "default", one on its button as
        // kOpenAction. An empty opener is skipped because calling an empty std::function throws.
        if ((action == kOpenAction || action == QLatin1String("default")) && m_opener)
            m_opener(folder);
    }

private:
    const CBatchNotifier::FolderOpener& m_opener; // the notifier's, which outlives this
};

// The bus gets the member m_opener, not the parameter: it keeps a reference, and the parameter
// ends with the constructor.
CBatchNotifier::CBatchNotifier(FolderOpener opener, QString busAddress, QObject* parent)
    : QObject(parent), m_opener(std::move(opener)),
      m_bus(std::make_unique<CNotificationBus>(busAddress, m_opener))
{}

// Defined here, where CNotificationBus is complete, as the unique_ptr needs to delete it.
CBatchNotifier::~CBatchNotifier() = default;

void CBatchNotifier::Notify(const QString& text, const QString& folder)
{
    if (!m_bus->connected)
        return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    QStringList actions;
    // Actions are sent as key and label in turn, so these four strings make two actions; without a
    // folder the list stays empty.
    if (!folder.isEmpty())
        actions << QStringLiteral("default") << tr("Open the output folder") << kOpenAction
                << tr("Open the output folder");
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("morvane"));
    // The order and integer types follow the Notify signature. The 0 replaces no earlier
    // notification, and -1 leaves the display time to the service.
    call << QStringLiteral("Morvane") << uint(0) << QStringLiteral("morvane") << text
         << QDir::toNativeSeparators(folder) << actions << hints << int(-1);
    // Cleared as the folder changes: the old id must not be matched with the new folder while the
    // reply is under way.
    m_bus->id = 0;
    m_bus->folder = folder;
    // not waited for: a missing service must cost nothing
    QDBusConnection(m_bus->connectionName)
        .callWithCallback(call, m_bus.get(), SLOT(OnNotified(QDBusMessage)),
                          SLOT(OnNotifyFailed(QDBusError)));
}

#include "batch_notifier_posix.moc"
