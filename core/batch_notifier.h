#pragma once
// CBatchNotifier: the desktop notification at the end of a batch ("12 files converted,
// 1 failed") through org.freedesktop.Notifications on the session bus, with an action
// that opens the output folder. Silent when there is no notification service.
#include <functional>
#include <memory>

#include <QObject>
#include <QString>

class CNotificationBus;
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

private:
    FolderOpener m_opener;
    // the notification service's connection and the notification shown last
    // (batch_notifier_posix.cpp: the session bus)
    std::unique_ptr<CNotificationBus> m_bus;
};
