// The run's sleep lock and the notification at the end of a batch, against stand-ins for
// the login manager and the notification service on a private bus of the test's own.
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include "core/batch_notifier.h"
#include "core/convert_item.h"
#include "core/convert_listener.h"
#include "core/convert_run.h"
#include "core/sleep_inhibitor.h"
#include "factory_catalog.h"
#include "fake_engine.h"
#include "test_env.h"
#include "try_wait.h"

class CFakeLogin : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public slots:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why,
                                    const QString& mode)
    {
        requests << QStringList{what, who, why, mode};
        int ends[2];
        if (pipe(ends) != 0)
            return {};
        readEnds << ends[0];
        QDBusUnixFileDescriptor lock(ends[1]);
        // QDBusUnixFileDescriptor duplicates the descriptor it is given, so the original is closed
        // here. Left open, it would keep the pipe alive and IsHeld would stay true after the
        // holder's release.
        close(ends[1]);
        return lock;
    }

public:
    ~CFakeLogin() override
    {
        for (const int end : std::as_const(readEnds))
            close(end);
    }
    // The lock handed out as number index is still held by someone.
    bool IsHeld(int index) const
    {
        // No data is expected in the pipe; what ends the lock is the hang-up once the last write
        // end closes. poll reports that even though just POLLIN is asked for, and returns 1. With
        // a timeout of 0 it returns 0 at once while the lock is held.
        pollfd entry{readEnds.value(index), POLLIN, 0};
        return poll(&entry, 1, 0) == 0;
    }
    QList<QStringList> requests;
    QList<int> readEnds;
};

class CFakeNotifications : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public slots:
    // Qt matches a D-Bus call to a slot by its parameter types, so the list has to stay complete
    // although just the summary, the body and the actions are recorded.
    uint Notify(const QString& application, uint replaces, const QString& icon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int timeout)
    {
        Q_UNUSED(application);
        Q_UNUSED(replaces);
        Q_UNUSED(icon);
        Q_UNUSED(hints);
        Q_UNUSED(timeout);
        summaries << summary;
        bodies << body;
        lastActions = actions;
        return ++lastId;
    }

public:
    uint lastId = 40;
    QStringList summaries;
    QStringList bodies;
    QStringList lastActions;
};

class DesktopBusTest : public QObject
{
    Q_OBJECT

    QProcess m_bus;
    QString m_address;
    // Shared by the test functions, which Qt Test runs in the order of their declaration. Requests
    // add up across them, so a lock's index depends on the tests before it.
    CFakeLogin m_login;
    CFakeNotifications m_notifications;
    std::unique_ptr<CAppCatalog> m_catalog;
    FakeEncoderEngine m_engine;

    // Runs a batch of two files with the lock; stop asks it to stop while it converts,
    // pause pauses and resumes it first.
    void RunBatch(CSleepInhibitor& inhibitor, bool stop, int lockIndex, bool pause = false);

private slots:
    void initTestCase()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            QSKIP("dbus-daemon is missing: run scripts/install-deps.sh");
        // Without a fork the daemon stays the child process that m_bus can terminate at the end.
        // It prints its address to descriptor 1, its standard output, where the line is read
        // below.
        m_bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                             QStringLiteral("--print-address=1")});
        QVERIFY(m_bus.waitForStarted());
        MORVANE_TRY_VERIFY(m_bus.canReadLine());
        m_address = QString::fromUtf8(m_bus.readLine().trimmed());
        m_catalog = morvane::test::MakeFactoryCatalog();
    }

    void cleanupTestCase()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("stand-ins"));
        if (m_bus.state() != QProcess::NotRunning) {
            m_bus.terminate();
            m_bus.waitForFinished();
        }
    }

    // No login manager, no notification service, or no bus at all: nothing happens.
    void silentWithoutTheServices()
    {
        // This has to run before registerStandIns: until then the first address is a live bus on
        // which neither service has an owner. The second address leads to no bus.
        for (const QString& address : {m_address, QStringLiteral("unix:path=/nonexistent/bus")}) {
            CSleepInhibitor inhibitor(address);
            QVERIFY(!inhibitor.Acquire(QStringLiteral("testing")));
            QVERIFY(!inhibitor.IsHeld());
            inhibitor.Release();
            int opened = 0;
            CBatchNotifier notifier([&](const QString&) { ++opened; }, address);
            notifier.Notify(QStringLiteral("1 file converted"), QDir::tempPath());
            QTest::qWait(100);
            QCOMPARE(opened, 0);
        }
    }

    void registerStandIns()
    {
        // The connection lives on under its name after this handle is gone, and
        // notificationOpensTheFolder looks it up again. Each object is exported before its service
        // name is claimed, so a caller who finds the name finds the object.
        QDBusConnection bus = QDBusConnection::connectToBus(m_address, QStringLiteral("stand-ins"));
        QVERIFY(bus.isConnected());
        QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/login1"), &m_login,
                                   QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.login1")));
        QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"),
                                   &m_notifications, QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.Notifications")));
    }

    // Taken when the first file starts, given back when the batch ends, also when stopped.
    void sleepLockHeldWhileConverting()
    {
        CSleepInhibitor inhibitor(m_address);
        RunBatch(inhibitor, false, 0);
        QCOMPARE(m_login.requests.value(0),
                 QStringList({"sleep", "Morvane", "Morvane is converting video files", "block"}));
        RunBatch(inhibitor, true, 1);
        // Two batches of two files made two requests: the lock is taken once per batch, not per
        // file.
        QCOMPARE(m_login.requests.size(), 2);

        // destroying the holder gives the lock back too
        {
            CSleepInhibitor held(m_address);
            // The answer to Acquire comes from this thread, so the call runs on another one. Once
            // the third request is counted, Inhibit has returned here and the join does not hold
            // up its answer.
            std::thread taker([&] { held.Acquire(QStringLiteral("testing")); });
            MORVANE_TRY_VERIFY(m_login.requests.size() == 3);
            taker.join();
            QVERIFY(held.IsHeld());
            QVERIFY(m_login.IsHeld(2));
        }
        QVERIFY(!m_login.IsHeld(2));
    }

    // One notification per call with the batch's counts; its action opens the folder, and
    // an action of someone else's notification does nothing.
    // Given back while the run is paused, taken again when it goes on.
    void sleepLockGivenBackWhilePaused()
    {
        CSleepInhibitor inhibitor(m_address);
        // The earlier tests left their requests in the list, so the indices start from its size:
        // with three there, this run takes locks 3 and 4 and the list ends at five.
        const int first = int(m_login.requests.size());
        RunBatch(inhibitor, false, first, true);
        QCOMPARE(m_login.requests.size(), first + 2);
    }

    void notificationOpensTheFolder()
    {
        QStringList opened;
        CBatchNotifier notifier([&](const QString& folder) { opened << folder; }, m_address);
        CONVERTSUMMARY summary;
        summary.done = 12;
        summary.failed = 1;
        notifier.Notify(CBatchNotifier::SummaryText(summary), QStringLiteral("/videos/out"));
        MORVANE_TRY_COMPARE(m_notifications.summaries,
                            QStringList({"12 files converted, 1 failed"}));
        QCOMPARE(m_notifications.bodies, QStringList({"/videos/out"}));
        QVERIFY(m_notifications.lastActions.contains("open-folder"));

        // The service's reply with the id left before the signals below, on the same
        // connection; the bus keeps a connection's messages in order, so the notifier has
        // the id when they arrive, and the wrong one before the right one.
        QDBusConnection bus(QStringLiteral("stand-ins"));
        const auto invoke = [&](uint id, const QString& action) {
            QDBusMessage signal = QDBusMessage::createSignal(
                QStringLiteral("/org/freedesktop/Notifications"),
                QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"));
            signal << id << action;
            QVERIFY(bus.send(signal));
        };
        // No notification has this id: 41 + 7 is 48. It arrives first, so when the folder turns
        // out to have been opened exactly once, the wrong id is known to have been ignored.
        invoke(m_notifications.lastId + 7, QStringLiteral("open-folder"));
        invoke(m_notifications.lastId, QStringLiteral("open-folder"));
        MORVANE_TRY_COMPARE(opened, QStringList({"/videos/out"}));

        summary = CONVERTSUMMARY();
        summary.done = 1;
        summary.skipped = 2;
        summary.notConverted = 3;
        QCOMPARE(CBatchNotifier::SummaryText(summary),
                 QString("1 file converted, 2 skipped, 3 not converted"));
        // no folder, no action
        notifier.Notify(QStringLiteral("0 files converted"), QString());
        MORVANE_TRY_COMPARE(m_notifications.summaries.size(), 2);
        QVERIFY(m_notifications.lastActions.isEmpty());
        QCOMPARE(opened, QStringList({"/videos/out"}));
    }
};

// Holds both conversions inside the fake engine while it looks at the lock, then ends them by
// release or by a stop. lockIndex is the place in m_login's lists where this run's first lock will
// land.
void DesktopBusTest::RunBatch(CSleepInhibitor& inhibitor, bool stop, int lockIndex, bool pause)
{
    const QString folder = QString::fromStdString(
        morvane::test::MakeTempFolder(stop ? "bus-stop" : "bus-run").string());
    QDir(folder).removeRecursively();
    QDir().mkpath(folder + "/out");
    std::vector<std::unique_ptr<CConvertItem>> items;
    QList<CConvertItem*> rows;
    for (const char* name : {"/a.flv", "/b.flv"}) {
        QFile input(folder + name);
        QVERIFY(input.open(QIODevice::WriteOnly));
        input.write("input");
        input.close();
        items.push_back(std::make_unique<CConvertItem>());
        QVERIFY(items.back()->Load(folder + name, m_engine));
        rows << items.back().get();
    }
    std::atomic<bool> release{false};
    std::atomic<int> converting{0};
    // Called from the run's job threads, hence the atomics. It refers to locals of this function,
    // so onConvert is cleared at the end; m_engine lives longer.
    m_engine.onConvert = [&](const CEncodeArgs&, CConvertListener* listener) {
        ++converting;
        while (!release) {
            if (listener->IsCancelled())
                return VXE_E_CANCELLED;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return 0;
    };
    CConvertRun run(m_engine);
    run.SetSleepInhibitor(&inhibitor);
    run.PrepareRun({.items = rows,
                    .outputFolder = folder + "/out",
                    .preset = m_catalog->FindFormat("AVI")->GetPreset(0),
                    .parallelJobs = 2});
    std::thread worker([&] { run.ConvertAll(); });
    // Both files have to be in the engine at once. With one parallel job the first would wait for
    // release and the count would stay at 1.
    MORVANE_TRY_VERIFY(converting.load() == 2);
    QVERIFY(inhibitor.IsHeld());
    QVERIFY(m_login.IsHeld(lockIndex));
    if (pause) {
        run.Pause();
        QVERIFY(!inhibitor.IsHeld());
        QVERIFY(!m_login.IsHeld(lockIndex));
        // the stand-in answers on this thread
        std::thread resumer([&] { run.Resume(); });
        // The first lock made the list lockIndex + 1 long, the new one makes it lockIndex + 2.
        MORVANE_TRY_VERIFY(m_login.requests.size() == lockIndex + 2);
        resumer.join();
        QVERIFY(inhibitor.IsHeld());
        ++lockIndex;
        QVERIFY(m_login.IsHeld(lockIndex));
    }
    // On a stop, release stays false, so the engine's loop can only end through IsCancelled.
    if (stop)
        run.RequestStop();
    else
        release = true;
    worker.join();
    QVERIFY(!inhibitor.IsHeld());
    QVERIFY(!m_login.IsHeld(lockIndex));
    QCOMPARE(run.GetSummary().stopped, stop);
    m_engine.onConvert = nullptr;
}

QTEST_MAIN(DesktopBusTest)
#include "desktop_bus_test.moc"
