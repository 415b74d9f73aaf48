// The player engine wrapper: the command line it sends, a library that cannot be loaded,
// and playbacks through the real engine one after another (each one after a reload).
#include <atomic>
#include <clocale>
#include <thread>

#include <QCoreApplication>
#include <QFile>
#include <QTest>

#include "player/playback.h"
#include "player_fixture.h"

using namespace morvane::test;

namespace {

// A playback without a window: records the notifications of the engine.
class CRecordingPlayback : public CPlayback
{
public:
    void SetPath(const QString& path) { m_args.path = path; }
    void OnStarted() override
    {
        CPlayback::OnStarted();
        lengthAtStart = GetLength();
        widthAtStart = GetVideoWidth();
        heightAtStart = GetVideoHeight();
        ++started;
    }
    void OnStopped() override
    {
        CPlayback::OnStopped();
        ++stopped;
    }
    void OnPosition(double seconds) override { lastPosition = seconds; }
    void OnPaused(bool paused) override
    {
        CPlayback::OnPaused(paused);
        if (paused)
            ++pauses;
    }

    std::atomic<int> started{0};
    std::atomic<int> stopped{0};
    std::atomic<int> pauses{0};
    std::atomic<double> lengthAtStart{0};
    std::atomic<int> widthAtStart{0};
    std::atomic<int> heightAtStart{0};
    std::atomic<double> lastPosition{-1};
};

} // namespace

class PlayerEngineTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { std::setlocale(LC_NUMERIC, "C"); }

    void commandLine_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("audio");
        QTest::addColumn<QList<int>>("crop"); // x, y, width, height
        QTest::addColumn<QString>("expected");

        const QList<int> noCrop{-1, -1, -1, -1};
        QTest::newRow("plain") << "/media/a b.flv" << QString() << noCrop
                               << " player \"/media/a b.flv\" -wid 77 -colorkey 0x100010";
        QTest::newRow("crop and audio")
            << "/m/v.mp4"
            << "/m/s.mp3" << QList<int>{10, 20, 600, 420}
            << " player \"/m/v.mp4\" -wid 77 -vf crop=600:420:10:20 -audiofile \"/m/s.mp3\""
               " -colorkey 0x100010";
        QTest::newRow("crop at the origin") << "/v" << QString() << QList<int>{0, 0, 8, 6}
                                            << " player \"/v\" -wid 77 -vf crop=8:6:0:0"
                                               " -colorkey 0x100010";
        // an incomplete rectangle is not sent
        QTest::newRow("zero width") << "/v" << QString() << QList<int>{0, 0, 0, 6}
                                    << " player \"/v\" -wid 77 -colorkey 0x100010";
        QTest::newRow("negative x") << "/v" << QString() << QList<int>{-1, 0, 8, 6}
                                    << " player \"/v\" -wid 77 -colorkey 0x100010";
        // a name cannot break out of its quotes
        QTest::newRow("quotes in names")
            << "/m/a\" -wid \"1.mp4"
            << "/m/b\\\" c.wav" << noCrop
            << " player \"/m/a\\\" -wid \\\"1.mp4\" -wid 77 -audiofile \"/m/b\\\\\\\" c.wav\""
               " -colorkey 0x100010";
    }

    void commandLine()
    {
        QFETCH(QString, path);
        QFETCH(QString, audio);
        QFETCH(QList<int>, crop);
        QFETCH(QString, expected);
        PLAYERARGS args;
        args.path = path;
        args.audioPath = audio;
        args.window = 77;
        args.cropX = crop[0];
        args.cropY = crop[1];
        args.cropWidth = crop[2];
        args.cropHeight = crop[3];
        QCOMPARE(CPlayerEngine().BuildCommandLine(args), expected);
    }

    void audioOutputIsQuotedLast()
    {
        PLAYERARGS args;
        args.path = QStringLiteral("/v");
        args.window = 77;
        args.audioOutput = QStringLiteral("alsa/front:CARD=My Card");
        QCOMPARE(CPlayerEngine().BuildCommandLine(args),
                 QStringLiteral(" player \"/v\" -wid 77 -colorkey 0x100010"
                                " -ao \"alsa/front:CARD=My Card\""));
    }

    void missingLibrary()
    {
        CPlayerEngine engine;
        QVERIFY(!engine.Attach(QStringLiteral("/nonexistent/VexoPlayer2.so")));
        QVERIFY(!engine.GetErrorText().isEmpty());
        QVERIFY(!engine.IsAttached());
        int volume = 0;
        QCOMPARE(engine.GetProperty(VXP_PROP_VOLUME, &volume), ENGINE_E_NOTLOADED);
        QCOMPARE(engine.Stop(), ENGINE_E_NOTLOADED);
        PLAYERARGS args;
        args.path = MakeClip("short.mp4", 1);
        QCOMPARE(engine.Play(args, nullptr), ENGINE_E_NOTLOADED);
    }

    // The handshake of engine_info.h: an engine of another interface is released (103)
    // before it is unloaded.
    void refusedEngineIsReleased()
    {
        const QString recorder = QCoreApplication::applicationDirPath() + "/HandshakeRecorder.so";
        if (!QFile::exists(recorder))
            QSKIP("the handshake recorder is not built yet");
        const QString log =
            QString::fromStdString((MakeTempFolder("player-handshake") / "messages.txt").string());
        QFile::remove(log);
        qputenv("MORVANE_HANDSHAKE_LOG", QFile::encodeName(log));
        const auto messages = [&log] {
            QFile file(log);
            const QByteArray text = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            file.remove();
            return text;
        };
        CPlayerEngine engine;
        qputenv("MORVANE_HANDSHAKE_INTERFACE", QByteArray::number(VXP_INTERFACE_VERSION - 1));
        QVERIFY(!engine.Attach(recorder));
        QVERIFY(!engine.IsAttached());
        QCOMPARE(messages(), QByteArray("101 103 "));
        qputenv("MORVANE_HANDSHAKE_INTERFACE", QByteArray::number(VXP_INTERFACE_VERSION));
        QVERIFY(engine.Attach(recorder));
        engine.Detach();
        QCOMPARE(messages(), QByteArray("101 102 204 103 "));
        qunsetenv("MORVANE_HANDSHAKE_LOG");
        qunsetenv("MORVANE_HANDSHAKE_INTERFACE");
    }

    // Each playback reloads the library; the next one starts from a fresh engine and still
    // gets its notifications, properties and the volume set while idle.
    void playbacksInARow()
    {
        const QString clip = MakeClip("short.mp4", 1);
        QVERIFY(!clip.isEmpty());
        CTestPlayerEngine engine;
        QVERIFY2(engine.Attach(EnginePath()), qPrintable(engine.GetErrorText()));

        for (int round = 0; round < 2; ++round) {
            CRecordingPlayback playback;
            playback.SetEngine(&engine);
            playback.SetPath(clip);
            playback.SetVolume(30 + round);
            QCOMPARE(playback.Play(), 0);
            QCOMPARE(playback.started.load(), 1);
            QCOMPARE(playback.stopped.load(), 1);
            QVERIFY(playback.IsStopped());
            QVERIFY(qAbs(playback.lengthAtStart - 1.0) < 0.2);
            QCOMPARE(playback.widthAtStart.load(), 320);
            QCOMPARE(playback.heightAtStart.load(), 240);
            // to the end of the picture: the last report is the frame before the last one
            // (the end of the file overtakes the last frame's own), at 25 frames a second
            QVERIFY2(playback.lastPosition >= playback.lengthAtStart - 2.0 / 25 - 0.001,
                     qPrintable(QString::number(playback.lastPosition)));
            QVERIFY(engine.IsAttached());
        }
    }

    // A stop from another thread makes the play call return, and the wrapper reloads.
    void stopFromAnotherThread()
    {
        const QString clip = MakeClip("long.mp4", 20, "160x120");
        CTestPlayerEngine engine;
        QVERIFY(engine.Attach(EnginePath()));
        CRecordingPlayback playback;
        playback.SetEngine(&engine);
        playback.SetPath(clip);
        std::atomic<int> result{1};
        std::thread thread([&] { result = playback.Play(); });
        QTRY_COMPARE_WITH_TIMEOUT(playback.started.load(), 1, morvane::test::ScaledTimeout(60000));
        QCOMPARE(playback.Seek(15.0, VXP_SEEK_FROM_START), 0);
        QTRY_VERIFY_WITH_TIMEOUT(playback.lastPosition > 14.0, morvane::test::ScaledTimeout(60000));
        QCOMPARE(playback.Stop(), 0);
        thread.join();
        QCOMPARE(result.load(), 0);
        QCOMPARE(playback.stopped.load(), 1);
        QVERIFY(engine.IsAttached());
        // not playing any more: seeking is refused without reaching the engine
        QCOMPARE(playback.Seek(1.0, VXP_SEEK_FROM_START), -1);
    }

    // Two windows, one library: the second window's buttons never reach the first one's
    // playback, and its Play stops the first before starting.
    void twoPlaybacksNeverShareTheEngine()
    {
        const QString clip = MakeClip("long.mp4", 20, "160x120");
        CTestPlayerEngine engine;
        QVERIFY(engine.Attach(EnginePath()));
        CRecordingPlayback first, second;
        for (CRecordingPlayback* playback : {&first, &second}) {
            playback->SetEngine(&engine);
            playback->SetPath(clip);
        }
        std::thread firstThread([&] { first.Play(); });
        QTRY_COMPARE_WITH_TIMEOUT(first.started.load(), 1, morvane::test::ScaledTimeout(60000));
        QVERIFY(engine.IsPlaying(&first) && !engine.IsPlaying(&second));
        QCOMPARE(second.Pause(true), -1);
        QCOMPARE(second.Stop(), -1);
        QCOMPARE(second.SetVolume(0), -1);
        // the first's own pause, asked after them, comes back through the engine: a stop
        // that had reached it would have ended the playback instead
        QCOMPARE(first.Pause(true), 0);
        QTRY_COMPARE_WITH_TIMEOUT(first.pauses.load(), 1, morvane::test::ScaledTimeout(60000));
        QCOMPARE(first.stopped.load(), 0);
        QVERIFY(!first.IsStopped());
        int volume = -1;
        QCOMPARE(first.GetProperty(VXP_PROP_VOLUME, &volume), 0);
        QCOMPARE(volume, first.GetVolume());

        std::thread secondThread([&] { second.Play(); });
        QTRY_COMPARE_WITH_TIMEOUT(second.started.load(), 1, morvane::test::ScaledTimeout(60000));
        firstThread.join();
        QCOMPARE(first.stopped.load(), 1);
        QVERIFY(engine.IsPlaying(&second));
        QCOMPARE(first.Stop(), -1); // no longer its engine
        QCOMPARE(second.Stop(), 0);
        secondThread.join();
        QCOMPARE(second.stopped.load(), 1);
        QVERIFY(!engine.IsPlaying(&second));
    }

    void badFiles()
    {
        const auto folder = MakeTempFolder("bad");
        const QString text = QString::fromStdString((folder / "notes.mp4").string());
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("this is not a video\n");
        file.close();

        CTestPlayerEngine engine;
        QVERIFY(engine.Attach(EnginePath()));
        const QString folderPath = QString::fromStdString(folder.string());
        for (const QString& path : {QStringLiteral("/nonexistent/clip.mp4"), folderPath, text}) {
            CRecordingPlayback playback;
            playback.SetEngine(&engine);
            playback.SetPath(path);
            QVERIFY2(playback.Play() != 0, qPrintable(path));
            QCOMPARE(playback.started.load(), 0);
            QCOMPARE(playback.stopped.load(), 0);
        }
        QVERIFY(engine.IsAttached());
    }
};

QTEST_GUILESS_MAIN(PlayerEngineTest)
#include "player_engine_wrapper_test.moc"
