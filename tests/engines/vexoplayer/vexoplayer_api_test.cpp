// The player engine through its C entry point, loaded and reloaded with dlopen the way the
// program does it, on clips generated at test time, with the null audio output.
#include "engines/vexoplayer/vexoplayer.h"
#include "morvane_file_names.h"

#include "process.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <condition_variable>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// One frame of the test media (25 frames a second).
constexpr double kFrame = 1.0 / 25;

// The earliest last position of a playback that reached the end of its picture. The engine
// reports the position of the frame shown; the end of the file overtakes the report of the
// last frame, so the last report is the frame before it.
double LastFrameReported(double length)
{
    return length - 2 * kFrame - 0.001;
}

// The library as the program holds it: 101/102 once after the first load, and after every
// play 103, unload and load again without them.
class EngineLibrary
{
public:
    EngineLibrary() { Load(); }
    ~EngineLibrary() { Unload(); }

    bool Loaded() const { return m_entry != nullptr; }
    VEXOPLAYERPROC Entry() const { return m_entry; }
    int Call(int code, void* a = nullptr, intptr_t b = 0) { return m_entry(code, a, b); }

    void Reload()
    {
        Unload();
        Load();
    }

    // Whether the library is still mapped after Unload, which would keep its state.
    static bool StillMapped()
    {
        const auto path = morvane::test::BinDir() / VXP_LIBRARY_NAME;
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (handle)
            dlclose(handle);
        return handle != nullptr;
    }

    void Unload()
    {
        if (m_entry)
            m_entry(VXP_MSG_RELEASE, nullptr, 0);
        if (m_handle)
            dlclose(m_handle);
        m_handle = nullptr;
        m_entry = nullptr;
    }

    void Load()
    {
        const auto path = morvane::test::BinDir() / VXP_LIBRARY_NAME;
        m_handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!m_handle) {
            ADD_FAILURE() << dlerror();
            return;
        }
        m_entry = reinterpret_cast<VEXOPLAYERPROC>(dlsym(m_handle, VXP_ENTRY_NAME));
    }

private:
    void* m_handle = nullptr;
    VEXOPLAYERPROC m_entry = nullptr;
};

void* Flag(int value)
{
    return reinterpret_cast<void*>(intptr_t(value));
}

// Quotes a path by the command-line rule: backslash before `"` and `\`.
std::string Quote(const std::string& text)
{
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// Everything one playback reported, with what the program reads on "started".
struct Recorder
{
    VEXOPLAYERPROC entry = nullptr;
    std::mutex lock;
    std::condition_variable changed;
    std::vector<int> codes;
    std::vector<double> positions;
    std::vector<int> pauseFlags;
    double lengthAtStart = -1;
    VIDEOSIZE sizeAtStart{-1, -1};
    int soundAtStart = -1;
    int sizeMessages = 0;
    float aspectAfterMessage = 0;
    int frames = 0;
    int frameWidth = 0, frameHeight = 0;
    bool opaque = true, colourful = false;

    static int Notify(int code, void* data, void* context)
    {
        auto* self = static_cast<Recorder*>(context);
        if (code == VXP_NOTIFY_STARTED) {
            // the program reads these from inside the notification
            double length = 0;
            VIDEOSIZE size{};
            int32_t sound = -1;
            self->entry(VXP_MSG_GETPROPERTY, Flag(VXP_PROP_LENGTH), intptr_t(&length));
            self->entry(VXP_MSG_GETPROPERTY, Flag(VXP_PROP_VIDEOSIZE), intptr_t(&size));
            self->entry(VXP_MSG_GETPROPERTY, Flag(VXP_PROP_SOUND), intptr_t(&sound));
            std::lock_guard lock(self->lock);
            self->lengthAtStart = length;
            self->sizeAtStart = size;
            self->soundAtStart = sound;
        }
        std::lock_guard lock(self->lock);
        self->codes.push_back(code);
        if (code == VXP_NOTIFY_POSITION)
            self->positions.push_back(*static_cast<const double*>(data));
        if (code == VXP_NOTIFY_PAUSED)
            self->pauseFlags.push_back(int(reinterpret_cast<intptr_t>(data)));
        self->changed.notify_all();
        return code >= VXP_NOTIFY_STARTED && code <= VXP_NOTIFY_PAUSED ? 0 : 1;
    }

    static void Message(void* context, int message)
    {
        auto* self = static_cast<Recorder*>(context);
        if (message != VXP_VIDEO_SIZE_KNOWN)
            return;
        float aspect = 0;
        self->entry(VXP_MSG_GETPROPERTY, Flag(VXP_PROP_ASPECT), intptr_t(&aspect));
        std::lock_guard lock(self->lock);
        ++self->sizeMessages;
        self->aspectAfterMessage = aspect;
        self->changed.notify_all();
    }

    static void Frame(void* context, const void* pixels, int width, int height, int stride)
    {
        auto* self = static_cast<Recorder*>(context);
        const auto* bytes = static_cast<const unsigned char*>(pixels);
        bool opaque = true, colourful = false;
        for (int y = 0; y < height; y += 7) {
            for (int x = 0; x < width; x += 5) {
                const unsigned char* pixel = bytes + y * stride + x * 4;
                opaque = opaque && pixel[3] == 255;
                colourful = colourful || pixel[0] > 64 || pixel[1] > 64 || pixel[2] > 64;
            }
        }
        std::lock_guard lock(self->lock);
        ++self->frames;
        self->frameWidth = width;
        self->frameHeight = height;
        self->opaque = self->opaque && opaque;
        self->colourful = self->colourful || colourful;
        self->changed.notify_all();
    }

    bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 5s)
    {
        std::unique_lock guard(lock);
        return changed.wait_for(guard, morvane::test::ScaledTimeout(timeout), condition);
    }

    bool Has(int code) { return std::find(codes.begin(), codes.end(), code) != codes.end(); }
};

// The command line as the program writes it, with the null audio output of the tests unless
// the options choose another.
std::string CommandLine(const std::string& path, uintptr_t target, const std::string& options = {})
{
    const bool output = options.find(" -ao ") != std::string::npos;
    return "player " + Quote(path) + " -wid " + std::to_string(target) + options +
           " -colorkey 0x100010" + (output ? "" : " -ao null");
}

// One play request on a thread of its own, as the program's playback thread makes it.
class Playback
{
public:
    Playback(EngineLibrary& engine, const std::string& path, const std::string& options,
             bool withTarget)
    {
        recorder.entry = engine.Entry();
        if (withTarget) {
            m_target.size = sizeof(VIDEOTARGET);
            m_target.pixelFormat = VXP_PIXEL_BGRX;
            m_target.context = &recorder;
            m_target.message = &Recorder::Message;
            m_target.frameReady = &Recorder::Frame;
        }
        m_commandLine = CommandLine(path, withTarget ? uintptr_t(&m_target) : 0, options);
        m_request = {m_commandLine.c_str(), &Recorder::Notify, &recorder};
        m_thread = std::thread([this, entry = engine.Entry()] {
            result = entry(VXP_MSG_PLAY, &m_request, 0);
            returnedAt = Clock::now();
            std::lock_guard lock(recorder.lock);
            finished = true;
            recorder.changed.notify_all();
        });
    }

    ~Playback() { Join(); }

    void Join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    bool WaitStarted()
    {
        return recorder.WaitFor([this] { return recorder.Has(VXP_NOTIFY_STARTED) || finished; });
    }

    bool WaitFinished(std::chrono::milliseconds timeout = 10s)
    {
        return recorder.WaitFor([this] { return finished.load(); }, timeout);
    }

    Recorder recorder;
    std::atomic<int> result{1};
    std::atomic<bool> finished{false};
    Clock::time_point returnedAt;

private:
    std::string m_commandLine;
    VIDEOTARGET m_target{};
    PLAYREQUEST m_request{};
    std::thread m_thread;
};

class PlayerEngineTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_folder = morvane::test::MakeTempFolder("player");
        // 320 x 240 shown as 16:9, 2 s with sound; 1 s without; 3 s of sound alone; 20 s,
        // long enough that no wait of a test reaches its end.
        ASSERT_TRUE(morvane::test::GenerateMedia(
            (s_folder / "clip.mkv").string(),
            {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=2", "-f", "lavfi", "-i",
             "sine=frequency=440:duration=2", "-vf", "setdar=16/9", "-c:v", "mpeg4", "-c:a",
             "pcm_s16le", "-shortest"}));
        ASSERT_TRUE(morvane::test::GenerateMedia(
            (s_folder / "silent.mkv").string(),
            {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=1", "-c:v", "mpeg4"}));
        ASSERT_TRUE(
            morvane::test::GenerateMedia((s_folder / "voice.wav").string(),
                                         {"-f", "lavfi", "-i", "sine=frequency=660:duration=3"}));
        ASSERT_TRUE(morvane::test::GenerateMedia(
            (s_folder / "long.mkv").string(),
            {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=20", "-f", "lavfi", "-i",
             "sine=frequency=440:duration=20", "-c:v", "mpeg4", "-c:a", "pcm_s16le", "-shortest"}));
        std::ofstream(s_folder / "notes.txt") << "just some words, nothing to play\n";
        std::ofstream(s_folder / "list.m3u") << "#EXTM3U\n"
                                             << (s_folder / "clip.mkv").string() << "\n";
        fs::create_directories(s_folder / "folder.mkv");
    }

    static std::string Path(const std::string& name) { return (s_folder / name).string(); }

    // Waits for the playback to start, stops it, and reloads the engine once it has ended.
    void StopOnceStarted(Playback& playback)
    {
        ASSERT_TRUE(playback.WaitStarted());
        m_engine.Call(VXP_MSG_STOP);
        ASSERT_TRUE(playback.WaitFinished());
        playback.Join();
        m_engine.Reload();
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_engine.Loaded());
        ENGINEINFO info{};
        info.size = sizeof(ENGINEINFO);
        ASSERT_EQ(m_engine.Call(VXP_MSG_INIT, &info, ENGINEINFO_REVISION), VXP_OK);
        int32_t slot = 0;
        ASSERT_EQ(m_engine.Call(VXP_MSG_START, &slot, 0), VXP_OK);
    }

    static inline fs::path s_folder;
    EngineLibrary m_engine;
};

// Every result the header defines has a text of its own.
TEST(PlayerHeader, EveryResultHasItsText)
{
    std::set<std::string> texts;
    for (int result : {VXP_OK, VXP_E_INVALID, VXP_E_STATE, VXP_E_BUSY, VXP_E_LOCALE, VXP_E_NOFILE,
                       VXP_E_MEDIA, VXP_E_FAILED})
        texts.insert(vxp_result_text(result));
    EXPECT_EQ(texts.size(), 8u);
    EXPECT_EQ(texts.count(vxp_result_text(-1)), 0u);
}

TEST_F(PlayerEngineTest, HandshakeControlsAndReloadForgetEverything)
{
    ENGINEINFO info{};
    info.size = sizeof(ENGINEINFO);
    EXPECT_EQ(m_engine.Call(VXP_MSG_INIT, &info, ENGINEINFO_REVISION), VXP_OK);
    EXPECT_EQ(info.interfaceVersion, VXP_INTERFACE_VERSION);
    EXPECT_EQ(m_engine.Call(VXP_MSG_INIT, &info, ENGINEINFO_REVISION + 1), VXP_E_INVALID);
    EXPECT_STREQ(info.name, "VexoPlayer2");
    ENGINEINFO wrongSize{};
    wrongSize.size = 40;
    EXPECT_EQ(m_engine.Call(VXP_MSG_INIT, &wrongSize, ENGINEINFO_REVISION), VXP_E_INVALID);
    EXPECT_EQ(m_engine.Call(VXP_MSG_INIT, nullptr, ENGINEINFO_REVISION), VXP_E_INVALID);
    int32_t slot = 0;
    EXPECT_EQ(m_engine.Call(VXP_MSG_START, &slot, 0), VXP_OK);
    EXPECT_EQ(slot, VXP_VERSION);
    EXPECT_EQ(m_engine.Call(999), VXP_E_INVALID);

    // Controls without a playback.
    SEEKREQUEST seek{1.0, VXP_SEEK_FROM_START};
    EXPECT_EQ(m_engine.Call(VXP_MSG_SEEK, &seek, VXP_SEEK_FROM_START), VXP_E_STATE);
    EXPECT_EQ(m_engine.Call(VXP_MSG_PAUSE, Flag(1)), VXP_E_STATE);
    EXPECT_EQ(m_engine.Call(VXP_MSG_STOP), VXP_E_STATE);
    double length = 7;
    EXPECT_EQ(m_engine.Call(VXP_MSG_GETPROPERTY, Flag(VXP_PROP_LENGTH), intptr_t(&length)),
              VXP_E_STATE);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(m_engine.Call(VXP_MSG_GETPROPERTY, Flag(4711), intptr_t(&length)), VXP_E_INVALID);

    // Volume and mute set while idle read back (clamped) until the library is reloaded.
    int32_t volume = 0, mute = 1;
    EXPECT_EQ(m_engine.Call(VXP_MSG_SETPROPERTY, Flag(VXP_PROP_VOLUME), 150), VXP_OK);
    EXPECT_EQ(m_engine.Call(VXP_MSG_SETPROPERTY, Flag(VXP_PROP_MUTE), 1), VXP_OK);
    m_engine.Call(VXP_MSG_GETPROPERTY, Flag(VXP_PROP_VOLUME), intptr_t(&volume));
    m_engine.Call(VXP_MSG_GETPROPERTY, Flag(VXP_PROP_MUTE), intptr_t(&mute));
    EXPECT_EQ(volume, 100);
    EXPECT_EQ(mute, 1);
    m_engine.Call(VXP_MSG_SETPROPERTY, Flag(VXP_PROP_VOLUME), 30);
    m_engine.Unload();
    EXPECT_FALSE(EngineLibrary::StillMapped()) << "unloading must drop the library's state";
    m_engine.Load();
    ASSERT_TRUE(m_engine.Loaded());
    m_engine.Call(VXP_MSG_GETPROPERTY, Flag(VXP_PROP_VOLUME), intptr_t(&volume));
    m_engine.Call(VXP_MSG_GETPROPERTY, Flag(VXP_PROP_MUTE), intptr_t(&mute));
    EXPECT_EQ(volume, 100);
    EXPECT_EQ(mute, 0);
}

TEST_F(PlayerEngineTest, PlaysToTheEndIntoTheVideoTarget)
{
    Playback playback(m_engine, Path("clip.mkv"), {}, true);
    ASSERT_TRUE(playback.WaitFinished());
    playback.Join();
    EXPECT_EQ(playback.result, VXP_OK);
    m_engine.Reload();

    Recorder& recorder = playback.recorder;
    ASSERT_FALSE(recorder.codes.empty());
    EXPECT_EQ(recorder.codes.front(), VXP_NOTIFY_STARTED);
    EXPECT_EQ(recorder.codes.back(), VXP_NOTIFY_ENDED);
    EXPECT_EQ(std::count(recorder.codes.begin(), recorder.codes.end(), VXP_NOTIFY_STARTED), 1);
    EXPECT_EQ(std::count(recorder.codes.begin(), recorder.codes.end(), VXP_NOTIFY_ENDED), 1);
    EXPECT_NEAR(recorder.lengthAtStart, 2.0, 0.1);
    EXPECT_EQ(recorder.sizeAtStart.width, 320);
    EXPECT_EQ(recorder.sizeAtStart.height, 240);

    ASSERT_GE(recorder.positions.size(), 5u);
    EXPECT_TRUE(std::is_sorted(recorder.positions.begin(), recorder.positions.end()));
    EXPECT_GE(recorder.positions.back(), LastFrameReported(recorder.lengthAtStart));

    // The display aspect, not the pixel ratio, once the first frame is decoded.
    EXPECT_GE(recorder.sizeMessages, 1);
    EXPECT_NEAR(recorder.aspectAfterMessage, 16.0 / 9.0, 0.01);
    // Frames at the display size, opaque, showing the test pattern.
    EXPECT_GT(recorder.frames, 10);
    EXPECT_NEAR(recorder.frameWidth, 427, 1);
    EXPECT_EQ(recorder.frameHeight, 240);
    EXPECT_TRUE(recorder.opaque);
    EXPECT_TRUE(recorder.colourful);
}

TEST_F(PlayerEngineTest, PauseSeekResumeAndOnePlaybackAtATime)
{
    Playback playback(m_engine, Path("long.mkv"), {}, true);
    ASSERT_TRUE(playback.WaitStarted());
    Recorder& recorder = playback.recorder;
    int32_t volume = 0;
    EXPECT_EQ(m_engine.Call(VXP_MSG_SETPROPERTY, Flag(VXP_PROP_VOLUME), 40), VXP_OK);
    m_engine.Call(VXP_MSG_GETPROPERTY, Flag(VXP_PROP_VOLUME), intptr_t(&volume));
    EXPECT_EQ(volume, 40);

    // A second play while one runs is refused without touching the first.
    Recorder other;
    other.entry = m_engine.Entry();
    const std::string second = CommandLine(Path("clip.mkv"), 0);
    PLAYREQUEST request{second.c_str(), &Recorder::Notify, &other};
    EXPECT_EQ(m_engine.Call(VXP_MSG_PLAY, &request), VXP_E_BUSY);
    EXPECT_TRUE(other.codes.empty());

    ASSERT_EQ(m_engine.Call(VXP_MSG_PAUSE, Flag(1)), VXP_OK);
    ASSERT_TRUE(recorder.WaitFor([&] { return !recorder.pauseFlags.empty(); }));
    EXPECT_EQ(recorder.pauseFlags.back(), 1);

    // A seek while paused reports the new position, half a second before the end. The
    // engine reports in order, so any position from before the pause has arrived by then.
    const double target = recorder.lengthAtStart - 0.5;
    SEEKREQUEST seek{target, VXP_SEEK_FROM_START};
    EXPECT_EQ(m_engine.Call(VXP_MSG_SEEK, &seek, 1), VXP_E_INVALID);
    ASSERT_EQ(m_engine.Call(VXP_MSG_SEEK, &seek, VXP_SEEK_FROM_START), VXP_OK);
    ASSERT_TRUE(recorder.WaitFor([&] {
        return !recorder.positions.empty() && std::abs(recorder.positions.back() - target) < 0.1;
    }));
    double positionWhenPaused = 0;
    int framesWhenPaused = 0;
    {
        std::lock_guard lock(recorder.lock);
        positionWhenPaused = recorder.positions.back();
        framesWhenPaused = recorder.frames;
    }
    // The position stands: a moving one would show within the wait (a playing engine
    // reports every frame, and reaches the end in half a second); a paused engine never
    // reports one, however long the wait.
    EXPECT_FALSE(recorder.WaitFor(
        [&] { return std::abs(recorder.positions.back() - positionWhenPaused) > 0.05; }, 400ms))
        << "the position moved while paused";

    // While paused, frames come only when asked for.
    ASSERT_EQ(m_engine.Call(VXP_MSG_REDRAW), VXP_OK);
    EXPECT_TRUE(recorder.WaitFor([&] { return recorder.frames > framesWhenPaused; }));

    ASSERT_EQ(m_engine.Call(VXP_MSG_PAUSE, Flag(0)), VXP_OK);
    ASSERT_TRUE(recorder.WaitFor([&] { return recorder.pauseFlags.size() >= 2; }));
    EXPECT_EQ(recorder.pauseFlags.back(), 0);

    // The last half second plays out by itself, to the last frame of the clip.
    ASSERT_TRUE(playback.WaitFinished(60s));
    playback.Join();
    EXPECT_EQ(playback.result, VXP_OK);
    EXPECT_EQ(recorder.codes.back(), VXP_NOTIFY_ENDED);
    EXPECT_GE(recorder.positions.back(), LastFrameReported(recorder.lengthAtStart));
    m_engine.Reload();
}

TEST_F(PlayerEngineTest, StopEndsThePlaybackPromptly)
{
    for (const bool withTarget : {false, true}) {
        SCOPED_TRACE(withTarget ? "video target" : "no video output");
        Playback playback(m_engine, Path("long.mkv"), {}, withTarget);
        ASSERT_TRUE(playback.WaitStarted());
        Recorder& recorder = playback.recorder;
        ASSERT_TRUE(recorder.WaitFor([&] { return !recorder.positions.empty(); }));
        // counted and asked under the recorder's lock: no position slips in between
        size_t positionsWhenStopped = 0;
        const auto stoppedAt = Clock::now();
        {
            std::lock_guard lock(recorder.lock);
            positionsWhenStopped = recorder.positions.size();
            ASSERT_EQ(m_engine.Call(VXP_MSG_STOP), VXP_OK);
        }
        ASSERT_TRUE(playback.WaitFinished(60s));
        playback.Join();
        // Recorded, not judged: the 300 ms target is a busy machine's to miss.
        RecordProperty(withTarget ? "stop_latency_target_ms" : "stop_latency_ms",
                       int(std::chrono::duration_cast<std::chrono::milliseconds>(
                               playback.returnedAt - stoppedAt)
                               .count()));
        EXPECT_EQ(playback.result, VXP_OK);
        EXPECT_EQ(recorder.codes.back(), VXP_NOTIFY_ENDED);
        // The engine heard the stop at its next event: at most the position it was handing
        // over came after it, and the clip was far from its end.
        EXPECT_LE(recorder.positions.size(), positionsWhenStopped + 1);
        EXPECT_LT(recorder.positions.back(), recorder.lengthAtStart - 1.0);
        m_engine.Reload();
    }
}

TEST_F(PlayerEngineTest, PreviewWithCropAndReplacementAudio)
{
    // The silent 1 s clip with 3 s of replacement sound: playback lasts as long as the sound.
    constexpr double kSoundLength = 3.0;
    Playback playback(m_engine, Path("silent.mkv"),
                      " -vf crop=160:120:10:20 -audiofile " + Quote(Path("voice.wav")), true);
    ASSERT_TRUE(playback.WaitFinished(8s));
    playback.Join();
    m_engine.Reload();
    Recorder& recorder = playback.recorder;
    EXPECT_EQ(playback.result, VXP_OK);
    ASSERT_TRUE(recorder.Has(VXP_NOTIFY_STARTED));
    // The size is the decoded one; the frames show the cropped rectangle.
    EXPECT_EQ(recorder.sizeAtStart.width, 320);
    EXPECT_EQ(recorder.sizeAtStart.height, 240);
    EXPECT_EQ(recorder.frameWidth, 160);
    EXPECT_EQ(recorder.frameHeight, 120);
    // The length is the picture's; the positions go on with the sound, into its last
    // second. (The last report of a sound comes before its end by what the audio output
    // holds, about half a second whatever the machine's speed, so its end cannot be the
    // mark.)
    EXPECT_NEAR(recorder.lengthAtStart, 1.0, 0.1);
    ASSERT_FALSE(recorder.positions.empty());
    EXPECT_GT(recorder.positions.back(), kSoundLength - 1.0);

    // A replacement that has gone missing still plays the picture.
    Playback missing(m_engine, Path("silent.mkv"), " -audiofile " + Quote(Path("gone.wav")), false);
    ASSERT_TRUE(missing.WaitFinished(5s));
    missing.Join();
    m_engine.Reload();
    EXPECT_EQ(missing.result, VXP_OK);
    EXPECT_TRUE(missing.recorder.Has(VXP_NOTIFY_STARTED));
}

TEST_F(PlayerEngineTest, SoundAlonePlaysWithoutAPicture)
{
    // An audio output (Step 4 plays those too) starts with a length and no video size.
    Playback playback(m_engine, Path("voice.wav"), {}, true);
    ASSERT_TRUE(playback.WaitStarted());
    ASSERT_TRUE(playback.recorder.WaitFor([&] { return !playback.recorder.positions.empty(); }));
    m_engine.Call(VXP_MSG_STOP);
    ASSERT_TRUE(playback.WaitFinished());
    playback.Join();
    m_engine.Reload();
    Recorder& recorder = playback.recorder;
    EXPECT_EQ(playback.result, VXP_OK);
    ASSERT_TRUE(recorder.Has(VXP_NOTIFY_STARTED));
    EXPECT_EQ(recorder.codes.back(), VXP_NOTIFY_ENDED);
    EXPECT_NEAR(recorder.lengthAtStart, 3.0, 0.1);
    EXPECT_EQ(recorder.sizeAtStart.width, 0);
    EXPECT_EQ(recorder.sizeAtStart.height, 0);
    EXPECT_EQ(recorder.frames, 0);
}

TEST_F(PlayerEngineTest, SoundPropertyTellsAMissingAudioOutputFromNoSound)
{
    // An ALSA device that exists on no machine stands for a computer without sound.
    struct Case
    {
        std::string file, options;
        int sound;
    };
    const std::vector<Case> cases = {
        {"clip.mkv", {}, VXP_SOUND_PLAYING},
        {"voice.wav", {}, VXP_SOUND_PLAYING},
        {"silent.mkv", {}, VXP_SOUND_NONE},
        {"clip.mkv", " -audiofile " + Quote(Path("gone.wav")), VXP_SOUND_NONE},
        {"clip.mkv", " -ao alsa/morvane-no-such-device", VXP_SOUND_NO_OUTPUT},
        {"silent.mkv", " -ao alsa/morvane-no-such-device", VXP_SOUND_NONE},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.file + test.options);
        Playback playback(m_engine, Path(test.file), test.options, false);
        StopOnceStarted(playback);
        EXPECT_EQ(playback.result, VXP_OK);
        EXPECT_EQ(playback.recorder.soundAtStart, test.sound);
    }
    int32_t sound = -1;
    EXPECT_EQ(m_engine.Call(VXP_MSG_GETPROPERTY, Flag(VXP_PROP_SOUND), intptr_t(&sound)),
              VXP_E_STATE);
}

TEST_F(PlayerEngineTest, QuotedAndRelativePathsStayLocalFiles)
{
    // A name with quotes, a backslash and option-like text, and a relative path that reads
    // like a URL, both name the file they spell.
    const std::string hostile = Path("a\" -vf \"crop=1:1:0:0 \\ b.mkv");
    fs::copy_file(Path("silent.mkv"), hostile, fs::copy_options::overwrite_existing);
    fs::create_directories(s_folder / "av:");
    fs::copy_file(Path("silent.mkv"), s_folder / "av:" / "clip.mkv",
                  fs::copy_options::overwrite_existing);
    const fs::path previous = fs::current_path();
    fs::current_path(s_folder);

    for (const std::string& path : {hostile, std::string("av://clip.mkv")}) {
        SCOPED_TRACE(path);
        Playback playback(m_engine, path, {}, true);
        StopOnceStarted(playback);
        EXPECT_EQ(playback.result, VXP_OK);
        EXPECT_EQ(playback.recorder.sizeAtStart.width, 320);
    }
    fs::current_path(previous);
}

TEST_F(PlayerEngineTest, BadFilesAndCommandLinesFailWithoutStarting)
{
    struct Case
    {
        std::string commandLine;
        int result;
    };
    const std::string clip = Quote(Path("clip.mkv"));
    const std::vector<Case> cases = {
        {CommandLine(Path("missing.mkv"), 0), VXP_E_NOFILE},
        {CommandLine(Path("folder.mkv"), 0), VXP_E_NOFILE},
        {CommandLine(Path("notes.txt"), 0), VXP_E_MEDIA},
        {CommandLine(Path("list.m3u"), 0), VXP_E_MEDIA}, // a playlist is not followed
        {"", VXP_E_INVALID},
        {"player", VXP_E_INVALID},
        {"player \"\" -wid 0", VXP_E_INVALID},
        {"viewer " + clip + " -wid 0", VXP_E_INVALID},
        {"player \"" + Path("clip.mkv") + " -wid 0", VXP_E_INVALID}, // unterminated quote
        {"player " + clip + " -wid", VXP_E_INVALID},
        {"player " + clip + " -wid abc", VXP_E_INVALID},
        {"player " + clip + " -wid -5", VXP_E_INVALID},
        {"player " + clip + " -wid 0 -wid 0", VXP_E_INVALID},
        {"player " + clip + " -wid 0 -vf crop=0:10:0:0", VXP_E_INVALID},
        {"player " + clip + " -wid 0 -vf crop=10:10:-1:0", VXP_E_INVALID},
        {"player " + clip + " -wid 0 -vf crop=10:10:0", VXP_E_INVALID},
        {"player " + clip + " -wid 0 -vf scale=10:10", VXP_E_INVALID},
        {"player " + clip + " -wid 0 -colorkey red", VXP_E_INVALID},
        {"player " + clip + " -wid 0 -ao pcm", VXP_E_INVALID},
        {"player " + clip + " -wid 0 -ao alsa/", VXP_E_INVALID},
        {"player " + clip + " -wid 0 -ao /default", VXP_E_INVALID},
        {"player " + clip + " -wid 0 -ao ALSA/default", VXP_E_INVALID},
        {"player " + clip + " -wid 0 -o out.mkv", VXP_E_INVALID},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.commandLine);
        Recorder recorder;
        recorder.entry = m_engine.Entry();
        PLAYREQUEST request{test.commandLine.c_str(), &Recorder::Notify, &recorder};
        EXPECT_EQ(m_engine.Call(VXP_MSG_PLAY, &request), test.result);
        EXPECT_TRUE(recorder.codes.empty());
        m_engine.Reload();
        ASSERT_TRUE(m_engine.Loaded());
    }

    // A video target the engine cannot use.
    VIDEOTARGET target{};
    target.size = 8;
    target.pixelFormat = VXP_PIXEL_BGRX;
    target.frameReady = &Recorder::Frame;
    const std::string withTarget = "player " + clip + " -wid " + std::to_string(uintptr_t(&target));
    PLAYREQUEST request{withTarget.c_str(), nullptr, nullptr};
    EXPECT_EQ(m_engine.Call(VXP_MSG_PLAY, &request), VXP_E_INVALID);
    EXPECT_EQ(m_engine.Call(VXP_MSG_PLAY, nullptr), VXP_E_INVALID);

    // libmpv needs the C numeric locale; the engine says so instead of failing somewhere.
    ASSERT_TRUE(std::setlocale(LC_NUMERIC, "C.utf8"));
    Recorder recorder;
    recorder.entry = m_engine.Entry();
    const std::string command = CommandLine(Path("clip.mkv"), 0);
    PLAYREQUEST localeRequest{command.c_str(), &Recorder::Notify, &recorder};
    EXPECT_EQ(m_engine.Call(VXP_MSG_PLAY, &localeRequest), VXP_E_LOCALE);
    EXPECT_TRUE(recorder.codes.empty());
    std::setlocale(LC_NUMERIC, "C");
}

} // namespace
