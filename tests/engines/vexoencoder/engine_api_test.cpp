// The engine's C API: handshake, probing, and the behaviours of a conversion.
#include "engine_client.h"
#include "process.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

extern "C" {
#include <libavutil/version.h>
}

#include <csignal>
#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace morvane::test {
namespace {

namespace fs = std::filesystem;

// The mean colour of an image file, loaded by content as the crop dialog loads it.
QColor MeanColor(const fs::path& path, QSize* size = nullptr)
{
    QImage image(QString::fromStdString(path.string()));
    // The size goes out before the null check, so a caller gets it even for a file that did not
    // load; it is then an empty size.
    if (size)
        *size = image.size();
    // Leaving here also keeps the division below from dividing by zero. The default QColor is
    // invalid and its components read 0, so a check such as "red above 200" fails on an unreadable
    // picture.
    if (image.isNull())
        return {};
    double r = 0, g = 0, b = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            r += c.red();
            g += c.green();
            b += c.blue();
        }
    }
    // The width is widened to double before the multiplication, so the pixel count cannot overflow
    // an int. The means are then cut to whole numbers, not rounded.
    const double n = double(image.width()) * image.height();
    return QColor(int(r / n), int(g / n), int(b / n));
}

// Loudest sample level (dB) of the first audio stream between two times.
double MaxVolume(const fs::path& path, double from, double length)
{
    // -ss and -t stand before -i, so they limit what is read from the input. volumedetect reports
    // through ffmpeg's log at info level, which is why no "-v error" is given here and the text is
    // taken from the error stream.
    const auto result =
        RunProgram({"ffmpeg", "-hide_banner", "-nostats", "-ss", std::to_string(from), "-t",
                    std::to_string(length), "-i", path.string(), "-vn", "-af", "volumedetect", "-f",
                    "null", "-"});
    const size_t at = result.errors.find("max_volume:");
    // -1000 stands for "nothing measured" as well as for digital silence, which ffmpeg prints as
    // -inf. It lies below any threshold used in the tests, so a check for audible sound fails on
    // it.
    if (at == std::string::npos)
        return -1000;
    // "max_volume:" is 11 characters long. From "max_volume: -18.1 dB" the 12 characters after it
    // begin with " -18.1 dB"; atof skips the blank, stops at the unit and gives -18.1. The short
    // window also keeps the search for "inf" away from later log lines.
    const std::string value = result.errors.substr(at + 11, 12);
    return value.find("inf") != std::string::npos ? -1000 : std::atof(value.c_str());
}

// GoogleTest builds a new fixture object for each test, so every test has its own engine client
// and its own folder. Several tests compare the folder's whole contents, which works only because
// no other test writes there.
class EngineApi : public ::testing::Test
{
protected:
    // The assertions here are fatal: if the engine does not load or the source is missing, the
    // test body is not run, and the loader's own message is shown instead of a row of failed
    // calls.
    void SetUp() override
    {
        ASSERT_TRUE(engine.Loaded()) << engine.LoadError();
        source = StandardSource("mp4");
        ASSERT_FALSE(source.empty());
        // The running test's name goes into the folder name, so a leftover folder can be traced to
        // its test.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = MakeTempFolder(std::string("api_") + info->name());
    }
    EngineClient engine;
    std::string source;
    fs::path folder;
};

TEST_F(EngineApi, HandshakeAndUnknownCodes)
{
    // Each of these calls lacks something the message needs, or uses a code that does not exist.
    // All must come back as VXE_E_INVALID rather than reach through a null pointer.
    EXPECT_EQ(engine.Call(999, 0, 0), VXE_E_INVALID);
    EXPECT_EQ(engine.Call(VXE_MSG_CONVERT, 0, 0), VXE_E_INVALID); // no request
    EXPECT_EQ(engine.Call(VXE_MSG_PROBE, intptr_t(source.c_str()), 0), VXE_E_INVALID);
    EXPECT_EQ(engine.Call(VXE_MSG_START, 0, 0), VXE_E_INVALID);

    ENGINEINFO info = {};
    info.size = sizeof info;
    // The wrong revision is tried first with the same structure and size as the accepted call that
    // follows, so the revision alone explains the refusal. It also shows that a refused handshake
    // does not spoil a later one.
    EXPECT_EQ(engine.Call(VXE_MSG_INIT, intptr_t(&info), ENGINEINFO_REVISION + 1), VXE_E_INVALID);
    ASSERT_EQ(engine.Call(VXE_MSG_INIT, intptr_t(&info), ENGINEINFO_REVISION), VXE_OK);
    EXPECT_EQ(info.interfaceVersion, VXE_INTERFACE_VERSION);
    EXPECT_EQ(info.engineVersion, VXE_VERSION);
    EXPECT_STREQ(info.name, "VexoEncoder1");
}

// Every failure comes back as the one code the header gives for it.
TEST_F(EngineApi, ResultsAreTheHeadersCodes)
{
    const std::string in = " encoder -i " + Q(source);
    // All the rows write to this one path and their order matters: the fifth leaves a finished
    // out.flv behind, and the sixth, without -y, must find it there to fail. Put a row that
    // expects no file before the fifth.
    const fs::path output = folder / "out.flv";
    const struct
    {
        std::string command;
        int result;
    } conversions[] = {
        {in + " -f flv -y \"" + output.string(), VXE_E_INVALID}, // open quote
        {in + " -nosuchoption -y " + Q(output), VXE_E_INVALID},
        {" encoder -i " + Q(folder / "missing.mp4") + " -f flv -y " + Q(output), VXE_E_FAILED},
        {in + " -f nosuchformat -y " + Q(output), VXE_E_FAILED},
        {in + " -t 00:00:00.200 -f flv -y " + Q(output), VXE_OK},
        {in + " -t 00:00:00.200 -f flv " + Q(output), VXE_E_FAILED}, // exists, no -y
    };
    for (const auto& c : conversions) {
        const ConvertReport report = engine.Convert(c.command);
        // The comparison of the two truth values checks both directions: a failure must carry a
        // text, and a success must leave the text empty.
        EXPECT_EQ(report.result, c.result) << c.command << ": " << report.error;
        // Every failure but a cancel explains itself.
        EXPECT_EQ(report.error.empty(), c.result == VXE_OK) << c.command;
    }

    int caps = 0;
    EXPECT_EQ(engine.Caps((folder / "missing.mp4").string(), &caps), VXE_E_FAILED);
    EXPECT_EQ(engine.Call(VXE_MSG_FILECAPS, intptr_t(source.c_str()), 0), VXE_E_INVALID);
    EXPECT_EQ(engine.Probe((folder / "missing.mp4").string()).result, VXE_E_FAILED);

    // A program out of memory for the stream table.
    MEDIAPROBE record = {};
    // The callback is where the program provides room for the stream table. This one answers -1
    // and sets nothing, so the probe has to give up with VXE_E_NOMEMORY and leave the record's
    // table pointer null.
    PROBEREQUEST request = {&record, [](MEDIAPROBE*, int) { return -1; }};
    EXPECT_EQ(engine.Call(VXE_MSG_PROBE, intptr_t(source.c_str()), intptr_t(&request)),
              VXE_E_NOMEMORY);
    EXPECT_EQ(record.streams, nullptr);

    // 1 is none of the listed codes, so it draws the text for an unknown result. A code whose text
    // equals that one has no text of its own.
    for (int result : {VXE_OK, VXE_E_FAILED, VXE_E_INVALID, VXE_E_CANCELLED, VXE_E_NOMEMORY})
        EXPECT_STRNE(vxe_result_text(result), vxe_result_text(1)) << result;
}

// An allocation that fails inside the libraries is reported as such, not as a failure.
TEST_F(EngineApi, OutOfMemoryIsNoMemory)
{
    // One 8000x8000 luma plane takes 64,000,000 bytes at 8 bits a sample, far over the 16,777,216
    // allowed below, while the buffers of ordinary work stay under it. The command is built before
    // the fork so that the child only has to run it.
    const std::string command = " encoder -i " + Q(source) +
                                " -t 00:00:00.500 -f avi -vcodec mpeg4 -s 8000x8000 -an -y " +
                                Q(folder / "huge.avi");
    // av_max_alloc changes a setting of the whole process. In a child the limit ends with the
    // child and cannot reach the tests that run afterwards.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // In a child, the libraries the engine loaded refuse every block over 16 MB: an
        // 8000x8000 picture cannot be had, while everything else (threads too) works.
        EngineClient inChild;
        // The engine client must exist by now, since the next call only finds a library that is
        // already loaded. The major version comes from the headers this test was compiled with and
        // has to match the one the engine uses.
        const std::string library = "libavutil.so." + std::to_string(LIBAVUTIL_VERSION_MAJOR);
        // RTLD_NOLOAD gives a handle only to a library already in the process. Without it a
        // second, unused copy could be loaded, and the limit would be set where the engine never
        // allocates.
        void* avutil = dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
        auto* setMaxAlloc =
            avutil ? reinterpret_cast<void (*)(size_t)>(dlsym(avutil, "av_max_alloc")) : nullptr;
        // 100 is kept for "the limit could not be set", which the parent tells apart from a wrong
        // result of the conversion.
        if (!setMaxAlloc)
            _exit(100);
        setMaxAlloc(16 * 1024 * 1024);
        const ConvertReport report = inChild.Convert(command);
        if (report.result != VXE_E_NOMEMORY)
            std::fprintf(stderr, "%s\n", report.error.c_str());
        // An exit status holds only 8 bits and no sign, so a negative result is shifted: -2 leaves
        // as 12, and the parent's message turns it back with 10 - 12 = -2. _exit skips the exit
        // handlers and buffered output inherited from the parent, which would otherwise run twice.
        _exit(report.result == VXE_E_NOMEMORY ? 0 : 10 - report.result);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Fatal, because WEXITSTATUS means something only after a normal exit; a child killed by a
    // signal stops the test here.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 100) << "the engine did not load libavutil";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the engine returned " << 10 - WEXITSTATUS(status);
    EXPECT_TRUE(FolderContents(folder).empty());
}

// Without -ac, 5.1 sound for an encoder that takes at most two channels is mixed down to
// stereo, not to mono; -ac still chooses.
TEST_F(EngineApi, SurroundIsMixedDownToStereo)
{
    const fs::path surround = folder / "surround.wav";
    // The pan filter copies the single sine channel into all six channels of a 5.1 layout.
    ASSERT_TRUE(GenerateMedia(
        surround.string(), {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=1",
                            "-af", "pan=5.1|c0=c0|c1=c0|c2=c0|c3=c0|c4=c0|c5=c0"}));
    // Guards the test's own premise: with fewer channels in the source, an output of two would
    // prove nothing about mixing down.
    ASSERT_EQ(Probe(surround.string(), "stream=channels", "a:0"), "6");
    // The first and third rows leave out -ac and must give stereo, the second asks for mono. The
    // FLV row sets 44100 because the source is at 48000, a rate that FLV does not take for MP3.
    const struct
    {
        std::string options;
        std::string channels;
    } cases[] = {
        {"-f mp3", "2"},
        {"-f mp3 -ac 1", "1"},
        {"-f flv -vn -acodec libmp3lame -ar 44100", "2"},
    };
    for (const auto& c : cases) {
        // The neutral extension leaves -f as the only thing that names the container. Each case
        // overwrites the file of the one before, hence the -y.
        const fs::path output = folder / "mixed.out";
        const ConvertReport report =
            engine.Convert(" encoder -i " + Q(surround) + " " + c.options + " -y " + Q(output));
        ASSERT_EQ(report.result, VXE_OK) << c.options << ": " << report.error;
        EXPECT_EQ(Probe(output.string(), "stream=channels", "a:0"), c.channels) << c.options;
    }
}

TEST_F(EngineApi, ProbeReportsContainerStreamsAndTags)
{
    // The streams are copied from the standard source and only tags are added, so the stream
    // values checked below are those of the source.
    const fs::path tagged = folder / "tagged.mp4";
    ASSERT_TRUE(GenerateMedia(tagged.string(), {"-i",        source,
                                                "-c",        "copy",
                                                "-metadata", "title=Ünïcode title",
                                                "-metadata", "artist=An Author",
                                                "-metadata", "album=Album",
                                                "-metadata", "date=2009",
                                                "-metadata", "track=7",
                                                "-metadata", "comment=A comment",
                                                "-metadata", "copyright=(c) me",
                                                "-metadata", "genre=Jazz"}));
    const ProbeResult probe = engine.Probe(tagged.string());
    ASSERT_EQ(probe.result, 0);
    EXPECT_STREQ(probe.record.formatName, Probe(tagged.string(), "format=format_name").c_str());
    EXPECT_EQ(probe.record.fileSize, int64_t(fs::file_size(tagged)));
    // The record's duration is in microseconds: 3,000,000 / 1e6 gives the 3 seconds of the source.
    EXPECT_NEAR(probe.record.duration / 1e6, 3.0, 0.05);
    EXPECT_GT(probe.record.bitRate, 0);
    EXPECT_STREQ(probe.record.title, "Ünïcode title");
    EXPECT_STREQ(probe.record.author, "An Author");
    EXPECT_STREQ(probe.record.album, "Album");
    EXPECT_STREQ(probe.record.comment, "A comment");
    EXPECT_STREQ(probe.record.copyright, "(c) me");
    // The genre has no field of its own name; it arrives in extraTag. The year below is taken from
    // the "date" tag.
    EXPECT_STREQ(probe.record.extraTag, "Jazz");
    EXPECT_EQ(probe.record.year, 2009);
    EXPECT_EQ(probe.record.track, 7);
    // Fatal, because the two references below index the table directly. They stay valid as long as
    // probe lives and its vector is not changed.
    ASSERT_EQ(probe.streams.size(), 2u);
    const STREAMINFO& video = probe.streams[0];
    const STREAMINFO& audio = probe.streams[1];
    EXPECT_EQ(video.type, VXE_STREAM_VIDEO);
    EXPECT_STREQ(video.codecName, "h264");
    EXPECT_EQ(video.video.frameRateNum, 25);
    EXPECT_EQ(video.video.frameRateDen, 1);
    EXPECT_EQ(video.video.width, 640);
    EXPECT_EQ(video.video.height, 480);
    EXPECT_GT(video.video.bitRate, 0);
    EXPECT_EQ(audio.type, VXE_STREAM_AUDIO);
    EXPECT_STREQ(audio.codecName, "aac");
    EXPECT_EQ(audio.audio.sampleRate, 48000);
    EXPECT_EQ(audio.audio.channels, 2);
    EXPECT_GT(audio.audio.bitRate, 0);

    // No tags: no year, no track.
    const ProbeResult plain = engine.Probe(source);
    // Absence is told in two ways: 0 for the year but -1 for the track, so one common test for
    // "not set" would misread one of them.
    EXPECT_EQ(plain.record.year, 0);
    EXPECT_EQ(plain.record.track, -1);

    // A track's name is not the file's title.
    const fs::path named = folder / "named_track.mkv";
    // The "s:a:0" specifier attaches both tags to the first audio stream instead of the file, so a
    // title taken from any stream would show up in the record's title.
    ASSERT_TRUE(
        GenerateMedia(named.string(), {"-i", source, "-c", "copy", "-metadata:s:a:0",
                                       "title=Surround FR", "-metadata:s:a:0", "language=fra"}));
    const ProbeResult tracks = engine.Probe(named.string());
    EXPECT_STREQ(tracks.record.title, "");
    // The languages of the streams, none where the file says "und".
    ASSERT_EQ(tracks.streams.size(), 2u);
    EXPECT_STREQ(tracks.streams[0].language, "");
    EXPECT_STREQ(tracks.streams[1].language, "fra");
}

// 204 names the container for people, by the file's extension where one demuxer reads
// several formats; the file itself is not opened.
TEST_F(EngineApi, FormatNameIsTheContainersLongName)
{
    // The extension counts only where it picks among the formats of the named demuxer. "clip.avi"
    // with the mov demuxer therefore falls back to that demuxer's own name, and "clip.mp4" with
    // the avi demuxer is still AVI. An unknown or empty demuxer name is invalid.
    const struct
    {
        const char* path;
        const char* formatName;
        int result;
        const char* longName;
    } cases[] = {
        {"/nowhere/clip.mp4", "mov,mp4,m4a,3gp,3g2,mj2", VXE_OK, "MP4 (MPEG-4 Part 14)"},
        {"/nowhere/clip.3gp", "mov,mp4,m4a,3gp,3g2,mj2", VXE_OK, "3GP (3GPP file format)"},
        {"/nowhere/clip.mov", "mov,mp4,m4a,3gp,3g2,mj2", VXE_OK, "QuickTime / MOV"},
        {"/nowhere/clip", "mov,mp4,m4a,3gp,3g2,mj2", VXE_OK, "QuickTime / MOV"},
        {"/nowhere/clip.avi", "mov,mp4,m4a,3gp,3g2,mj2", VXE_OK, "QuickTime / MOV"},
        {"/nowhere/clip.mkv", "matroska,webm", VXE_OK, "Matroska"},
        {"/nowhere/clip.flv", "flv", VXE_OK, "FLV (Flash Video)"},
        {"/nowhere/clip.mp4", "avi", VXE_OK, "AVI (Audio Video Interleaved)"},
        {"/nowhere/clip.mp4", "no-such-demuxer", VXE_E_INVALID, ""},
        {"/nowhere/clip.mp4", "", VXE_E_INVALID, ""},
    };
    for (const auto& c : cases) {
        // Value initialization clears longName, so the rows that fail can expect an empty string:
        // the engine must not leave a partial name there.
        FORMATNAMEREQUEST request{};
        request.formatName = c.formatName;
        EXPECT_EQ(engine.Call(VXE_MSG_FORMATNAME, intptr_t(c.path), intptr_t(&request)), c.result)
            << c.path << " " << c.formatName;
        EXPECT_STREQ(request.longName, c.longName) << c.path << " " << c.formatName;
    }
    EXPECT_EQ(engine.Call(VXE_MSG_FORMATNAME, intptr_t("clip.mp4"), 0), VXE_E_INVALID);
}

TEST_F(EngineApi, CapsTellAudioAndVideo)
{
    const fs::path audioOnly = folder / "tone.mp3";
    const fs::path videoOnly = folder / "picture.avi";
    ASSERT_TRUE(GenerateMedia(audioOnly.string(), {"-f", "lavfi", "-i", "sine=duration=1"}));
    ASSERT_TRUE(GenerateMedia(videoOnly.string(), {"-f", "lavfi", "-i", "testsrc=duration=1"}));
    // FLV announces its streams only with their first packets.
    const fs::path flvAudioOnly = folder / "tone.flv";
    const fs::path flvVideoOnly = folder / "picture.flv";
    ASSERT_TRUE(GenerateMedia(flvAudioOnly.string(),
                              {"-f", "lavfi", "-i", "sine=duration=1", "-c:a", "libmp3lame"}));
    ASSERT_TRUE(GenerateMedia(flvVideoOnly.string(),
                              {"-f", "lavfi", "-i", "testsrc=duration=1", "-c:v", "flv1"}));
    // Every kind of content appears with containers that declare their streams up front, and again
    // as FLV, where the engine has to read packets before it can answer.
    const struct
    {
        std::string path;
        int caps;
    } cases[] = {{source, VXE_CAPS_AUDIO | VXE_CAPS_VIDEO},
                 {audioOnly.string(), VXE_CAPS_AUDIO},
                 {videoOnly.string(), VXE_CAPS_VIDEO},
                 {flvAudioOnly.string(), VXE_CAPS_AUDIO},
                 {flvVideoOnly.string(), VXE_CAPS_VIDEO}};
    for (const auto& c : cases) {
        // -1 matches none of the expected values, so a call that reports success without writing
        // the result is caught.
        int caps = -1;
        EXPECT_EQ(engine.Caps(c.path, &caps), 0) << c.path;
        EXPECT_EQ(caps, c.caps) << c.path;
    }
}

TEST_F(EngineApi, ClipStartsAccuratelyAndReportsProgress)
{
    // The clip lies wholly inside the 3-second source, from 1.0 to 2.5 s, so its length of 1.5 s
    // comes from -t and not from the end of the file.
    const fs::path output = folder / "clip.flv";
    const ConvertReport report =
        engine.Convert(" encoder -i " + Q(source) +
                       " -ss 00:00:01.000 -t 00:00:01.500 -f flv -vcodec flv -r 25/1"
                       " -b 400000 -acodec libmp3lame -ac 2 -ar 22050 -ab 96000 -y " +
                       Q(output));
    ASSERT_EQ(report.result, 0) << report.error;
    EXPECT_NEAR(std::atof(Probe(output.string(), "format=duration").c_str()), 1.5, 0.1);

    // 101 first, 102 last; the total before any position; positions rise to the total.
    ASSERT_GE(report.codes.size(), 4u);
    EXPECT_EQ(report.codes.front(), VXE_PROGRESS_BEGIN);
    EXPECT_EQ(report.codes.back(), VXE_PROGRESS_END);
    // Progress is counted in milliseconds of the clip, not of the source: -t 00:00:01.500 gives
    // 1500, and the last position must reach exactly that.
    EXPECT_EQ(report.total, 1500);
    ASSERT_FALSE(report.positions.empty());
    // is_sorted accepts equal neighbours, so a position may be repeated but may never go back.
    EXPECT_TRUE(std::is_sorted(report.positions.begin(), report.positions.end()));
    EXPECT_EQ(report.positions.back(), 1500);
    EXPECT_EQ(report.status, "source.mp4");
    EXPECT_TRUE(report.error.empty());
    // The engine has to ask whether to cancel even when nobody does; a program's cancel button
    // depends on these polls.
    EXPECT_GT(report.cancelPolls, 0);
}

TEST_F(EngineApi, FrameGrabWritesThePictureAtTheTime)
{
    // The engine's grab at 1.2 s must show the frame ffmpeg decodes there (the source has a
    // key frame only at the start, so this needs decoding up to the time, not a key frame).
    const fs::path grab = folder / "frame.tmp";
    const fs::path reference = folder / "reference.png";
    // One second at one frame per second yields a single picture. The .tmp extension says nothing
    // about the format, so -f image2 is needed.
    const ConvertReport report =
        engine.Convert(" encoder -i " + Q(source) +
                       " -ss 00:00:01.200 -t 00:00:01.000 -f image2 -r 1/1 -y " + Q(grab));
    ASSERT_EQ(report.result, 0) << report.error;
    ASSERT_TRUE(GenerateMedia(reference.string(), {"-ss", "1.2", "-i", source, "-frames:v", "1"}));
    QImage ours(QString::fromStdString(grab.string()));
    QImage theirs(QString::fromStdString(reference.string()));
    ASSERT_FALSE(ours.isNull());
    ASSERT_EQ(ours.size(), QSize(640, 480));
    ASSERT_EQ(ours.size(), theirs.size());
    // Both pictures are brought to the same pixel format first, so that the comparison does not
    // depend on how each file stores its colours.
    ours = ours.convertToFormat(QImage::Format_RGB888);
    theirs = theirs.convertToFormat(QImage::Format_RGB888);
    double difference = 0;
    for (int y = 0; y < ours.height(); ++y) {
        for (int x = 0; x < ours.width(); ++x)
            difference += std::abs(qGray(ours.pixel(x, y)) - qGray(theirs.pixel(x, y)));
    }
    // This is the mean difference in grey level per pixel, on a scale of 0 to 255. Under 2 leaves
    // room for rounding in the colour conversion, while a frame from another time should differ by
    // more.
    EXPECT_LT(difference / (640 * 480), 2.0);
}

TEST_F(EngineApi, SizeLimitFitsTheWholeClip)
{
    // 2.5 Mbit/s asked for 3 s would be about 1 MB: the limit lowers the rate instead of
    // cutting the clip.
    const fs::path output = folder / "limited.mp4";
    // 300,000 bytes over 3 s come to 800 kbit/s for everything. With 64 kbit/s of sound, the
    // picture gets less than 736 kbit/s instead of the 2500 asked for.
    const int64_t limit = 300000;
    const ConvertReport report = engine.Convert(
        " encoder -i " + Q(source) + " -fs " + std::to_string(limit) +
        " -f mp4 -vcodec mpeg4 -s 640x480 -r 25/1 -b 2500000 -acodec libfaac -ac 2 -ar 44100"
        " -ab 64000 -y " +
        Q(output));
    ASSERT_EQ(report.result, 0) << report.error;
    // An empty cut text means the limit was held by the lowered rate alone, without the guard
    // ending the file early.
    EXPECT_EQ(report.cut, "");
    EXPECT_LE(int64_t(fs::file_size(output)), limit);
    // The lower bound catches a rate reduced far more than the limit requires.
    EXPECT_GT(int64_t(fs::file_size(output)), limit / 2);
    const double duration = std::atof(Probe(output.string(), "format=duration").c_str());
    EXPECT_NEAR(duration, 3.0, 0.1);
    EXPECT_EQ(engine.Probe(output.string()).result, 0);
}

TEST_F(EngineApi, SizeLimitTooSmallIsRefusedWithTheSmallestSize)
{
    // 128 kbit/s of audio alone over 3 s is 48 000 bytes.
    const fs::path output = folder / "tiny.mp4";
    const ConvertReport report = engine.Convert(
        " encoder -i " + Q(source) +
        " -fs 40000 -f mp4 -vcodec mpeg4 -acodec libfaac -ab 128000 -y " + Q(output));
    EXPECT_EQ(report.result, VXE_E_FAILED);
    EXPECT_NE(report.error.find("is too small"), std::string::npos) << report.error;
    EXPECT_NE(report.error.find("need at least "), std::string::npos) << report.error;
    // The refusal must not leave a file, not even an empty one, at the output path.
    EXPECT_FALSE(fs::exists(output));
}

TEST_F(EngineApi, SizeGuardCutIsReportedAsCut)
{
    // GIF keeps no bit rate: only the guard can hold the limit, and it says so.
    const fs::path output = folder / "cut.gif";
    const int64_t limit = 60000;
    const ConvertReport report =
        engine.Convert(" encoder -i " + Q(source) + " -fs " + std::to_string(limit) +
                       " -f gif -s 320x240 -r 10/1 -y " + Q(output));
    ASSERT_EQ(report.result, 0) << report.error;
    EXPECT_NE(report.cut.find("Cut at the size limit"), std::string::npos) << report.cut;
    EXPECT_LE(int64_t(fs::file_size(output)), limit);
    const double duration = std::atof(Probe(output.string(), "format=duration").c_str());
    // The source runs 3 s, so a clearly shorter result confirms that the reported cut really took
    // place.
    EXPECT_LT(duration, 2.9);
}

TEST_F(EngineApi, CropComesOffBeforeScaling)
{
    // Red picture with a 100-pixel blue band on the left and an 80-pixel one at the bottom.
    const fs::path banded = folder / "banded.mp4";
    // The red box is 540x400 at x=100, y=0 in a 640x480 frame. That leaves blue in columns 0 to 99
    // and rows 400 to 479, exactly what -cropleft 100 and -cropbottom 80 remove.
    ASSERT_TRUE(GenerateMedia(banded.string(), {"-f", "lavfi", "-i",
                                                // one text split over lines
                                                // NOLINTNEXTLINE(bugprone-suspicious-missing-comma)
                                                "color=c=blue:size=640x480:rate=25:duration=1,"
                                                "drawbox=x=100:y=0:w=540:h=400:color=red:t=fill",
                                                "-pix_fmt", "yuv420p"}));
    // The second case tells the order of the steps: the crop values count in source pixels, and
    // taking 100 columns off a picture already scaled to 320 would not leave 320x240.
    const struct
    {
        std::string size; // "" keeps the cropped size
        QSize expected;
    } cases[] = {{"", QSize(540, 400)}, {" -s 320x240", QSize(320, 240)}};
    for (const auto& c : cases) {
        const fs::path output = folder / "cropped.avi";
        const fs::path grab = folder / "cropped.tmp";
        ConvertReport report = engine.Convert(" encoder -i " + Q(banded) +
                                              " -cropleft 100 -cropbottom 80 -f avi -vcodec mpeg4" +
                                              c.size + " -r 25/1 -b 2000000 -y " + Q(output));
        ASSERT_EQ(report.result, 0) << report.error;
        report = engine.Convert(" encoder -i " + Q(output) +
                                " -t 00:00:01.000 -f image2 -r 1/1 -y " + Q(grab));
        ASSERT_EQ(report.result, 0) << report.error;
        QSize size;
        // The mean shows leftovers of the band: uncropped, blue would cover 91,200 of 307,200
        // pixels, about 30 percent, which puts the mean near 76 for blue and 179 for red, and both
        // limits below would fail.
        const QColor color = MeanColor(grab, &size);
        EXPECT_EQ(size, c.expected);
        EXPECT_GT(color.red(), 200) << c.size; // no blue band left
        EXPECT_LT(color.blue(), 40) << c.size;
    }
}

TEST_F(EngineApi, ReplacementAudioWithOffset)
{
    const fs::path picture = folder / "silent.avi";
    const fs::path tone = folder / "tone.wav";
    ASSERT_TRUE(
        GenerateMedia(picture.string(), {"-f", "lavfi", "-i", "testsrc=duration=3:rate=25"}));
    ASSERT_TRUE(GenerateMedia(
        tone.string(), {"-f", "lavfi", "-i", "sine=frequency=1000:sample_rate=22050:duration=5"}));
    const fs::path output = folder / "dubbed.mp4";
    // -itsoffset applies to the input that follows it, so only the tone is delayed. The maps take
    // the picture from the first input and the sound from the second. The tone would run until 6
    // s; -t ends the output at 3 s.
    const ConvertReport report = engine.Convert(
        " encoder -i " + Q(picture) + " -itsoffset 00:00:01.000 -i " + Q(tone) +
        " -map 0:0 -map 1:0 -t 00:00:03.000 -f mp4 -vcodec mpeg4 -r 25/1 -acodec libfaac -y " +
        Q(output));
    ASSERT_EQ(report.result, 0) << report.error;
    // Neither -ar nor -ac is given, so the output has to keep the rate and the single channel of
    // the replacement track.
    EXPECT_EQ(Probe(output.string(), "stream=sample_rate", "a:0"), "22050");
    EXPECT_EQ(Probe(output.string(), "stream=channels", "a:0"), "1");
    EXPECT_NEAR(std::atof(Probe(output.string(), "format=duration").c_str()), 3.0, 0.2);
    // The first window ends at 0.9 s and the second covers 1.2 to 2.7 s. The gap around the onset
    // at 1.0 s keeps the encoder's smearing of the edge out of both.
    EXPECT_LT(MaxVolume(output, 0.0, 0.9), -50.0); // the offset is silence
    EXPECT_GT(MaxVolume(output, 1.2, 1.5), -20.0); // then the replacement track
}

TEST_F(EngineApi, MetadataBecomesContainerTags)
{
    // Without proper quoting the inner quotes would end the argument and "-y" would be read as an
    // option. The backslash in the comment below tests the other character that quoting has to
    // protect.
    const std::string title = "Title with \"quotes\" -y and blanks";
    const fs::path output = folder / "tagged.mp4";
    const ConvertReport report =
        engine.Convert(" encoder -i " + Q(source) + " -title " + QuoteArgument(title) +
                       " -author " + QuoteArgument("Zoë Author") + " -copyright " +
                       QuoteArgument("(c) 2009") + " -comment " + QuoteArgument("back\\slash") +
                       " -album Album -year 2009 -track 4 -f mp4 -vcodec mpeg4"
                       " -acodec libfaac -y " +
                       Q(output));
    ASSERT_EQ(report.result, 0) << report.error;
    const ProbeResult probe = engine.Probe(output.string());
    EXPECT_EQ(probe.record.title, title);
    EXPECT_STREQ(probe.record.author, "Zoë Author");
    EXPECT_STREQ(probe.record.copyright, "(c) 2009");
    EXPECT_STREQ(probe.record.comment, "back\\slash");
    EXPECT_STREQ(probe.record.album, "Album");
    EXPECT_EQ(probe.record.year, 2009);
    EXPECT_EQ(probe.record.track, 4);
    EXPECT_EQ(Probe(output.string(), "format_tags=title"), title);
    EXPECT_EQ(Probe(output.string(), "format_tags=artist"), "Zoë Author");
}

TEST_F(EngineApi, HostileFileNamesStayOnePath)
{
    // If the quotes in this name were not escaped, the command line would split into several
    // arguments with a -y among them. The output name puts a backslash directly before a quote,
    // where escaping only one of the two goes wrong.
    const fs::path input = folder / "a\" -y \"b.flv";
    const fs::path output = folder / "out \\\" c.flv";
    fs::copy_file(StandardSource("flv"), input);
    const ConvertReport report =
        engine.Convert(" encoder -i " + Q(input) + " -t 00:00:00.500 -f flv -y " + Q(output));
    ASSERT_EQ(report.result, 0) << report.error;
    EXPECT_TRUE(fs::exists(output));
    EXPECT_EQ(report.status, input.filename().string());
}

TEST_F(EngineApi, OverwriteOnlyWithY)
{
    const fs::path output = folder / "existing.flv";
    WriteFile(output, "earlier file");
    const std::string command = " encoder -i " + Q(source) + " -t 00:00:00.500 -f flv";
    ConvertReport report = engine.Convert(command + " " + Q(output));
    EXPECT_NE(report.result, 0);
    EXPECT_NE(report.error.find("already exists"), std::string::npos) << report.error;
    EXPECT_EQ(ReadFile(output), "earlier file");
    // The exact listing also rules out a temporary file left next to the target.
    EXPECT_EQ(FolderContents(folder), std::vector<std::string>{"existing.flv"});

    report = engine.Convert(command + " -y " + Q(output));
    ASSERT_EQ(report.result, 0) << report.error;
    EXPECT_EQ(Probe(output.string(), "format=format_name"), "flv");
}

TEST_F(EngineApi, CancelLeavesNoFileAndKeepsTheEarlierOne)
{
    const fs::path longSource = folder / "long.avi";
    // Thirty seconds of source, scaled up and encoded with H.264, leave plenty of work after the
    // first second, so the cancel arrives in the middle of the conversion.
    ASSERT_TRUE(GenerateMedia(longSource.string(),
                              {"-f", "lavfi", "-i", "testsrc=size=640x480:rate=25:duration=30",
                               "-c:v", "mpeg4", "-q:v", "5"}));
    const fs::path output = folder / "target.mp4";
    WriteFile(output, "earlier file");

    // Cancelled once a second of the 30 is converted: the engine stops at that poll, not
    // at the end of the file.
    const ConvertReport report =
        engine.Convert(" encoder -i " + Q(longSource) +
                           " -f mp4 -vcodec libx264 -s 1280x720 -r 25/1 -b 2000000 -y " + Q(output),
                       [](const ConvertReport& sofar) {
                           // The emptiness test must come first: the condition is also asked
                           // before any position exists, when back() would be undefined. Positions
                           // are in milliseconds.
                           return !sofar.positions.empty() && sofar.positions.back() >= 1000;
                       });
    EXPECT_EQ(report.result, VXE_E_CANCELLED);
    // The end code closes a cancelled conversion as well, so a program can rely on it to finish
    // its progress display.
    EXPECT_EQ(report.codes.back(), VXE_PROGRESS_END);
    EXPECT_EQ(ReadFile(output), "earlier file");
    EXPECT_EQ(FolderContents(folder), (std::vector<std::string>{"long.avi", "target.mp4"}));
    // Proves that the stop was answered after some progress; the comparison below would otherwise
    // hold trivially with zero on both sides.
    ASSERT_GT(report.cancelAnswered, 0);
    // nothing converted after the poll that was told to stop
    EXPECT_EQ(int(report.positions.size()), report.cancelAnswered);
    EXPECT_LT(report.positions.back(), report.total / 2);
}

// The video is filtered and encoded on a thread of its own unless one codec thread is
// asked for; both ways give the same frames and sound, whole or clipped.
TEST_F(EngineApi, EncodingThreadGivesTheSameFrames)
{
    for (const std::string clip : {"", " -ss 00:00:00.500 -t 00:00:02.000"}) {
        // The arrays are indexed by the -threads value itself: entry 0 is the run with the
        // separate encoding thread, entry 1 the run without it.
        std::string frames[2];
        double soundSeconds[2] = {};
        for (int threads = 0; threads < 2; ++threads) {
            SCOPED_TRACE(clip + " -threads " + std::to_string(threads));
            const fs::path output = folder / ("threads" + std::to_string(threads) + ".mp4");
            const ConvertReport report = engine.Convert(
                " encoder -i " + Q(source) + clip +
                " -f mp4 -vcodec libx264 -r 25/1 -b 800000 -acodec aac -ab 128000 -threads " +
                std::to_string(threads) + " -y " + Q(output));
            ASSERT_EQ(report.result, 0) << report.error;
            ASSERT_FALSE(report.positions.empty());
            EXPECT_EQ(report.positions.back(), report.total);
            frames[threads] = Probe(output.string(), "stream=nb_frames", "v:0");
            soundSeconds[threads] =
                std::atof(Probe(output.string(), "stream=duration", "a:0").c_str());
        }
        SCOPED_TRACE(clip);
        EXPECT_EQ(frames[0], frames[1]);
        // Both durations are parsed from the same kind of printed text, so equal sound gives equal
        // numbers and no tolerance is needed.
        EXPECT_DOUBLE_EQ(soundSeconds[0], soundSeconds[1]);
        // 3 s at 25 frames per second make 75 frames. The clipped run is only compared between the
        // two modes.
        if (clip.empty()) {
            EXPECT_EQ(frames[0], "75");
        }
    }
}

TEST_F(EngineApi, BadInputsFailWithAnErrorText)
{
    const fs::path empty = folder / "empty.flv";
    const fs::path text = folder / "notes.txt";
    const fs::path random = folder / "random.flv";
    const fs::path truncated = folder / "truncated.mp4";
    WriteFile(empty, "");
    WriteFile(text, "Just some notes.\nNothing to see here.\n");
    std::string bytes(200000, '\0');
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 generator(7);
    for (char& c : bytes)
        c = char(generator());
    WriteFile(random, bytes);
    const std::string whole = ReadFile(source);
    // An MP4 whose index stands at the end of the file loses it with the second half, and without
    // it the streams cannot be described.
    WriteFile(truncated, whole.substr(0, whole.size() / 2));
    // The outputs go to a folder apart from the bad inputs, so that the check for emptiness sees
    // only what the engine leaves.
    const fs::path outputs = MakeTempFolder("bad_outputs");

    for (const fs::path& input : {folder / "missing.flv", empty, text, random, truncated}) {
        int caps = 0;
        EXPECT_NE(engine.Caps(input.string(), &caps), 0) << input;
        EXPECT_NE(engine.Probe(input.string()).result, 0) << input;
        const ConvertReport report =
            engine.Convert(" encoder -i " + Q(input) + " -f flv -y " + Q(outputs / "out.flv"));
        EXPECT_NE(report.result, 0) << input;
        // The text has to name the file at fault, which a user needs when several files are
        // converted in a row.
        EXPECT_NE(report.error.find(input.filename().string()), std::string::npos) << report.error;
    }
    EXPECT_TRUE(fs::is_empty(outputs));

    // Absurd values, and a folder nobody may write into (root may write almost anywhere,
    // but not into /proc).
    const fs::path locked = MakeTempFolder("locked");
    // Read and execute without write: the folder can be entered but no file can be created in it.
    // Root is not held by these bits, hence the other folder for that case.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    const fs::path unwritable = geteuid() == 0 ? fs::path("/proc") : locked;
    const std::string in = " encoder -i " + Q(source);
    // The crop row asks for 400 + 400 = 800 columns off a 640-pixel picture. The last row names
    // folders that do not exist; creating them would also break the check that the output folder
    // stays empty.
    for (const std::string& command :
         {in + " -s 99999x99999 -y " + Q(outputs / "a.flv"),
          in + " -r 1000000/1 -y " + Q(outputs / "a.flv"),
          in + " -f flv -acodec libmp3lame -ar 8000 -y " + Q(outputs / "a.flv"), // not in FLV
          in + " -f nosuchformat -y " + Q(outputs / "a.flv"),
          in + " -cropleft 400 -cropright 400 -y " + Q(outputs / "a.flv"),
          in + " -f flv -y " + Q(unwritable / "a.flv"),
          in + " -f flv -y " + Q(outputs / "no" / "such" / "folder.flv")}) {
        const ConvertReport report = engine.Convert(command);
        EXPECT_NE(report.result, 0) << command;
        EXPECT_FALSE(report.error.empty()) << command;
    }
    EXPECT_TRUE(fs::is_empty(outputs));
    // Write permission is given back so that the folder can be removed later.
    fs::permissions(locked, fs::perms::owner_all);
}

TEST_F(EngineApi, FullDiskFailsAndCleansUp)
{
    // A file-size limit in a child process makes every write past 64 KB fail, as a full
    // disk does.
    const fs::path output = folder / "full.avi";
    const std::string command =
        " encoder -i " + Q(source) + " -f avi -vcodec mpeg4 -b 4000000 -y " + Q(output);
    // A lowered hard limit cannot be raised again by an ordinary process, so the limit is set in a
    // child and leaves the other tests alone.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Going past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
        // the write fail with an error that the engine can handle, so this must come before the
        // conversion.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit = {65536, 65536};
        setrlimit(RLIMIT_FSIZE, &limit);
        EngineClient inChild;
        const ConvertReport report = inChild.Convert(command);
        // The child's assertions would not reach the parent's report, so the outcome travels as
        // the exit status: 0 only if the conversion failed and said why.
        _exit(report.result != 0 && !report.error.empty() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A crash of the child counts as a failure too, since WIFEXITED is false for a process ended
    // by a signal.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(fs::is_empty(folder)) << FolderContents(folder).size();
}

} // namespace
} // namespace morvane::test
