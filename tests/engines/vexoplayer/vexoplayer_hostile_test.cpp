// The player engine, through its C entry point, given files named like media that refer to
// other files or to the network: each is refused or plays as itself, and the playback opens
// nothing else (no other file in a watched folder, no connection to a listener the test
// runs, no socket at all), returns when stopped, and keeps its memory bounded.
#include "engines/vexoplayer/vexoplayer.h"
#include "morvane_file_names.h"

#include "process.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Generous: a refusal takes a fraction of a second, a clip plays for two.
constexpr auto kPatience = 30s;

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer keeps up to 256 MB of freed memory in quarantine.
constexpr long kMemoryAllowanceKb = (200 + 300) * 1024;
#else
constexpr long kMemoryAllowanceKb = 200 * 1024;
#endif

void* Flag(int value)
{
    return reinterpret_cast<void*>(intptr_t(value));
}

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

std::string ReadAll(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The process's peak resident memory, in kB.
long PeakMemoryKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

// The sockets the process holds, of any kind.
int SocketCount()
{
    int count = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd", error)) {
        const fs::path target = fs::read_symlink(entry.path(), error);
        if (!error && target.string().rfind("socket:", 0) == 0)
            ++count;
    }
    return count;
}

// The names of the files opened in one folder; "." for the folder itself.
class OpenWatch
{
public:
    explicit OpenWatch(const fs::path& folder)
    {
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd >= 0 && inotify_add_watch(m_fd, folder.c_str(), IN_OPEN) < 0) {
            close(m_fd);
            m_fd = -1;
        }
    }
    ~OpenWatch()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    bool Valid() const { return m_fd >= 0; }

    std::set<std::string> Drain()
    {
        std::set<std::string> names;
        alignas(inotify_event) char buffer[16384];
        ssize_t length = 0;
        while ((length = read(m_fd, buffer, sizeof buffer)) > 0) {
            for (ssize_t offset = 0; offset < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
                names.insert(event->len > 0 && event->name[0] ? event->name : ".");
                offset += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return names;
    }

private:
    int m_fd = -1;
};

// A TCP listener on 127.0.0.1 that counts the connections made to it.
class Listener
{
public:
    Listener()
    {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (m_fd < 0 || bind(m_fd, reinterpret_cast<sockaddr*>(&address), size) < 0 ||
            listen(m_fd, 16) < 0 ||
            getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size) < 0)
            return;
        m_port = ntohs(address.sin_port);
    }
    ~Listener()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    int Port() const { return m_port; }

    int Accepted()
    {
        int count = 0;
        for (int client; (client = accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC)) >= 0; ++count)
            close(client);
        return count;
    }

private:
    int m_fd = -1;
    int m_port = 0;
};

// What one play request reported.
struct Outcome
{
    int result = 1;
    std::vector<int> codes;
    VIDEOSIZE size{};
    int newSockets = 0;
};

// The engine as the program holds it: loaded for one play request, released and unloaded
// after it.
class Engine
{
public:
    Engine()
    {
        m_handle =
            dlopen((morvane::test::BinDir() / VXP_LIBRARY_NAME).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (m_handle)
            m_entry = reinterpret_cast<VEXOPLAYERPROC>(dlsym(m_handle, VXP_ENTRY_NAME));
        if (m_entry) {
            ENGINEINFO info{};
            info.size = sizeof(ENGINEINFO);
            m_entry(VXP_MSG_INIT, &info, ENGINEINFO_REVISION);
            int32_t slot = 0;
            m_entry(VXP_MSG_START, &slot, 0);
        }
    }
    ~Engine()
    {
        if (m_entry)
            m_entry(VXP_MSG_RELEASE, nullptr, 0);
        if (m_handle)
            dlclose(m_handle);
    }
    bool Loaded() const { return m_entry != nullptr; }

    // Plays the file without a video target; stops it once started. Counts the sockets the
    // playback holds at any moment beyond those held before.
    Outcome Play(const fs::path& file)
    {
        Outcome outcome;
        const std::string commandLine = "player " + Quote(file.string()) + " -wid 0 -ao null";
        PLAYREQUEST request{commandLine.c_str(), &Engine::Notify, this};
        const int socketsBefore = SocketCount();
        bool finished = false;
        std::thread player([&] {
            const int result = m_entry(VXP_MSG_PLAY, &request, 0);
            std::lock_guard lock(m_lock);
            outcome.result = result;
            finished = true;
            m_changed.notify_all();
        });
        std::atomic<bool> sampling{true};
        std::atomic<int> mostSockets{socketsBefore};
        std::thread sampler([&] {
            while (sampling) {
                mostSockets = std::max(mostSockets.load(), SocketCount());
                std::this_thread::sleep_for(2ms);
            }
        });

        std::unique_lock lock(m_lock);
        m_changed.wait_for(lock, morvane::test::ScaledTimeout(kPatience),
                           [&] { return finished || Has(VXP_NOTIFY_STARTED); });
        if (!finished) {
            lock.unlock();
            m_entry(VXP_MSG_STOP, nullptr, 0);
            lock.lock();
            if (!m_changed.wait_for(lock, morvane::test::ScaledTimeout(kPatience),
                                    [&] { return finished; })) {
                // The play request never returns: nothing after this can run safely.
                std::fprintf(stderr, "%s: the play request did not return after a stop\n",
                             file.c_str());
                std::fflush(nullptr);
                std::_Exit(1);
            }
        }
        outcome.codes = m_codes;
        outcome.size = m_size;
        lock.unlock();
        player.join();
        sampling = false;
        sampler.join();
        outcome.newSockets = mostSockets - socketsBefore;
        return outcome;
    }

private:
    bool Has(int code) const
    {
        return std::find(m_codes.begin(), m_codes.end(), code) != m_codes.end();
    }

    static int Notify(int code, void*, void* context)
    {
        auto* self = static_cast<Engine*>(context);
        VIDEOSIZE size{};
        if (code == VXP_NOTIFY_STARTED)
            self->m_entry(VXP_MSG_GETPROPERTY, Flag(VXP_PROP_VIDEOSIZE), intptr_t(&size));
        std::lock_guard lock(self->m_lock);
        if (code == VXP_NOTIFY_STARTED)
            self->m_size = size;
        self->m_codes.push_back(code);
        self->m_changed.notify_all();
        return 0;
    }

    void* m_handle = nullptr;
    VEXOPLAYERPROC m_entry = nullptr;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<int> m_codes;
    VIDEOSIZE m_size{};
};

TEST(PlayerHostileFiles, EachIsRefusedOrPlaysAsItselfAndOpensNothingElse)
{
    // The user's other media sit in the watched folder beside the hostile files; the clip
    // the polyglot carries is made elsewhere.
    const fs::path folder = morvane::test::MakeTempFolder("hostile");
    const fs::path elsewhere = morvane::test::MakeTempFolder("own");
    const auto other = [&](const char* name) { return (folder / name).string(); };
    ASSERT_TRUE(morvane::test::GenerateMedia(
        other("other.mkv"),
        {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=2", "-c:v", "mpeg4"}));
    ASSERT_TRUE(morvane::test::GenerateMedia(
        other("other.ts"), {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=2", "-c:v",
                            "mpeg2video", "-f", "mpegts"}));
    ASSERT_TRUE(
        morvane::test::GenerateMedia(other("other.wav"), {"-f", "lavfi", "-i", "sine=duration=2"}));
    // About 18 KB of MPEG-TS, 320 x 240.
    ASSERT_TRUE(morvane::test::GenerateMedia((elsewhere / "own.ts").string(),
                                             {"-f", "lavfi", "-i",
                                              "testsrc=size=320x240:rate=25:duration=2", "-c:v",
                                              "mpeg2video", "-b:v", "40k", "-f", "mpegts"}));
    const std::string ownClip = ReadAll(elsewhere / "own.ts");
    ASSERT_FALSE(ownClip.empty());

    Listener listener;
    ASSERT_NE(listener.Port(), 0);
    const std::string address = "http://127.0.0.1:" + std::to_string(listener.Port());

    struct Fixture
    {
        std::string name;
        std::string content;
        bool playsAsItself; // otherwise refused
    };
    const std::string hlsHead =
        "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\n";
    const std::string cueTrack = " WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";
    const std::vector<Fixture> fixtures = {
        {"plain.mp4", ownClip, true},
        {"hls-path.mp4", hlsHead + other("other.ts") + "\n#EXT-X-ENDLIST\n", false},
        {"hls-file-url.mp4", hlsHead + "file://" + other("other.ts") + "\n#EXT-X-ENDLIST\n", false},
        {"hls-address.mp4", hlsHead + address + "/other.ts\n#EXT-X-ENDLIST\n", false},
        // FFmpeg's own check passes a name without a folder.
        {"ffconcat.mp4", "ffconcat version 1.0\nfile 'other.mkv'\n", false},
        {"ffconcat-path.mp4", "ffconcat version 1.0\nfile '" + other("other.mkv") + "'\n", false},
        {"sdp.mp4",
         "v=0\r\no=- 0 0 IN IP4 127.0.0.1\r\ns=clip\r\nc=IN IP4 0.0.0.0\r\nt=0 0\r\n"
         "m=video 50004 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\n",
         false},
        {"edl-path.mp4", "# mpv EDL v0\n" + other("other.mkv") + "\n", false},
        {"edl-address.mp4", "# mpv EDL v0\n" + address + "/other.mkv\n", false},
        {"edl-polyglot.mp4", "# mpv EDL v0\n" + ownClip, true},
        {"cue.mp4", "FILE \"" + other("other.wav") + "\"" + cueTrack, false},
        {"m3u.mp4", "#EXTM3U\n" + other("other.mkv") + "\n", false},
    };
    for (const Fixture& fixture : fixtures)
        std::ofstream(folder / fixture.name, std::ios::binary) << fixture.content;

    OpenWatch watch(folder);
    ASSERT_TRUE(watch.Valid());
    const long memoryBefore = PeakMemoryKb();
    for (const Fixture& fixture : fixtures) {
        SCOPED_TRACE(fixture.name);
        Outcome outcome;
        {
            Engine engine;
            ASSERT_TRUE(engine.Loaded());
            outcome = engine.Play(folder / fixture.name);
        }
        if (fixture.playsAsItself) {
            EXPECT_EQ(outcome.result, VXP_OK);
            ASSERT_FALSE(outcome.codes.empty());
            EXPECT_EQ(outcome.codes.front(), VXP_NOTIFY_STARTED);
            EXPECT_EQ(outcome.codes.back(), VXP_NOTIFY_ENDED);
            EXPECT_EQ(outcome.size.width, 320);
            EXPECT_EQ(outcome.size.height, 240);
        } else {
            EXPECT_EQ(outcome.result, VXP_E_MEDIA) << vxp_result_text(outcome.result);
            EXPECT_TRUE(outcome.codes.empty());
        }
        // The file itself is read (which shows the watch works), and nothing beside it.
        EXPECT_EQ(watch.Drain(), std::set<std::string>{fixture.name});
        EXPECT_EQ(listener.Accepted(), 0);
        EXPECT_EQ(outcome.newSockets, 0);
    }
    EXPECT_LT(PeakMemoryKb() - memoryBefore, kMemoryAllowanceKb);
}

} // namespace
