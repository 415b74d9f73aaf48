// The player window on the offscreen platform: buttons and their enabled states by mode
// and playback state, the clip marks written into the item, time texts, video placement,
// preview arguments, routing to the hosting page, mute and volume, and real playbacks
// through the engine (to the end, paused and resumed, stopped while the UI keeps serving).
#include <atomic>
#include <clocale>
#include <memory>

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "controls/seek_slider_ctrl.h"
#include "controls/volume_slider_ctrl.h"
#include "core/app_settings.h"
#include "frame/cmd_ui.h"
#include "frame/command_ids.h"
#include "frame/idle_updater.h"
#include "player/player_wnd.h"
#include "player/time_display.h"
#include "player/video_area.h"
#include "player_fixture.h"
#include "try_wait.h"

using namespace morvane::test;

namespace {

// The page that hosts the player: it handles what the player passes on.
class CHostPage : public CPropertyPage
{
public:
    CHostPage()
    {
        OnCommand(ID_ITEM_SETTINGS, [this] { ++settingsCommands; });
        OnCommand(ID_INPUT_CROP, [this] { ++cropCommands; });
        OnUpdateCommandUI(ID_INPUT_CROP, [this](CCmdUI& cmdUI) { cmdUI.Enable(cropEnabled); });
        resize(452, 322);
        show();
    }
    int settingsCommands = 0;
    int cropCommands = 0;
    bool cropEnabled = true;
};

// Command ids of the visible buttons of a toolbar, 0 for a separator.
QList<int> VisibleButtons(QToolBar* bar)
{
    QList<int> ids;
    for (QAction* action : bar->actions()) {
        if (action->isVisible())
            ids << (action->isSeparator() ? 0 : CCommandTarget::GetCommandId(action));
    }
    return ids;
}

bool IsEnabled(CPlayerWnd& player, int id)
{
    player.UpdateToolBars();
    QAction* action = player.GetCommandAction(id);
    return action && action->isEnabled();
}

// Presses a toolbar button as the user would: only an enabled one does anything.
void Press(CPlayerWnd& player, int id)
{
    player.UpdateToolBars();
    QAction* action = player.GetCommandAction(id);
    QVERIFY2(action && action->isEnabled(), qPrintable(QString::number(id)));
    action->trigger();
}

void DoubleClick(QWidget* widget)
{
    const QPointF point(widget->width() / 2, widget->height() / 2);
    QMouseEvent event(QEvent::MouseButtonDblClick, point, widget->mapToGlobal(point),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// How long a test waits for an event of a real playback: only a fault takes this long.
const int kEngineWait = morvane::test::ScaledTimeout(60000);

// A player that keeps the last position the engine reported.
class CRecordingPlayerWnd : public CPlayerWnd
{
public:
    using CPlayerWnd::CPlayerWnd;
    void OnPosition(double seconds) override
    {
        lastPosition = seconds;
        CPlayerWnd::OnPosition(seconds);
    }
    std::atomic<double> lastPosition{-1};
};

// Counts the events posted to it.
struct CEventProbe : QObject
{
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User) {
            ++received;
            return true;
        }
        return QObject::event(event);
    }
    int received = 0;
};

} // namespace

class PlayerWndTest : public QObject
{
    Q_OBJECT

    CTestPlayerEngine m_engine;
    CAppSettings m_settings;

    // A player standing alone as a top-level window.
    std::unique_ptr<CPlayerWnd> MakePlayer(int mode, CPlayerEngine* engine = nullptr)
    {
        auto player = std::make_unique<CPlayerWnd>(engine, &m_settings);
        if (!player->Create(mode, nullptr))
            return nullptr;
        player->resize(452, 322);
        return player;
    }

private slots:
    void initTestCase()
    {
        std::setlocale(LC_NUMERIC, "C");
        QVERIFY2(m_engine.Attach(EnginePath()), qPrintable(m_engine.GetErrorText()));
    }

    void timeTexts_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<QString>("timeText");
        QTest::addColumn<QString>("rangeText");
        QTest::newRow("start") << 0 << 0 << "00:00 / 00:00"
                               << "[00:00 - 00:00]";
        QTest::newRow("seconds truncated") << 12999 << 60000 << "00:12 / 01:00"
                                           << "[00:12 - 01:00]";
        QTest::newRow("last second below an hour") << 3599000 << 3599999 << "59:59 / 59:59"
                                                   << "[59:59 - 59:59]";
        // a file of an hour or more reads h:mm:ss from its start
        QTest::newRow("start of a 2-hour file") << 0 << 7200000 << "0:00:00 / 2:00:00"
                                                << "[0:00:00 - 2:00:00]";
        QTest::newRow("last minute of the first hour") << 3599000 << 7200000 << "0:59:59 / 2:00:00"
                                                       << "[0:59:59 - 2:00:00]";
        QTest::newRow("past the hour") << 3900000 << 36000000 << "1:05:00 / 10:00:00"
                                       << "[1:05:00 - 10:00:00]";
    }

    void timeTexts()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(QString, timeText);
        QFETCH(QString, rangeText);
        QCOMPARE(CTimeDisplay::FormatTimeText(first, second), timeText);
        QCOMPARE(CTimeDisplay::FormatRangeText(first, second), rangeText);
    }

    void videoRect_data()
    {
        QTest::addColumn<QSize>("video");
        QTest::addColumn<float>("aspect");
        QTest::addColumn<QMargins>("margins");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QRect>("expected");
        const QMargins none;
        // the client area is always 452 x 263, the video area of a 452 x 322 player
        QTest::newRow("own size, centred")
            << QSize(320, 240) << 4.f / 3 << none << 100 << QRect(66, 11, 320, 240);
        QTest::newRow("fit to width, then height, made even")
            << QSize(320, 240) << 4.f / 3 << none << 0 << QRect(51, 0, 350, 263);
        QTest::newRow("wide aspect too large: fit")
            << QSize(720, 576) << 16.f / 9 << none << 100 << QRect(0, 4, 452, 254);
        QTest::newRow("portrait aspect")
            << QSize(240, 320) << 0.75f << none << 100 << QRect(127, 0, 198, 263);
        QTest::newRow("crop margins")
            << QSize(400, 300) << 0.f << QMargins(10, 20, 30, 40) << 100 << QRect(46, 11, 360, 240);
        QTest::newRow("half zoom")
            << QSize(320, 240) << 0.f << none << 50 << QRect(146, 71, 160, 120);
        QTest::newRow("size unknown") << QSize(0, 0) << 0.f << none << 100 << QRect();
        QTest::newRow("margins beyond the picture")
            << QSize(100, 100) << 0.f << QMargins(60, 0, 60, 0) << 100 << QRect();
    }

    void videoRect()
    {
        QFETCH(QSize, video);
        QFETCH(float, aspect);
        QFETCH(QMargins, margins);
        QFETCH(int, zoom);
        QFETCH(QRect, expected);
        QCOMPARE(CVideoArea::ComputeVideoRect(video.width(), video.height(), aspect, margins,
                                              QSize(452, 263), zoom),
                 expected);
    }

    void buttonsAndLayoutByMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QList<int>>("buttons");
        QTest::addColumn<bool>("marks");
        QTest::newRow("Step 1") << int(CPlayerWnd::MODE_INPUT) << QList<int>{ID_PLAYER_PREVIEW,
                                                                             ID_PLAYER_PLAY_INPUT,
                                                                             ID_PLAYER_PAUSE,
                                                                             ID_PLAYER_STOP,
                                                                             0,
                                                                             ID_PLAYER_SET_START,
                                                                             ID_PLAYER_SET_END,
                                                                             ID_INPUT_CROP}
                                << true;
        QTest::newRow("Step 4") << int(CPlayerWnd::MODE_OUTPUT)
                                << QList<int>{ID_PLAYER_PLAY, ID_PLAYER_PLAY_INPUT, ID_PLAYER_PAUSE,
                                              ID_PLAYER_STOP}
                                << false;
    }

    void buttonsAndLayoutByMode()
    {
        QFETCH(int, mode);
        QFETCH(QList<int>, buttons);
        QFETCH(bool, marks);
        auto player = MakePlayer(mode);
        QVERIFY(player);
        QCOMPARE(VisibleButtons(player->GetTransportToolBar()), buttons);
        QCOMPARE(VisibleButtons(player->GetMuteToolBar()), QList<int>{ID_PLAYER_MUTE});
        QCOMPARE(bool(player->GetTimeDisplay()->GetStyle() & CTimeDisplay::TDS_SHOWRANGE), marks);
        QCOMPARE(bool(player->GetPositionSlider()->GetSliderStyle() &
                      CClickSliderCtrl::StyleEnableSelRange),
                 marks);
        QCOMPARE(player->GetTransportToolBar()->actions().first()->toolTip(),
                 mode == CPlayerWnd::MODE_INPUT ? QStringLiteral("Preview (Ctrl+P)")
                                                : QStringLiteral("Play (Space)"));
        // every button is reached by Tab and names its key
        for (QToolBar* bar : {player->GetTransportToolBar(), player->GetMuteToolBar()}) {
            for (QAction* action : bar->actions()) {
                if (action->isSeparator() || CCommandTarget::GetCommandId(action) == ID_INPUT_CROP)
                    continue;
                QCOMPARE(bar->widgetForAction(action)->focusPolicy(), Qt::TabFocus);
                QVERIFY2(action->toolTip().endsWith(")"), qPrintable(action->toolTip()));
            }
        }

        QCOMPARE(player->GetVideoArea()->geometry(), QRect(0, 0, 452, 263));
        QCOMPARE(player->GetTimeDisplay()->geometry(), QRect(0, 263, 452, 15));
        QCOMPARE(player->GetPositionSlider()->geometry(), QRect(0, 278, 452, 19));
        const QRect transport = player->GetTransportToolBar()->geometry();
        QCOMPARE(transport.topLeft(), QPoint(0, 297));
        QCOMPARE(player->GetVolumeSlider()->geometry(), QRect(400, 297, 52, 25));
        const QRect mute = player->GetMuteToolBar()->geometry();
        QCOMPARE(mute.right() + 1, 400);
        QVERIFY(transport.right() < mute.left());
        // too narrow for both: mute and volume follow the transport buttons
        player->resize(transport.width() + 20, 322);
        QCOMPARE(player->GetMuteToolBar()->x(), transport.width());
        QCOMPARE(player->GetVolumeSlider()->x(), transport.width() + mute.width());
    }

    // Idle: only the play buttons once an item is set; the host decides Crop Video. A
    // top-level player runs its own idle updates.
    void idleEnabledStates()
    {
        auto player = MakePlayer(CPlayerWnd::MODE_INPUT);
        QVERIFY(QTest::qWaitForWindowExposed(player.get()));
        const QList<int> playButtons{ID_PLAYER_PREVIEW, ID_PLAYER_PLAY_INPUT};
        const QList<int> runningButtons{ID_PLAYER_PAUSE, ID_PLAYER_STOP, ID_PLAYER_SET_START,
                                        ID_PLAYER_SET_END};
        for (int id : playButtons + runningButtons)
            QVERIFY(!player->GetCommandAction(id)->isEnabled());
        QVERIFY(!player->GetCommandAction(ID_INPUT_CROP)->isEnabled()); // nobody handles it

        CConvertItem item;
        FillItem(item, QStringLiteral("/nonexistent/a.flv"), 60000);
        player->SetItem(&item);
        // no explicit update: the idle updater must do it, when the loop waits for input
        QEventLoop loop;
        QTimer::singleShot(100, &loop, &QEventLoop::quit);
        loop.exec();
        QVERIFY(player->GetCommandAction(ID_PLAYER_PLAY_INPUT)->isEnabled());
        QVERIFY(player->GetCommandAction(ID_PLAYER_PREVIEW)->isEnabled());
        for (int id : runningButtons)
            QVERIFY(!player->GetCommandAction(id)->isEnabled());

        CHostPage host;
        auto* hosted = new CPlayerWnd(nullptr, &m_settings);
        QVERIFY(hosted->Create(CPlayerWnd::MODE_INPUT, &host));
        QVERIFY(IsEnabled(*hosted, ID_INPUT_CROP));
        host.cropEnabled = false;
        QVERIFY(!IsEnabled(*hosted, ID_INPUT_CROP));
    }

    void marksWriteTheClip()
    {
        auto player = MakePlayer(CPlayerWnd::MODE_INPUT);
        CConvertItem item;
        FillItem(item, QStringLiteral("/nonexistent/a.flv"), 60000);
        player->SetItem(&item);
        CSeekSliderCtrl* slider = player->GetPositionSlider();
        CTimeDisplay* time = player->GetTimeDisplay();
        QCOMPARE(slider->GetRangeMax(), 60000);
        QCOMPARE(slider->GetSelEnd(), 60000);
        QCOMPARE(time->GetRangeText(), QStringLiteral("[00:00 - 01:00]"));

        // a mark at the very start or end of the range leaves the item alone
        slider->SetPos(0);
        player->ExecuteCommand(ID_PLAYER_SET_START);
        slider->SetPos(60000);
        player->ExecuteCommand(ID_PLAYER_SET_END);
        QCOMPARE(item.flags & ITEM_CLIP, 0u);
        QCOMPARE(item.clipStart, 0);
        QCOMPARE(item.clipEnd, 0);

        slider->SetPos(12000);
        player->ExecuteCommand(ID_PLAYER_SET_START);
        QCOMPARE(item.flags & ITEM_CLIP, ITEM_CLIP);
        QCOMPARE(item.clipStart, 12000);
        QCOMPARE(item.clipEnd, 0);
        QCOMPARE(slider->GetSelStart(), 12000);
        QCOMPARE(slider->GetSelEnd(), 60000);
        QCOMPARE(time->GetRangeText(), QStringLiteral("[00:12 - 01:00]"));

        slider->SetPos(45500);
        player->ExecuteCommand(ID_PLAYER_SET_END);
        QCOMPARE(item.clipEnd, 45500);
        QCOMPARE(slider->GetSelEnd(), 45500);
        QCOMPARE(time->GetRangeText(), QStringLiteral("[00:12 - 00:45]"));

        // the end mark at the range maximum keeps the stored end, which shows again
        slider->SetPos(60000);
        player->ExecuteCommand(ID_PLAYER_SET_END);
        QCOMPARE(item.clipEnd, 45500);
        player->RefreshDisplay(PLAY_INPUT);
        QCOMPARE(slider->GetSelEnd(), 45500);

        // a mark on the wrong side of the other moves the other to its edge
        slider->SetPos(50000);
        player->ExecuteCommand(ID_PLAYER_SET_START);
        QCOMPARE(item.clipStart, 50000);
        QCOMPARE(item.clipEnd, 0);
        QCOMPARE(time->GetRangeText(), QStringLiteral("[00:50 - 01:00]"));
        slider->SetPos(6000);
        player->ExecuteCommand(ID_PLAYER_SET_START);
        slider->SetPos(2000);
        player->ExecuteCommand(ID_PLAYER_SET_END);
        QCOMPARE(item.clipStart, 0);
        QCOMPARE(item.clipEnd, 2000);
        QCOMPARE(time->GetRangeText(), QStringLiteral("[00:00 - 00:02]"));
        QCOMPARE(slider->GetSelStart(), 0);
        QVERIFY(!item.HasInvertedClip());

        // no item: everything reads zero
        player->SetItem(nullptr);
        QCOMPARE(time->GetTimeText(), QStringLiteral("00:00 / 00:00"));
        QCOMPARE(time->GetRangeText(), QStringLiteral("[00:00 - 00:00]"));
        QCOMPARE(slider->GetRangeMax(), 0);
    }

    // The preview takes the crop and the replacement audio; a file that does not exist plays
    // nothing and tells nobody.
    void previewArguments()
    {
        auto player = MakePlayer(CPlayerWnd::MODE_INPUT, &m_engine);
        CObserverLog log;
        player->SetObserver(&log);
        CConvertItem item;
        FillItem(item, QStringLiteral("/nonexistent/in.avi"), 5000, 640, 480);
        item.flags |= ITEM_CROP | ITEM_AUDIO | ITEM_CLIP;
        item.cropRect = CROPRECT{10, 20, 30, 40};
        item.audioPath = QStringLiteral("/nonexistent/voice.wav");
        item.clipStart = 1000;
        player->SetItem(&item);

        player->PlayItem(PLAY_PREVIEW);
        const PLAYERARGS& args = player->GetArgs();
        QCOMPARE(args.path, item.inputPath);
        QCOMPARE(args.audioPath, item.audioPath);
        QCOMPARE(QList<int>({args.cropX, args.cropY, args.cropWidth, args.cropHeight}),
                 QList<int>({10, 20, 600, 420}));
        QCOMPARE(args.window, player->GetVideoArea()->GetVideoTargetHandle());
        QCOMPARE(player->GetVideoArea()->GetCropMargins(), QMargins(10, 20, 30, 40));
        MORVANE_TRY_VERIFY(!player->HasPlaybackThread());
        QVERIFY(player->IsStopped());
        QCOMPARE(log.started + log.stopped, 0);

        player->PlayItem(PLAY_INPUT);
        QCOMPARE(args.audioPath, QString());
        QCOMPARE(args.cropWidth, -1);
        QCOMPARE(player->GetVideoArea()->GetCropMargins(), QMargins());
        MORVANE_TRY_VERIFY(!player->HasPlaybackThread());
    }

    void pageRouting()
    {
        CHostPage host;
        auto* player = new CPlayerWnd(nullptr, &m_settings);
        QVERIFY(player->Create(CPlayerWnd::MODE_INPUT, &host));
        player->setGeometry(host.rect());

        Press(*player, ID_INPUT_CROP);
        QCOMPARE(host.cropCommands, 1);

        DoubleClick(player->GetVideoArea());
        DoubleClick(player->GetTimeDisplay());
        MORVANE_TRY_COMPARE(host.settingsCommands, 2);
        QCOMPARE(host.cropCommands, 1);
    }

    // Volume and mute come from the settings; the buttons swap; unmuting sends the volume
    // again; moving the volume slider sets the volume.
    void muteAndVolume()
    {
        CAppSettings settings;
        settings.Volume = 35;
        settings.Mute = true;
        CPlayerWnd player(&m_engine, &settings);
        QVERIFY(player.Create(CPlayerWnd::MODE_OUTPUT, nullptr));
        player.resize(452, 322);
        player.UpdateToolBars();
        QCOMPARE(VisibleButtons(player.GetMuteToolBar()), QList<int>{ID_PLAYER_UNMUTE});
        QCOMPARE(player.GetVolumeSlider()->GetPos(), 35);
        int mute = -1;
        int volume = -1;
        QCOMPARE(m_engine.GetProperty(VXP_PROP_MUTE, &mute), 0);
        QCOMPARE(mute, 1);

        m_engine.SetProperty(VXP_PROP_VOLUME, 90);
        Press(player, ID_PLAYER_UNMUTE);
        QCOMPARE(VisibleButtons(player.GetMuteToolBar()), QList<int>{ID_PLAYER_MUTE});
        m_engine.GetProperty(VXP_PROP_MUTE, &mute);
        m_engine.GetProperty(VXP_PROP_VOLUME, &volume);
        QCOMPARE(mute, 0);
        QCOMPARE(volume, 35);
        Press(player, ID_PLAYER_MUTE);
        m_engine.GetProperty(VXP_PROP_MUTE, &mute);
        QCOMPARE(mute, 1);
        QVERIFY(player.GetMute());

        // drag the volume thumb to the right end of its channel
        CVolumeSliderCtrl* slider = player.GetVolumeSlider();
        const QPoint thumb = slider->GetThumbRect().center();
        QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, thumb);
        QMouseEvent move(QEvent::MouseMove, QPointF(slider->width() - 1, thumb.y()),
                         slider->mapToGlobal(QPointF(slider->width() - 1, thumb.y())), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(slider, &move);
        QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier,
                            QPoint(slider->width() - 1, thumb.y()));
        QCOMPARE(slider->GetPos(), 100);
        QCOMPARE(player.GetVolume(), 100);
        m_engine.GetProperty(VXP_PROP_VOLUME, &volume);
        QCOMPARE(volume, 100);
        // a key moves the thumb too, and the volume follows it
        slider->setFocus();
        QTest::keyClick(slider, Qt::Key_Home);
        QCOMPARE(slider->GetPos(), 0);
        m_engine.GetProperty(VXP_PROP_VOLUME, &volume);
        QCOMPARE(volume, 0);
        // what the player changes stays with it
        QCOMPARE(settings.Volume, 35);
        QVERIFY(settings.Mute);
    }

    // A generated clip played to its end through the real engine, then played again (on the
    // reloaded engine) and stopped by taking the item away.
    void playToTheEnd()
    {
        const QString clip = MakeClip("two-seconds.mp4", 2);
        QVERIFY(!clip.isEmpty());
        auto player = MakePlayer(CPlayerWnd::MODE_INPUT, &m_engine);
        QVERIFY(QTest::qWaitForWindowExposed(player.get()));
        CObserverLog log;
        player->SetObserver(&log);
        CConvertItem item;
        FillItem(item, clip, 2000);
        player->SetItem(&item);
        CSeekSliderCtrl* slider = player->GetPositionSlider();
        QWidget* video = player->GetVideoArea()->GetVideoWindow();

        Press(*player, ID_PLAYER_PLAY_INPUT);
        QTRY_COMPARE_WITH_TIMEOUT(log.started, 1, kEngineWait);
        QVERIFY(player->IsPlaying());
        QVERIFY(slider->isEnabled());
        QVERIFY(qAbs(slider->GetRangeMax() - 2000) <= 100);
        QVERIFY(qAbs(player->GetTimeDisplay()->GetLength() - 2000) <= 100);
        for (int id : {ID_PLAYER_PAUSE, ID_PLAYER_STOP, ID_PLAYER_SET_START, ID_PLAYER_SET_END})
            QVERIFY(IsEnabled(*player, id));
        QVERIFY(video->isVisible());
        QCOMPARE(video->geometry(), QRect(66, 11, 320, 240));
        QTRY_VERIFY_WITH_TIMEOUT(player->GetVideoArea()->GetFrameCount() > 5, kEngineWait);

        QTRY_COMPARE_WITH_TIMEOUT(log.stopped, 1, kEngineWait);
        MORVANE_TRY_VERIFY(!player->HasPlaybackThread());
        QVERIFY(player->IsStopped());
        QVERIFY(!slider->isEnabled());
        QCOMPARE(slider->GetPos(), 0);
        QVERIFY(!video->isVisible());
        // the time text starts again with the slider
        QCOMPARE(player->GetTimeDisplay()->GetPosition(), 0);
        for (int id : {ID_PLAYER_PAUSE, ID_PLAYER_STOP, ID_PLAYER_SET_START})
            QVERIFY(!IsEnabled(*player, id));

        // the item goes away while it plays: stopped, display empty
        Press(*player, ID_PLAYER_PLAY_INPUT);
        QTRY_COMPARE_WITH_TIMEOUT(log.started, 2, kEngineWait);
        player->SetItem(nullptr);
        QVERIFY(!player->HasPlaybackThread());
        QVERIFY(player->IsStopped());
        QCOMPARE(log.stopped, 2);
        QCOMPARE(player->GetTimeDisplay()->GetTimeText(), QStringLiteral("00:00 / 00:00"));
        QVERIFY(!IsEnabled(*player, ID_PLAYER_PLAY_INPUT));
    }

    // A playback that fails says why, in a box that does not block the window.
    void failedPlaybackSaysWhy_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not media") << "text"
                                   << "holds no audio or video the player can read";
        QTest::newRow("gone since it was added") << "gone"
                                                 << "the file no longer exists";
        QTest::newRow("no engine") << "no engine"
                                   << "player engine (VexoPlayer2.so) is not loaded";
    }
    void failedPlaybackSaysWhy()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const QString path = QString::fromStdString(
            (morvane::test::MakeTempFolder("refused") / "refused clip.mp4").string());
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("this is no video at all\n");
        }
        if (kind == "no engine")
            QVERIFY(QFile::copy(MakeClip("two-seconds.mp4", 2), path + ".real.mp4"));
        const QString played = kind == "no engine" ? path + ".real.mp4" : path;
        auto player = MakePlayer(CPlayerWnd::MODE_INPUT, kind == "no engine" ? nullptr : &m_engine);
        player->setWindowTitle(QStringLiteral("Morvane"));
        QVERIFY(QTest::qWaitForWindowExposed(player.get()));
        CConvertItem item;
        FillItem(item, played, 2000);
        player->SetItem(&item);
        if (kind == "gone")
            QVERIFY(QFile::remove(played));

        Press(*player, ID_PLAYER_PLAY_INPUT);
        QMessageBox* box = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (box = player->findChild<QMessageBox*>(QStringLiteral("playbackFailure"))),
            kEngineWait);
        QVERIFY(!player->HasPlaybackThread());
        QVERIFY2(box->text().contains(reason), qPrintable(box->text()));
        QVERIFY(box->text().contains(QStringLiteral("refused clip.mp4")));
        QCOMPARE(box->windowTitle(), QStringLiteral("Morvane"));
        box->accept();
        QFile::remove(path);
        QFile::remove(path + ".real.mp4");
    }

    // A computer without an audio output plays silently and says so, once per run. An ALSA
    // device that exists nowhere stands for it.
    void missingAudioOutputIsToldOnce()
    {
        const QString clip = MakeClip("two-seconds.mp4", 2);
        QVERIFY(!clip.isEmpty());
        const QByteArray previous = qgetenv("MORVANE_AUDIO_OUTPUT");
        qputenv("MORVANE_AUDIO_OUTPUT", "alsa/morvane-no-such-device");
        auto player = MakePlayer(CPlayerWnd::MODE_INPUT, &m_engine);
        QVERIFY(QTest::qWaitForWindowExposed(player.get()));
        CObserverLog log;
        player->SetObserver(&log);
        CConvertItem item;
        FillItem(item, clip, 2000);
        player->SetItem(&item);

        Press(*player, ID_PLAYER_PLAY_INPUT);
        QMessageBox* box = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (box = player->findChild<QMessageBox*>(QStringLiteral("playbackFailure"))),
            kEngineWait);
        QVERIFY2(box->text().contains(QStringLiteral("plays without sound")),
                 qPrintable(box->text()));
        QVERIFY(box->text().contains(QStringLiteral("two-seconds.mp4")));
        box->accept();
        MORVANE_TRY_VERIFY(!player->findChild<QMessageBox*>(QStringLiteral("playbackFailure")));
        player->Stop();

        Press(*player, ID_PLAYER_PLAY_INPUT);
        // the start is handled on the window's side (where the box would be opened) once
        // the page has heard of it
        QTRY_COMPARE_WITH_TIMEOUT(log.started, 2, kEngineWait);
        QVERIFY(!player->findChild<QMessageBox*>(QStringLiteral("playbackFailure")));
        player->Stop();
        qputenv("MORVANE_AUDIO_OUTPUT", previous);
    }

    // Pause and resume with the same button; another play type restarts; a seek and "Set
    // Starting Position" while paused put the clip start where the thumb is.
    // Space plays and pauses, I and O set the marks while it plays, M mutes, S stops.
    void keysDriveThePlayer()
    {
        // long enough that the clip cannot end before the keys are pressed
        const QString clip = MakeClip("twenty-seconds.mp4", 20, "160x120");
        QVERIFY(!clip.isEmpty());
        auto player = MakePlayer(CPlayerWnd::MODE_INPUT, &m_engine);
        QVERIFY(QTest::qWaitForWindowExposed(player.get()));
        player->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(player.get()));
        CObserverLog log;
        player->SetObserver(&log);
        CConvertItem item;
        FillItem(item, clip, 20000, 160, 120);
        player->SetItem(&item);
        QCOMPARE(CPlayerWnd::GetPlayerKey(ID_PLAYER_SET_START), QKeySequence(Qt::Key_I));

        QTest::keyClick(player.get(), Qt::Key_Space);
        QTRY_COMPARE_WITH_TIMEOUT(log.started, 1, kEngineWait);
        QTRY_VERIFY_WITH_TIMEOUT(player->GetPositionSlider()->GetPos() > 300, kEngineWait);
        QTest::keyClick(player.get(), Qt::Key_I);
        QVERIFY(item.clipStart > 0);
        const int start = item.clipStart;
        QTRY_VERIFY_WITH_TIMEOUT(player->GetPositionSlider()->GetPos() > start + 300, kEngineWait);
        QTest::keyClick(player.get(), Qt::Key_O);
        QVERIFY(item.clipEnd > start);
        QTest::keyClick(player.get(), Qt::Key_Space);
        MORVANE_TRY_VERIFY(player->IsPaused());
        QTest::keyClick(player.get(), Qt::Key_M);
        QVERIFY(player->GetMute());
        QTest::keyClick(player.get(), Qt::Key_M);
        QVERIFY(!player->GetMute());
        QTest::keyClick(player.get(), Qt::Key_S);
        MORVANE_TRY_VERIFY(player->IsStopped());
        MORVANE_TRY_VERIFY(!player->HasPlaybackThread());
    }

    void pauseResumeAndSetStart()
    {
        const QString clip = MakeClip("twenty-seconds.mp4", 20, "160x120");
        auto player = MakePlayer(CPlayerWnd::MODE_INPUT, &m_engine);
        CObserverLog log;
        player->SetObserver(&log);
        CConvertItem item;
        FillItem(item, clip, 20000, 160, 120);
        player->SetItem(&item);

        Press(*player, ID_PLAYER_PLAY_INPUT);
        QTRY_COMPARE_WITH_TIMEOUT(log.started, 1, kEngineWait);
        Press(*player, ID_PLAYER_PAUSE);
        QTRY_VERIFY_WITH_TIMEOUT(player->IsPaused(), kEngineWait);
        MORVANE_TRY_COMPARE(log.paused, 1);
        QVERIFY(!IsEnabled(*player, ID_PLAYER_PAUSE));
        for (int id : {ID_PLAYER_PLAY_INPUT, ID_PLAYER_PREVIEW, ID_PLAYER_STOP, ID_PLAYER_SET_START,
                       ID_PLAYER_SET_END})
            QVERIFY(IsEnabled(*player, id));

        // the user clicks the thumb to 00:12
        CSeekSliderCtrl* slider = player->GetPositionSlider();
        slider->SetPos(12000);
        slider->SendNotify(SLN_THUMBDROP);
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(player->GetTimeDisplay()->GetPosition() - 12000) < 300,
                                 kEngineWait);
        Press(*player, ID_PLAYER_SET_START);
        QVERIFY(qAbs(item.clipStart - 12000) < 300);
        QCOMPARE(item.flags & ITEM_CLIP, ITEM_CLIP);
        QCOMPARE(player->GetTimeDisplay()->GetRangeText(), QStringLiteral("[00:12 - 00:20]"));
        QCOMPARE(player->GetTimeDisplay()->GetTimeText(), QStringLiteral("00:12 / 00:20"));

        // the same button resumes the same playback
        Press(*player, ID_PLAYER_PLAY_INPUT);
        QTRY_VERIFY_WITH_TIMEOUT(player->IsPlaying(), kEngineWait);
        QCOMPARE(log.started, 1);
        QVERIFY(player->GetTimeDisplay()->GetPosition() >= 11000);

        // paused, Preview starts the preview from the beginning
        Press(*player, ID_PLAYER_PAUSE);
        QTRY_VERIFY_WITH_TIMEOUT(player->IsPaused(), kEngineWait);
        Press(*player, ID_PLAYER_PREVIEW);
        QTRY_COMPARE_WITH_TIMEOUT(log.started, 2, kEngineWait);
        QCOMPARE(player->GetPlayType(), int(PLAY_PREVIEW));
        QVERIFY(player->GetTimeDisplay()->GetPosition() < 11000);
        Press(*player, ID_PLAYER_STOP);
        QVERIFY(player->IsStopped());
        QVERIFY(!player->HasPlaybackThread());
    }

    // Stop waits for the playback thread without blocking the user-interface thread: the
    // engine's last notifications and other queued work are served before it returns.
    void stopKeepsServingEvents()
    {
        const QString clip = MakeClip("twenty-seconds.mp4", 20, "160x120");
        CRecordingPlayerWnd player(&m_engine, &m_settings);
        QVERIFY(player.Create(CPlayerWnd::MODE_OUTPUT, nullptr));
        player.resize(452, 322);
        CObserverLog log;
        player.SetObserver(&log);
        CConvertItem item;
        FillItem(item, clip, 20000, 160, 120);
        player.SetItem(&item);
        Press(player, ID_PLAYER_PLAY_INPUT);
        QTRY_COMPARE_WITH_TIMEOUT(log.started, 1, kEngineWait);
        const double length = player.GetLength();
        QVERIFY(length > 19);

        CEventProbe probe;
        QCoreApplication::postEvent(&probe, new QEvent(QEvent::User));
        player.Stop();
        QCOMPARE(probe.received, 1);
        QCOMPARE(log.stopped, 1);
        QVERIFY(!player.HasPlaybackThread());
        QVERIFY(player.IsStopped());
        QVERIFY(!player.GetPositionSlider()->isEnabled());
        // the stop ended the playback, not the clip running out: the engine's last position
        // is far from the end it gave
        QVERIFY2(player.lastPosition < length - 5,
                 qPrintable(QString::number(player.lastPosition)));
    }

    // A player destroyed while it plays ends its playback first.
    void destroyWhilePlaying()
    {
        const QString clip = MakeClip("twenty-seconds.mp4", 20, "160x120");
        auto player = MakePlayer(CPlayerWnd::MODE_INPUT, &m_engine);
        CObserverLog log;
        player->SetObserver(&log);
        CConvertItem item;
        FillItem(item, clip, 20000, 160, 120);
        player->SetItem(&item);
        Press(*player, ID_PLAYER_PLAY_INPUT);
        QTRY_COMPARE_WITH_TIMEOUT(log.started, 1, kEngineWait);
        player.reset();
        // the engine is free for the next player
        auto next = MakePlayer(CPlayerWnd::MODE_INPUT, &m_engine);
        next->SetObserver(&log);
        next->SetItem(&item);
        Press(*next, ID_PLAYER_PLAY_INPUT);
        QTRY_COMPARE_WITH_TIMEOUT(log.started, 2, kEngineWait);
        next->Stop();
    }
};

QTEST_MAIN(PlayerWndTest)
#include "player_wnd_test.moc"
