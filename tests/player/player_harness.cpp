// A player window standing alone, playing a clip: for screenshots under Xvfb and for
// trying the player by hand. Prints "geometry X Y WIDTH HEIGHT" of the window once the
// video shows.
//   player_harness --clip PATH [--mode 0|1] [--quit-after MS]
#include <clocale>
#include <cstdio>

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include "core/app_settings.h"
#include "frame/command_ids.h"
#include "player/player_wnd.h"
#include "player/video_area.h"
#include "player_fixture.h"

using namespace morvane::test;

namespace {

// Reports the window's place once playback has started and a few frames were shown.
struct CReadyReport : CPlayerObserver
{
    CPlayerWnd* player = nullptr;
    bool reported = false;
    void OnPlayStarted() override
    {
        if (reported)
            return;
        reported = true;
        QTimer::singleShot(1500, player, [this] {
            const QRect frame = player->frameGeometry();
            std::printf("geometry %d %d %d %d\n", frame.x(), frame.y(), frame.width(),
                        frame.height());
            std::fflush(stdout);
        });
    }
    void OnPlayPaused() override {}
    void OnPlayStopped() override {}
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption(
        {QStringLiteral("clip"), QStringLiteral("Clip to play."), QStringLiteral("path")});
    parser.addOption({QStringLiteral("mode"), QStringLiteral("0 Step 1, 1 Step 4."),
                      QStringLiteral("mode"), QStringLiteral("0")});
    parser.addOption({QStringLiteral("quit-after"), QStringLiteral("Quit after this many ms."),
                      QStringLiteral("ms"), QStringLiteral("0")});
    parser.process(application);
    const QString clip = parser.value(QStringLiteral("clip"));
    if (clip.isEmpty()) {
        std::fprintf(stderr, "--clip is required\n");
        return 2;
    }

    CTestPlayerEngine engine;
    if (!engine.Attach(EnginePath())) {
        std::fprintf(stderr, "cannot load the player engine: %s\n",
                     qPrintable(engine.GetErrorText()));
        return 1;
    }
    CAppSettings settings;
    settings.Volume = 70;

    CConvertItem item;
    FillItem(item, clip, 10000);
    // a clip range, so the band and the range text show
    item.flags |= ITEM_CLIP;
    item.clipStart = 2000;
    item.clipEnd = 7000;

    CPlayerWnd player(&engine, &settings);
    CReadyReport report;
    report.player = &player;
    if (!player.Create(parser.value(QStringLiteral("mode")).toInt(), nullptr))
        return 1;
    player.SetObserver(&report);
    player.move(40, 40);
    player.resize(560, 420);
    player.SetItem(&item);
    player.ExecuteCommand(ID_PLAYER_PLAY_INPUT);

    if (const int quitAfter = parser.value(QStringLiteral("quit-after")).toInt(); quitAfter > 0)
        QTimer::singleShot(quitAfter, &application, &QApplication::quit);
    const int result = application.exec();
    player.Stop();
    return result;
}
