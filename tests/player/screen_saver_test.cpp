// The screen saver is switched off while a video plays and given back afterwards, through
// a stand-in for the desktop's org.freedesktop.ScreenSaver service on a private session bus.
#include <clocale>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include "core/app_settings.h"
#include "frame/command_ids.h"
#include "player/player_wnd.h"
#include "player/screen_saver_switch.h"
#include "player_fixture.h"
#include "try_wait.h"

using namespace morvane::test;

// Runs a private dbus-daemon, points DBUS_SESSION_BUS_ADDRESS at it and exports a recording object
// there, then checks which inhibit and release calls arrive. The switch is driven directly in one
// test and through a player window with a one-second clip in the other. Both share one service
// object: init() empties the released list, but the cookie counter runs on, so switchGivesBack()
// with its fixed 101 and 102 has to come first, while the playback rows compare with a value read
// beforehand.
class CFakeScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public slots:
    uint Inhibit(const QString& application, const QString& reason)
    {
        lastApplication = application;
        lastReason = reason;
        // Incremented before it is returned: from 100 the first caller gets 101 and the next 102.
        // nextCookie is therefore the last cookie issued, and its growth counts the calls.
        return ++nextCookie;
    }
    void UnInhibit(uint cookie) { released << cookie; }
    void Ping() {}

public:
    uint nextCookie = 100;
    QString lastApplication;
    QString lastReason;
    QList<uint> released;
};

// A call to the stand-in on the session bus connection the switch uses, answered: the bus
// keeps one connection's messages in order, so everything the switch sent before has been
// handled by then.
bool RoundTrip()
{
    const QDBusMessage ping = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.ScreenSaver"),
        QStringLiteral("/org/freedesktop/ScreenSaver"),
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("Ping"));
    const QDBusPendingCall call = QDBusConnection::sessionBus().asyncCall(ping);
    if (!QTest::qWaitFor([&] { return call.isFinished(); }, morvane::test::ScaledTimeout(60000)))
        return false;
    return !call.isError();
}

class ScreenSaverTest : public QObject
{
    Q_OBJECT

    QProcess m_bus;
    CFakeScreenSaver m_service;
    bool m_ready = false;

private slots:
    void initTestCase()
    {
        // QApplication takes over the locale of the environment on Unix. This puts the decimal
        // point back for the C number functions, whatever the user's language.
        std::setlocale(LC_NUMERIC, "C");
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            QSKIP("dbus-daemon is missing: run scripts/install-deps.sh");
        // a bus of our own, set before anything connects to the session bus
        m_bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                             QStringLiteral("--print-address=1")});
        QVERIFY(m_bus.waitForStarted());
        // Until a whole line has arrived, readLine() could return nothing or only part of the
        // address.
        MORVANE_TRY_VERIFY(m_bus.canReadLine());
        const QByteArray address = m_bus.readLine().trimmed();
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);

        // A named connection of its own, so calls from the switch really travel through the
        // daemon. Qt keeps it open under that name after this local object is gone.
        QDBusConnection service = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                                QStringLiteral("fake-saver"));
        QVERIFY(service.isConnected());
        QVERIFY(service.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &m_service,
                                       QDBusConnection::ExportAllSlots));
        // The name is claimed last: whoever finds the service on the bus also finds its object.
        QVERIFY(service.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
        m_ready = true;
    }

    void cleanupTestCase()
    {
        // After a skip for the missing daemon the process was never started and there is nothing
        // to stop.
        if (m_bus.state() != QProcess::NotRunning) {
            m_bus.terminate();
            m_bus.waitForFinished();
        }
    }

    void init() { m_service.released.clear(); }

    // Each inhibition is given back exactly once, also when playback ends before the
    // service has answered.
    void switchGivesBack()
    {
        CScreenSaverSwitch screenSaver;
        screenSaver.Disable();
        // The second call must not inhibit again: the counter stops at 101, and a single Restore()
        // releases it.
        screenSaver.Disable();
        MORVANE_TRY_COMPARE(m_service.nextCookie, 101u);
        QCOMPARE(m_service.lastReason, QStringLiteral("Playing a video"));
        screenSaver.Restore();
        MORVANE_TRY_COMPARE(m_service.released, QList<uint>{101});

        screenSaver.Disable();
        screenSaver.Restore(); // before the answer
        // The extra parentheses keep the comma in the braces from splitting the macro's arguments.
        MORVANE_TRY_COMPARE(m_service.released, (QList<uint>{101, 102}));
        // The waits above end as soon as the values match. Only after this round trip would a
        // surplus Inhibit or UnInhibit show in the two comparisons below.
        QVERIFY(RoundTrip());
        QCOMPARE(m_service.nextCookie, 102u);
        QCOMPARE(m_service.released, (QList<uint>{101, 102}));
    }

    void playbackSwitchesItOff_data()
    {
        QTest::addColumn<bool>("setting");
        QTest::newRow("DisableScreenSaver on") << true;
        QTest::newRow("DisableScreenSaver off") << false;
    }

    void playbackSwitchesItOff()
    {
        QFETCH(bool, setting);
        const QString clip = MakeClip("one-second.mp4", 1);
        CTestPlayerEngine engine;
        QVERIFY(engine.Attach(EnginePath()));
        CAppSettings settings;
        settings.DisableScreenSaver = setting;
        CPlayerWnd player(&engine, &settings);
        QVERIFY(player.Create(CPlayerWnd::MODE_INPUT, nullptr));
        CObserverLog log;
        player.SetObserver(&log);
        CConvertItem item;
        FillItem(item, clip, 1000);
        player.SetItem(&item);

        // After switchGivesBack() the first row reads 102 and expects 103 to be issued and
        // released; the second row then reads 103 and expects it to stay.
        const uint before = m_service.nextCookie;
        player.ExecuteCommand(ID_PLAYER_PLAY_INPUT);
        QTRY_COMPARE_WITH_TIMEOUT(log.started, 1, morvane::test::ScaledTimeout(60000));
        if (setting)
            MORVANE_TRY_COMPARE(m_service.nextCookie, before + 1);
        QTRY_COMPARE_WITH_TIMEOUT(log.stopped, 1, morvane::test::ScaledTimeout(60000));
        if (setting)
            MORVANE_TRY_COMPARE(m_service.released, QList<uint>{before + 1});
        // With the setting off nothing was awaited on the bus so far, so this is what gives an
        // unwanted call time to be counted.
        QVERIFY(RoundTrip());
        QCOMPARE(m_service.nextCookie, setting ? before + 1 : before);
        QCOMPARE(m_service.released.size(), setting ? 1 : 0);
    }
};

QTEST_MAIN(ScreenSaverTest)
#include "screen_saver_test.moc"
