#pragma once
// CBatchNotifier: the desktop notification at the end of a batch ("12 files converted,
// 1 failed") through org.freedesktop.Notifications on the session bus, with an action
// that opens the output folder. Silent when there is no notification service.
#include <functional>

#include <QObject>
#include <QString>

class QDBusError;
class QDBusMessage;
struct CONVERTSUMMARY;

class CBatchNotifier : public QObject
{
    Q_OBJECT
public:
    using FolderOpener = std::function<void(const QString& folder)>;

    // busAddress: the session bus when empty. opener opens the folder of the action.
    explicit CBatchNotifier(FolderOpener opener, QString busAddress = QString(),
                            QObject* parent = nullptr);
    ~CBatchNotifier() override;

    // "12 files converted, 1 failed" (and skipped, not converted) for summary.
    static QString SummaryText(const CONVERTSUMMARY& summary);
    // Shows text; the action opens folder (no action without one).
    virtual void Notify(const QString& text, const QString& folder);

private slots:
    void OnNotified(const QDBusMessage& reply);
    void OnNotifyFailed(const QDBusError& error);
    void OnActionInvoked(uint id, const QString& action);

private:
    FolderOpener m_opener;
    QString m_connectionName;
    bool m_connected = false;
    uint m_id = 0;        // of the notification shown last
    QString m_folder;     // its folder
};
