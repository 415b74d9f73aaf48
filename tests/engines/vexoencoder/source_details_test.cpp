// What a conversion keeps of its input besides pictures and sound, wherever the output's
// container can hold it: chapters (clipped to the clip and moved to its start), the
// recording's date (moved by the clip's start), place and camera, each kept stream's
// language, title and default and forced marks, text subtitles (as WebVTT in WebM) and DVD
// subtitles copied as they are into MKV. The sources are generated; the outputs are read
// with ffprobe.
#include "engine_client.h"
#include "process.h"
#include "source_details.h"
#include "test_env.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace morvane::test {
namespace {

namespace fs = std::filesystem;

// Both generated sources carry this date. The conversion tests compare its first 19 characters, up
// to the seconds, while the ShiftedTime test compares the whole string with its six-digit
// fraction.
constexpr const char* kCreated = "2024-05-01T10:00:00.000000Z";
// Latitude, longitude and a closing slash, without a height. The phone source spells out a longer
// place of its own.
constexpr const char* kPlace = "+48.8584+002.2945/";

// A Matroska file with one DVD subtitle track: a white box from 0.5 s to 2.5 s (the ffmpeg
// program cannot turn text into pictures, so the encoder is driven here).
bool WriteDvdTrack(const fs::path& target)
{
    // If FFmpeg was built without this encoder, the context stays null and ok starts out false.
    // The later steps are chained on ok or stream, so the function then runs straight down to the
    // clean-up and returns false.
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_DVD_SUBTITLE);
    AVCodecContext* encoder = codec ? avcodec_alloc_context3(codec) : nullptr;
    AVFormatContext* output = nullptr;
    bool ok = encoder &&
              avformat_alloc_output_context2(&output, nullptr, "matroska", target.c_str()) >= 0;
    AVStream* stream = ok ? avformat_new_stream(output, nullptr) : nullptr;
    // Size and time base have to be set before avcodec_open2. The parameters are copied to the
    // stream only after it, so that header data the encoder makes while opening reaches the file
    // too.
    if (stream) {
        encoder->width = 320;
        encoder->height = 240;
        encoder->time_base = {1, 1000};
        ok = avcodec_open2(encoder, codec, nullptr) >= 0 &&
             avcodec_parameters_from_context(stream->codecpar, encoder) >= 0;
        // Ticks are milliseconds, which is also what the Matroska muxer uses for such a track, so
        // the packet times below are written without rescaling.
        stream->time_base = {1, 1000};
    }
    // The header goes out through output->pb, so the file must be open first.
    ok = ok && stream && avio_open(&output->pb, target.c_str(), AVIO_FLAG_WRITE) >= 0 &&
         avformat_write_header(output, nullptr) >= 0;
    // One byte per pixel, each an index into the palette. Index 1 is 0xffffffff, opaque white in
    // alpha-red-green-blue order, and index 0 is fully transparent.
    std::vector<uint8_t> bitmap(40 * 20, 1);
    uint32_t palette[4] = {0x00000000, 0xffffffff, 0xff000000, 0xff808080};
    AVSubtitleRect rect = {};
    rect.type = SUBTITLE_BITMAP;
    // The box is centred across the 320-pixel picture (140 + 40 / 2 = 160) and ends at row 220 of
    // 240, so it lies wholly inside the frame.
    rect.x = 140;
    rect.y = 200;
    rect.w = 40;
    rect.h = 20;
    rect.nb_colors = 4;
    // The rect only borrows the bitmap and the palette, which are locals. They must outlive the
    // encode call, and avsubtitle_free must not be used on this subtitle.
    rect.data[0] = bitmap.data();
    rect.linesize[0] = rect.w;
    rect.data[1] = reinterpret_cast<uint8_t*>(palette);
    rect.linesize[1] = 4 * 4;
    AVSubtitleRect* rects[] = {&rect};
    AVSubtitle subtitle = {};
    subtitle.num_rects = 1;
    subtitle.rects = rects;
    // Milliseconds counted from the packet's time; the start offset stays 0 from the initialiser.
    // The same 2000 is set as the packet's duration below.
    subtitle.end_display_time = 2000;
    std::vector<uint8_t> data(1 << 16);
    // A failure earlier on gives -1 here, and an encoder error is negative as well, so the single
    // test for size > 0 below covers both.
    const int size =
        ok ? avcodec_encode_subtitle(encoder, data.data(), int(data.size()), &subtitle) : -1;
    AVPacket* packet = av_packet_alloc();
    // av_new_packet gives the packet a buffer it owns, with the padding FFmpeg expects, so the
    // encoded bytes are copied in instead of pointing the packet at the vector.
    ok = ok && size > 0 && packet && av_new_packet(packet, size) >= 0;
    if (ok) {
        std::memcpy(packet->data, data.data(), size_t(size));
        // From 500 ms for 2000 ms, so until 2500 ms. A clip that starts at 1 s therefore begins
        // while the box is on screen.
        packet->pts = packet->dts = 500;
        packet->duration = 2000;
        packet->stream_index = stream->index;
        ok = av_interleaved_write_frame(output, packet) >= 0 && av_write_trailer(output) >= 0;
    }
    // Both calls accept a null pointer, so this clean-up serves the paths that failed as well as
    // the one that succeeded.
    av_packet_free(&packet);
    avcodec_free_context(&encoder);
    // Freeing the format context does not close its file, so the file is closed first.
    if (output) {
        avio_closep(&output->pb);
        avformat_free_context(output);
    }
    return ok;
}

// "start,end,title" of each chapter, one a line.
std::string Chapters(const fs::path& path)
{
    // With p=0 ffprobe leaves out the section name at the start of each line. A file without
    // chapters gives an empty string, which is what the AVI case expects.
    return RunProgram({"ffprobe", "-v", "error", "-show_entries",
                       "chapter=start_time,end_time:chapter_tags=title", "-of", "csv=p=0",
                       path.string()})
        .output;
}

// A tag of the container, whatever letter case the container keeps its names in.
std::string FormatTag(const fs::path& path, const std::string& key)
{
    // Each tag is printed on its own line as TAG:name=value.
    const std::string tags = RunProgram({"ffprobe", "-v", "error", "-show_entries", "format_tags",
                                         "-of", "default=noprint_wrappers=1", path.string()})
                                 .output;
    // The equals sign is part of the text compared, so "location" does not match a longer name
    // such as "location-eng".
    std::string lowerKey = "tag:" + key + "=";
    for (char& c : lowerKey)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    std::istringstream lines(tags);
    for (std::string line; std::getline(lines, line);) {
        // Only the start of the line is lowered for comparing, and the value is returned from the
        // untouched line. For creation_time the first 18 characters, "tag:creation_time=", are
        // compared. A shorter line is simply taken whole.
        std::string lower = line.substr(0, lowerKey.size());
        for (char& c : lower)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        if (lower == lowerKey)
            return line.substr(lowerKey.size());
    }
    // A missing tag and an empty one look the same to the caller.
    return {};
}

// The sources are made once and shared by the tests of this suite, which only read them. Outputs
// go into the same folder, so a new test needs output names that do not collide with the sources
// or with other outputs.
class SourceDetailsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_folder = new fs::path(MakeTempFolder("source_details"));
        const fs::path folder = *s_folder;
        // The unnamed stream is closed at the end of the statement, so the file is complete before
        // ffmpeg opens it.
        std::ofstream(folder / "subs.srt") << "1\n00:00:01,000 --> 00:00:02,000\nHELLO\n\n";
        // Times are in milliseconds. A clip from 1 s to 5 s cuts into the first and last chapters
        // and leaves the middle one whole: Opening shrinks to 1-2 s and lands at 0-1 s, End
        // shrinks to 4-5 s and lands at 3-4 s.
        std::ofstream(folder / "chapters.txt")
            << ";FFMETADATA1\n"
            << "[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=2000\ntitle=Opening\n"
            << "[CHAPTER]\nTIMEBASE=1/1000\nSTART=2000\nEND=4000\ntitle=Middle\n"
            << "[CHAPTER]\nTIMEBASE=1/1000\nSTART=4000\nEND=6000\ntitle=End\n";
        // This has to come before source.mkv is generated, which takes the file as input 4 and
        // copies its track.
        ASSERT_TRUE(WriteDvdTrack(folder / "dvd.mkv"));
        // 6 s: English sound (default) and French, a text and a DVD subtitle track (forced).
        ASSERT_TRUE(GenerateMedia((folder / "source.mkv").string(),
                                  {"-f",
                                   "lavfi",
                                   "-i",
                                   "testsrc=size=320x240:rate=10:duration=6",
                                   "-f",
                                   "lavfi",
                                   "-i",
                                   "sine=frequency=440:sample_rate=48000:duration=6",
                                   "-f",
                                   "lavfi",
                                   "-i",
                                   "sine=frequency=660:sample_rate=48000:duration=6",
                                   "-i",
                                   (folder / "subs.srt").string(),
                                   "-i",
                                   (folder / "dvd.mkv").string(),
                                   "-i",
                                   (folder / "chapters.txt").string(),
                                   "-map",
                                   "0",
                                   "-map",
                                   "1",
                                   "-map",
                                   "2",
                                   "-map",
                                   "3",
                                   "-map",
                                   "4",
                                   "-map_chapters",
                                   "5",
                                   "-c:v",
                                   "libx264",
                                   "-preset",
                                   "ultrafast",
                                   "-c:a",
                                   "aac",
                                   "-c:s:0",
                                   "srt",
                                   "-c:s:1",
                                   "copy",
                                   "-metadata",
                                   "title=Holiday",
                                   "-metadata",
                                   std::string("creation_time=") + kCreated,
                                   "-metadata",
                                   std::string("location=") + kPlace,
                                   "-metadata:s:a:0",
                                   "language=eng",
                                   "-metadata:s:a:0",
                                   "title=English",
                                   "-metadata:s:a:1",
                                   "language=fra",
                                   "-metadata:s:a:1",
                                   "title=French",
                                   "-metadata:s:s:1",
                                   "language=fra",
                                   "-disposition:a:0",
                                   "default",
                                   "-disposition:a:1",
                                   "0",
                                   "-disposition:s:0",
                                   "0",
                                   "-disposition:s:1",
                                   "forced"}));
        // A phone's MP4: its place, make and model as QuickTime keys.
        ASSERT_TRUE(
            GenerateMedia((folder / "phone.mp4").string(),
                          {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=10:duration=2", "-c:v",
                           "libx264", "-preset", "ultrafast", "-movflags", "use_metadata_tags",
                           "-metadata", std::string("creation_time=") + kCreated, "-metadata",
                           "com.apple.quicktime.location.ISO6709=+48.8584+002.2945+035.000/",
                           "-metadata", "com.apple.quicktime.make=Apple", "-metadata",
                           "com.apple.quicktime.model=iPhone 12"}));
    }
    static void TearDownTestSuite()
    {
        fs::remove_all(*s_folder);
        delete s_folder;
    }

    fs::path In(const std::string& name) const { return *s_folder / name; }

    // The options are inserted as they stand between input and output, so they must already be in
    // command-line form.
    ConvertReport Convert(const fs::path& input, const std::string& options, const fs::path& output)
    {
        return m_engine.Convert(" encoder -i " + Q(input) + " " + options + " -y " + Q(output));
    }

    // GoogleTest builds a new fixture for each test, so tests do not share a client, but the cases
    // looped over inside one test do.
    EngineClient m_engine;
    static fs::path* s_folder;
};

fs::path* SourceDetailsTest::s_folder = nullptr;

// Converts the same four seconds into four containers and holds each output to its row. AVI is the
// counter-example, where the details must be absent.
TEST_F(SourceDetailsTest, ClipKeepsWhatTheContainerHolds)
{
    struct Case
    {
        const char* name;
        const char* options;
        const char* extension;
        // False means the output must not carry the detail, not that it goes unchecked.
        bool chapters, created, place;
        const char* subtitles; // codec names of the subtitle tracks, in order
    };
    // The leading space matters, because this is appended directly to each case's options.
    const std::string clip = " -ss 1 -t 4";
    const Case cases[] = {
        {"MKV", "-f matroska -vcodec mpeg4 -acodec libopus", "mkv", true, true, true,
         "subrip,dvd_subtitle"},
        {"MP4", "-f mp4 -vcodec mpeg4 -acodec libfaac", "mp4", true, true, true, "mov_text"},
        {"WebM", "-f webm -vcodec libvpx-vp9 -b 200000 -acodec libopus", "webm", true, true, true,
         "webvtt"},
        {"AVI", "-f avi -vcodec mpeg4 -acodec libmp3lame", "avi", false, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path out = In(std::string("kept.") + c.extension);
        const ConvertReport report = Convert(In("source.mkv"), c.options + clip, out);
        ASSERT_EQ(report.result, 0) << report.error;

        // The clip is input 1 s to 5 s: the chapters cut to it and moved to its start.
        EXPECT_EQ(Chapters(out), c.chapters ? "0.000000,1.000000,Opening\n"
                                              "1.000000,3.000000,Middle\n"
                                              "3.000000,4.000000,End\n"
                                            : "");
        // The clip starts 1 s in, so 10:00:00 becomes 10:00:01. Cutting at 19 characters leaves
        // the fraction out of the comparison, and an absent tag stays empty.
        const std::string created = FormatTag(out, "creation_time");
        EXPECT_EQ(created.substr(0, 19), c.created ? "2024-05-01T10:00:01" : "");
        EXPECT_EQ(FormatTag(out, "location").rfind("+48.8584+002.2945", 0) == 0, c.place)
            << FormatTag(out, "location");

        // The sound kept is the default English track, marked as it was (AVI has no
        // stream languages, MP4 no stream titles).
        const std::string extension = c.extension;
        if (extension != "avi") {
            EXPECT_EQ(FfprobeValue(out.string(), "stream_tags=language", "a:0"), "eng");
            EXPECT_EQ(FfprobeValue(out.string(), "stream_disposition=default", "a:0"), "1");
        }
        if (extension != "avi" && extension != "mp4") {
            EXPECT_EQ(FfprobeValue(out.string(), "stream_tags=title", "a:0"), "English");
        }
        // Empty answers are skipped and a comma is added only between two names, so one text track
        // gives "mov_text" with nothing after it. A DVD track turning up in the MP4 or WebM would
        // change the string and fail.
        std::string subtitles;
        for (const std::string& line : {FfprobeValue(out.string(), "stream=codec_name", "s:0"),
                                        FfprobeValue(out.string(), "stream=codec_name", "s:1")})
            subtitles += line.empty() ? "" : (subtitles.empty() ? "" : ",") + line;
        EXPECT_EQ(subtitles, c.subtitles);
        if (std::string(c.name) == "MKV") {
            // The DVD track is copied with its language and forced mark, not drawn in.
            EXPECT_EQ(FfprobeValue(out.string(), "stream_tags=language", "s:1"), "fra");
            EXPECT_EQ(FfprobeValue(out.string(), "stream_disposition=forced", "s:1"), "1");
            // Matroska takes a missing default flag as set, so the text track's cleared mark
            // survives only if it is written out.
            EXPECT_EQ(FfprobeValue(out.string(), "stream_disposition=default", "s:0"), "0");
            EXPECT_EQ(
                RunProgram({"ffprobe", "-v", "error", "-select_streams", "s:1", "-show_entries",
                            "packet=pts_time", "-of", "csv=p=0", out.string()})
                    .output.substr(0, 3),
                "0.0"); // shown from 0.5 s of the input: under way at the clip's start
        }
    }
}

// The whole file is converted here, with no start offset, so the date must come through unshifted.
TEST_F(SourceDetailsTest, PhonesPlaceAndCameraGoWhereTheyFit)
{
    struct Case
    {
        const char* name;
        const char* options;
        const char* extension;
        bool kept;
    };
    const Case cases[] = {
        {"MKV", "-f matroska -vcodec mpeg4", "mkv", true},
        {"MP4", "-f mp4 -vcodec mpeg4", "mp4", true},
        {"AVI", "-f avi -vcodec mpeg4", "avi", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path out = In(std::string("phone-out.") + c.extension);
        const ConvertReport report = Convert(In("phone.mp4"), c.options, out);
        ASSERT_EQ(report.result, 0) << report.error;
        // These values must match in full, including the height and closing slash of the place,
        // whereas the clip test compares only the start of its place.
        EXPECT_EQ(FormatTag(out, "com.apple.quicktime.make"), c.kept ? "Apple" : "");
        EXPECT_EQ(FormatTag(out, "com.apple.quicktime.model"), c.kept ? "iPhone 12" : "");
        EXPECT_EQ(FormatTag(out, "com.apple.quicktime.location.ISO6709"),
                  c.kept ? "+48.8584+002.2945+035.000/" : "");
        EXPECT_EQ(FormatTag(out, "creation_time").substr(0, 19),
                  c.kept ? "2024-05-01T10:00:00" : "");
    }
}

// Calls the function directly, so it needs neither the fixture nor its media.
TEST(SourceDetails, ShiftsTheRecordingTime)
{
    // The shift is in microseconds: 1500000 is 1.5 s, which also shows in the fraction.
    EXPECT_EQ(vexo::ShiftedTime(kCreated, 1500000), "2024-05-01T10:00:01.500000Z");
    // Two seconds past 23:59:59 on the last day of December must carry through to the year.
    EXPECT_EQ(vexo::ShiftedTime("2024-12-31T23:59:59.000000Z", 2000000),
              "2025-01-01T00:00:01.000000Z");
    // Text that is not a time gives an empty string, even with a shift of 0, and is not handed
    // back unchanged.
    EXPECT_EQ(vexo::ShiftedTime("not a time", 0), "");
    EXPECT_EQ(vexo::ShiftedTime("", 0), "");
}

} // namespace
} // namespace morvane::test
