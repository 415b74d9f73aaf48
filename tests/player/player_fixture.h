#pragma once
// Shared pieces of the player tests: the engine with the null audio output, generated
// clips, conversion items with a probe record filled in by hand, and an observer that
// records what the player tells its page.
#include <filesystem>
#include <string>
#include <vector>

#include <QElapsedTimer>
#include <QString>
#include <QTest>

#include "core/convert_item.h"
#include "morvane_file_names.h"
#include "player/player_engine.h"
#include "player/player_observer.h"
#include "process.h"
#include "test_env.h"

namespace morvane::test {

// The engine as the program uses it, with the null audio output (no audio device on test
// machines) unless the test chose another.
class CTestPlayerEngine : public CPlayerEngine
{
public:
    QString BuildCommandLine(const PLAYERARGS& args) const override
    {
        PLAYERARGS silent = args;
        if (silent.audioOutput.isEmpty())
            silent.audioOutput = QStringLiteral("null");
        return CPlayerEngine::BuildCommandLine(silent);
    }
};

inline QString EnginePath()
{
    return QString::fromStdString((BinDir() / VXP_LIBRARY_NAME).string());
}

// A clip from lavfi's test pattern and a tone, made once per test program.
inline QString MakeClip(const std::string& name, int seconds, const std::string& size = "320x240")
{
    const auto path = MakeTempFolder("clips") / name;
    if (!std::filesystem::exists(path)) {
        const std::string duration = std::to_string(seconds);
        if (!GenerateMedia(path.string(),
                           {"-f", "lavfi", "-i",
                            "testsrc=size=" + size + ":rate=25:duration=" + duration, "-f", "lavfi",
                            "-i", "sine=frequency=440:duration=" + duration, "-c:v", "mpeg4",
                            "-q:v", "5", "-c:a", "aac", "-shortest"}))
            return QString();
    }
    return QString::fromStdString(path.string());
}

// An item for path as the encoder's probe would describe it: one video stream of the
// given size and the duration in milliseconds.
inline void FillItem(CConvertItem& item, const QString& path, int durationMs, int width = 320,
                     int height = 240)
{
    item.inputPath = path;
    item.inputInfo.Clear();
    item.inputInfo.record.duration = int64_t(durationMs) * 1000;
    CMediaInfo::SetStreamTable(&item.inputInfo.record, 1);
    item.inputInfo.record.streamCount = 1;
    STREAMINFO& video = item.inputInfo.record.streams[0];
    video.type = VXE_STREAM_VIDEO;
    video.video.width = width;
    video.video.height = height;
    item.inputInfo.IndexStreams();
}

struct CObserverLog : CPlayerObserver
{
    void OnPlayStarted() override { ++started; }
    void OnPlayPaused() override { ++paused; }
    void OnPlayStopped() override { ++stopped; }
    int started = 0;
    int paused = 0;
    int stopped = 0;
};

} // namespace morvane::test
