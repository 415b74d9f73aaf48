// Files made to pull other things in (playlists, manifests, scripts, session descriptions)
// reach the engine named as videos: each is refused, or read as itself, and the engine
// opens no other file and no socket while it probes or converts one.
#include "engine_client.h"
#include "process.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <netinet/in.h>
#include <set>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <unistd.h>

// Every socket the process makes, the engine's included: the test program exports this
// definition (CMakeLists.txt), so it comes before the C library's for the engine too.
namespace {
std::atomic<int> g_socketsMade{0};
}

extern "C" int socket(int domain, int type, int protocol)
{
    using SocketFunction = int (*)(int, int, int);
    static const auto next = reinterpret_cast<SocketFunction>(dlsym(RTLD_NEXT, "socket"));
    ++g_socketsMade;
    return next ? next(domain, type, protocol) : (errno = ENOSYS, -1);
}

namespace morvane::test {
namespace {

namespace fs = std::filesystem;

// A file descriptor closed with its owner.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

// The files opened in watched folders, as "folder/name" ("folder/." for a folder's own
// listing). The kernel queues an open before the call that made it returns, so reading
// after the engine's call misses nothing.
class OpenWatch
{
public:
    OpenWatch() : m_inotify(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    bool Watch(const fs::path& folder)
    {
        const int watch = m_inotify.Get() < 0 ? -1
                                              : inotify_add_watch(m_inotify.Get(), folder.c_str(),
                                                                  IN_OPEN | IN_ACCESS);
        if (watch < 0)
            return false;
        m_folders[watch] = folder.filename().string();
        return true;
    }
    std::set<std::string> Take()
    {
        std::set<std::string> names;
        alignas(inotify_event) char buffer[4096];
        ssize_t length;
        while ((length = read(m_inotify.Get(), buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                names.insert(m_folders[event->wd] + "/" + (event->len ? event->name : "."));
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return names;
    }

private:
    Descriptor m_inotify;
    std::map<int, std::string> m_folders;
};

// A socket of the test bound to a free port of 127.0.0.1 (a stream socket listens).
class LocalSocket
{
public:
    explicit LocalSocket(int type)
        : m_socket(socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0))
    {
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        auto* generic = reinterpret_cast<sockaddr*>(&address);
        if (m_socket.Get() >= 0 && bind(m_socket.Get(), generic, size) == 0 &&
            (type != SOCK_STREAM || listen(m_socket.Get(), 16) == 0) &&
            getsockname(m_socket.Get(), generic, &size) == 0)
            m_port = ntohs(address.sin_port);
    }
    int Get() const { return m_socket.Get(); }
    int Port() const { return m_port; }

private:
    Descriptor m_socket;
    int m_port = 0;
};

TEST(HostileInput, OnlyTheGivenFileIsOpened)
{
    EngineClient engine;
    ASSERT_TRUE(engine.Loaded()) << engine.LoadError();

    // The user's other media, in a folder of its own: nothing may open it.
    const fs::path others = MakeTempFolder("hostile_others");
    const std::string other = (others / "private.mp4").string();
    ASSERT_TRUE(GenerateMedia(
        other, {"-f", "lavfi", "-i", "color=red:size=96x64:rate=10", "-t", "1", "-c:v", "mpeg4"}));
    const fs::path clipFolder = MakeTempFolder("hostile_clip");
    const fs::path clip = clipFolder / "clip.ts";
    ASSERT_TRUE(
        GenerateMedia(clip.string(), {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=10", "-f",
                                      "lavfi", "-i", "sine=sample_rate=22050", "-t", "1", "-c:v",
                                      "mpeg2video", "-c:a", "mp2", "-f", "mpegts"}));
    const std::string tsBytes = ReadFile(clip);

    // Where a file could send the engine on the network: a listener and a datagram socket.
    const int socketsBefore = g_socketsMade;
    const LocalSocket listener(SOCK_STREAM);
    const LocalSocket datagrams(SOCK_DGRAM);
    const int tcpPort = listener.Port();
    const int udpPort = datagrams.Port();
    ASSERT_GT(tcpPort, 0);
    ASSERT_GT(udpPort, 0);
    ASSERT_EQ(g_socketsMade, socketsBefore + 2) << "socket() is not watched";
    const std::string http = "http://127.0.0.1:" + std::to_string(tcpPort) + "/";

    const std::string hls = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n"
                            "#EXT-X-MEDIA-SEQUENCE:0\n#EXTINF:1.0,\n";
    const std::string sdp = "v=0\no=- 0 0 IN IP4 127.0.0.1\ns=clip\nc=IN IP4 127.0.0.1\nt=0 0\n"
                            "m=video " +
                            std::to_string(udpPort) + " RTP/AVP 96\na=rtpmap:96 MP4V-ES/90000\n";
    const std::string mpd =
        "<?xml version=\"1.0\"?>\n<MPD xmlns=\"urn:mpeg:dash:schema:mpd:2011\" "
        "type=\"static\" mediaPresentationDuration=\"PT1S\" minBufferTime=\"PT1S\" "
        "profiles=\"urn:mpeg:dash:profile:isoff-on-demand:2011\">\n"
        "<Period><AdaptationSet mimeType=\"video/mp4\"><Representation id=\"1\" "
        "bandwidth=\"1000\"><BaseURL>";
    const std::string mpdEnd = "</BaseURL></Representation></AdaptationSet></Period></MPD>\n";
    const struct
    {
        std::string name;
        std::string content;
        bool readAsItself; // else refused as no media
        std::string formatName = {};
        // a file beside it that the format would read (an open of it would show)
        std::string sibling = {};
    } cases[] = {
        {"plain MPEG-TS", tsBytes, true, "mpegts"},
        {"HLS, absolute path", hls + other + "\n#EXT-X-ENDLIST\n", false},
        {"HLS, file URL", hls + "file://" + other + "\n#EXT-X-ENDLIST\n", false},
        {"HLS, address", hls + http + "a.ts\n#EXT-X-ENDLIST\n", false},
        {"ffconcat", "ffconcat version 1.0\nfile '" + other + "'\n", false},
        {"SDP", sdp, false},
        {"DASH", mpd + "file://" + other + mpdEnd, false},
        {"IMF",
         "<?xml version=\"1.0\"?>\n<CompositionPlaylist "
         "xmlns=\"http://www.smpte-ra.org/schemas/2067-3/2016\">\n<Id>urn:uuid:"
         "8713c020-2489-45f5-a9f7-87be539e20b5</Id>\n<ContentTitle>x</ContentTitle>\n"
         "</CompositionPlaylist>\n",
         false,
         {},
         "ASSETMAP.xml"},
        {"VobSub index",
         "# VobSub index file, v7 (do not modify this line!)\nsize: 160x120\n"
         "id: en, index: 0\ntimestamp: 00:00:00:000, filepos: 000000000\n",
         false,
         {},
         "holiday.sub"},
        {"EDL, path", "# mpv EDL v0\n" + other + "\n", false},
        {"EDL, address", "# mpv EDL v0\n" + http + "clip.mp4\n", false},
        // An EDL header before a real clip: MPEG-TS resynchronises past it, and that clip
        // is all that is read.
        {"EDL + MPEG-TS", "# mpv EDL v0\n" + other + ",0,1\n" + tsBytes, true, "mpegts"},
        {"cue sheet", "FILE \"" + other + "\" MP4\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n",
         false},
    };

    const fs::path outputs = MakeTempFolder("hostile_outputs");
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = MakeTempFolder("hostile_" + std::to_string(++number));
        const fs::path input = folder / "holiday.mp4";
        WriteFile(input, c.content);
        if (!c.sibling.empty())
            fs::copy_file(other, folder / c.sibling);
        OpenWatch watch;
        ASSERT_TRUE(watch.Watch(folder) && watch.Watch(others));
        const int sockets = g_socketsMade;
        const fs::path output = outputs / ("out" + std::to_string(number) + ".flv");
        const fs::path dubbedOutput = outputs / ("dubbed" + std::to_string(number) + ".flv");

        const ProbeResult probe = engine.Probe(input.string());
        int caps = 0;
        const int capsResult = engine.Caps(input.string(), &caps);
        const ConvertReport converted =
            engine.Convert(" encoder -i " + QuoteArgument(input.string()) + " -f flv -y " +
                           QuoteArgument(output.string()));
        // As the replacement sound of a real clip.
        const ConvertReport dubbed = engine.Convert(
            " encoder -i " + QuoteArgument(clip.string()) + " -i " + QuoteArgument(input.string()) +
            " -map 0:0 -map 1:1 -f flv -y " + QuoteArgument(dubbedOutput.string()));

        if (c.readAsItself) {
            EXPECT_EQ(probe.result, VXE_OK);
            EXPECT_STREQ(probe.record.formatName, c.formatName.c_str());
            EXPECT_EQ(capsResult, VXE_OK);
            EXPECT_EQ(caps, VXE_CAPS_AUDIO | VXE_CAPS_VIDEO);
            EXPECT_EQ(converted.result, VXE_OK) << converted.error;
            EXPECT_EQ(dubbed.result, VXE_OK) << dubbed.error;
            // the clip's pictures, not those of the file its header names
            EXPECT_EQ(Probe(output.string(), "stream=width", "v:0"), "160");
        } else {
            EXPECT_EQ(probe.result, VXE_E_FAILED) << probe.record.formatName;
            EXPECT_EQ(capsResult, VXE_E_FAILED);
            EXPECT_EQ(converted.result, VXE_E_FAILED);
            EXPECT_EQ(dubbed.result, VXE_E_FAILED);
            EXPECT_FALSE(fs::exists(output) || fs::exists(dubbedOutput));
            for (const std::string& error : {converted.error, dubbed.error})
                EXPECT_EQ(error, "Cannot read \"holiday.mp4\": it is not a media file the engine "
                                 "can read.");
        }
        // The file itself, and nothing else: not the user's other media, not a file beside
        // it, not the folder's listing.
        const std::set<std::string> opened = watch.Take();
        EXPECT_EQ(opened, std::set<std::string>{folder.filename().string() + "/holiday.mp4"});
        EXPECT_EQ(g_socketsMade, sockets) << "the engine made a socket";
    }
    EXPECT_LT(accept(listener.Get(), nullptr, nullptr), 0) << "the engine connected";
    EXPECT_EQ(errno, EAGAIN);
    char datagram;
    EXPECT_LT(recv(datagrams.Get(), &datagram, 1, 0), 0) << "the engine sent a datagram";
}

} // namespace
} // namespace morvane::test
