// Picture subtitle tracks (DVD, PGS) drawn into the picture: the track's bitmaps, placed on its
// own canvas, are scaled to the output picture and shown for their display time only.
// The tracks are written here, with the DVD subtitle encoder and as PGS bytes (the ffmpeg
// program cannot turn text into pictures); the outputs are read back with ffmpeg.
#include "engine_client.h"
#include "process.h"
#include "test_env.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace morvane::test {
namespace {

namespace fs = std::filesystem;

struct Box
{
    int x, y, w, h;
};

// One event of a DVD subtitle track: a white box on the track's canvas.
struct DvdEvent
{
    Box box;
    int startMs;
    int lengthMs;
};

// The encoded event, or an empty packet when the encoder refused it.
std::vector<uint8_t> EncodeDvdEvent(AVCodecContext* encoder, const DvdEvent& event)
{
    std::vector<uint8_t> bitmap(size_t(event.box.w) * size_t(event.box.h), 1);
    uint32_t palette[4] = {0x00000000, 0xffffffff, 0xff000000, 0xff808080};
    AVSubtitleRect rect = {};
    rect.type = SUBTITLE_BITMAP;
    rect.x = event.box.x;
    rect.y = event.box.y;
    rect.w = event.box.w;
    rect.h = event.box.h;
    rect.nb_colors = 4;
    rect.data[0] = bitmap.data();
    rect.linesize[0] = event.box.w;
    rect.data[1] = reinterpret_cast<uint8_t*>(palette);
    rect.linesize[1] = 4 * 4;
    AVSubtitleRect* rects[] = {&rect};
    AVSubtitle subtitle = {};
    subtitle.num_rects = 1;
    subtitle.rects = rects;
    subtitle.end_display_time = uint32_t(event.lengthMs);
    subtitle.pts = int64_t(event.startMs) * 1000;
    std::vector<uint8_t> packet(1 << 20);
    const int size = avcodec_encode_subtitle(encoder, packet.data(), int(packet.size()), &subtitle);
    packet.resize(size > 0 ? size_t(size) : 0);
    return packet;
}

// Copies the video of `source` into a Matroska file with a DVD subtitle track on a canvas
// of canvasWidth x canvasHeight.
bool WriteWithDvdSubtitles(const fs::path& source, const fs::path& target, int canvasWidth,
                           int canvasHeight, const std::vector<DvdEvent>& events)
{
    AVFormatContext* input = nullptr;
    if (avformat_open_input(&input, source.c_str(), nullptr, nullptr) < 0)
        return false;
    bool ok = avformat_find_stream_info(input, nullptr) >= 0 && input->nb_streams == 1;
    AVFormatContext* output = nullptr;
    ok = ok && avformat_alloc_output_context2(&output, nullptr, "matroska", target.c_str()) >= 0;
    AVStream* video = ok ? avformat_new_stream(output, nullptr) : nullptr;
    ok = video && avcodec_parameters_copy(video->codecpar, input->streams[0]->codecpar) >= 0;
    if (ok) {
        video->codecpar->codec_tag = 0;
        video->time_base = input->streams[0]->time_base;
    }
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_DVD_SUBTITLE);
    AVCodecContext* encoder = codec ? avcodec_alloc_context3(codec) : nullptr;
    AVStream* subtitles = ok && encoder ? avformat_new_stream(output, nullptr) : nullptr;
    if (subtitles) {
        encoder->width = canvasWidth;
        encoder->height = canvasHeight;
        encoder->time_base = {1, 1000};
        ok = avcodec_open2(encoder, codec, nullptr) >= 0 &&
             avcodec_parameters_from_context(subtitles->codecpar, encoder) >= 0;
        subtitles->time_base = {1, 1000};
    }
    ok = ok && subtitles && avio_open(&output->pb, target.c_str(), AVIO_FLAG_WRITE) >= 0 &&
         avformat_write_header(output, nullptr) >= 0;
    AVPacket* packet = av_packet_alloc();
    for (const DvdEvent& event : events) {
        const std::vector<uint8_t> data =
            ok ? EncodeDvdEvent(encoder, event) : std::vector<uint8_t>();
        ok = !data.empty() && av_new_packet(packet, int(data.size())) >= 0;
        if (!ok)
            break;
        std::memcpy(packet->data, data.data(), data.size());
        packet->pts = packet->dts = event.startMs;
        packet->duration = event.lengthMs;
        packet->stream_index = subtitles->index;
        av_packet_rescale_ts(packet, {1, 1000}, subtitles->time_base);
        ok = av_interleaved_write_frame(output, packet) >= 0;
    }
    while (ok && av_read_frame(input, packet) >= 0) {
        av_packet_rescale_ts(packet, input->streams[0]->time_base, video->time_base);
        packet->stream_index = video->index;
        ok = av_interleaved_write_frame(output, packet) >= 0;
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    ok = ok && av_write_trailer(output) >= 0;
    avcodec_free_context(&encoder);
    if (output) {
        avio_closep(&output->pb);
        avformat_free_context(output);
    }
    avformat_close_input(&input);
    return ok;
}

// A PGS (Blu-ray) subtitle stream as a .sup file: a display set that shows a white box on
// a canvas of canvasWidth x canvasHeight at startMs, and one that clears it at endMs. PGS
// events have no end of their own: the next display set replaces them.
bool WritePgsStream(const fs::path& target, int canvasWidth, int canvasHeight, Box box, int startMs,
                    int endMs)
{
    std::string data;
    const auto put16 = [&data](int value) {
        data += char((value >> 8) & 0xff);
        data += char(value & 0xff);
    };
    const auto segment = [&data, &put16](int ms, int type, const std::string& payload) {
        const uint32_t pts = uint32_t(ms) * 90;
        data += "PG";
        for (const uint32_t value : {pts, 0u}) {
            for (int shift = 24; shift >= 0; shift -= 8)
                data += char((value >> shift) & 0xff);
        }
        data += char(type);
        put16(int(payload.size()));
        data += payload;
    };
    const auto bytes = [](std::initializer_list<int> values) {
        std::string text;
        for (const int value : values)
            text += char(value & 0xff);
        return text;
    };
    const auto hi = [](int value) { return (value >> 8) & 0xff; };
    const auto lo = [](int value) { return value & 0xff; };
    // Presentation: the canvas, the composition number, epoch start (0x80) or normal (0).
    const auto presentation = [&](int number, bool withObject) {
        std::string payload =
            bytes({hi(canvasWidth), lo(canvasWidth), hi(canvasHeight), lo(canvasHeight), 0x10, 0,
                   number, withObject ? 0x80 : 0, 0, 0, withObject ? 1 : 0});
        if (withObject)
            payload += bytes({0, 0, 0, 0, hi(box.x), lo(box.x), hi(box.y), lo(box.y)});
        return payload;
    };
    const std::string window = bytes({1, 0, hi(box.x), lo(box.x), hi(box.y), lo(box.y), hi(box.w),
                                      lo(box.w), hi(box.h), lo(box.h)});
    // Colour 1 is opaque white (Y 235, Cr and Cb 128).
    const std::string palette = bytes({0, 0, 1, 235, 128, 128, 255});
    // Every line one run of colour 1, then the end of the line.
    std::string lines;
    for (int y = 0; y < box.h; ++y)
        lines += bytes({0, 0xc0 | hi(box.w), lo(box.w), 1, 0, 0});
    const int objectLength = int(lines.size()) + 4;
    const std::string object =
        bytes({0, 0, 0, 0xc0, (objectLength >> 16) & 0xff, hi(objectLength), lo(objectLength),
               hi(box.w), lo(box.w), hi(box.h), lo(box.h)}) +
        lines;
    segment(startMs, 0x16, presentation(0, true));
    segment(startMs, 0x17, window);
    segment(startMs, 0x14, palette);
    segment(startMs, 0x15, object);
    segment(startMs, 0x80, {});
    segment(endMs, 0x16, presentation(1, false));
    segment(endMs, 0x17, window);
    segment(endMs, 0x80, {});
    std::ofstream(target, std::ios::binary) << data;
    return fs::file_size(target) == data.size();
}

// The frame at `seconds` as 8-bit gray.
std::string GrayFrame(const fs::path& path, double seconds)
{
    return RunProgram({"ffmpeg", "-v", "error", "-ss", std::to_string(seconds), "-i", path.string(),
                       "-frames:v", "1", "-pix_fmt", "gray", "-f", "rawvideo", "-"})
        .output;
}

// Where two gray frames of width w differ by more than a little: pixels inside the box
// (grown by a margin for the scaler's soft edge) and outside it.
struct Changes
{
    int inside = 0;
    int outside = 0;
    int boxPixels = 0;
};

Changes Compare(const std::string& a, const std::string& b, int w, Box box)
{
    Changes changes;
    constexpr int kMargin = 3;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const int x = int(i % size_t(w)), y = int(i / size_t(w));
        const bool changed = std::abs(int(uint8_t(a[i])) - int(uint8_t(b[i]))) > 40;
        const bool inBox = x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h;
        const bool nearBox = x >= box.x - kMargin && x < box.x + box.w + kMargin &&
                             y >= box.y - kMargin && y < box.y + box.h + kMargin;
        changes.boxPixels += inBox;
        changes.inside += inBox && changed;
        changes.outside += !nearBox && changed;
    }
    return changes;
}

// A box on a 640x480 canvas, and where it lands on the 320x240 picture.
constexpr Box kCanvasBox = {100, 300, 440, 120};
constexpr Box kDrawnBox = {50, 150, 220, 60};

class PictureSubtitlesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_folder = new fs::path(MakeTempFolder("picture_subtitles"));
        // 2 s of one dark colour, so a drawn box stands out; 320x240 at 10 fps.
        const fs::path plain = *s_folder / "plain.mkv";
        ASSERT_TRUE(
            GenerateMedia(plain.string(),
                          {"-f", "lavfi", "-i", "color=c=0x204060:size=320x240:rate=10:duration=2",
                           "-c:v", "libx264", "-preset", "ultrafast"}));
        // A 640x480 canvas: the box lands at half its coordinates in the picture.
        ASSERT_TRUE(WriteWithDvdSubtitles(plain, *s_folder / "dvd.mkv", 640, 480,
                                          {{kCanvasBox, 800, 600}}));
        const fs::path pgs = *s_folder / "box.sup";
        ASSERT_TRUE(WritePgsStream(pgs, 640, 480, kCanvasBox, 800, 1400));
        ASSERT_TRUE(GenerateMedia((*s_folder / "pgs.mkv").string(),
                                  {"-copyts", "-i", plain.string(), "-i", pgs.string(), "-map", "0",
                                   "-map", "1", "-c", "copy"}));
    }
    static void TearDownTestSuite()
    {
        fs::remove_all(*s_folder);
        delete s_folder;
    }

    fs::path In(const std::string& name) const { return *s_folder / name; }

    ConvertReport Convert(const fs::path& input, const std::string& options, const fs::path& output)
    {
        return m_engine.Convert(" encoder -i " + QuoteArgument(input.string()) + " " + options +
                                " -y " + QuoteArgument(output.string()));
    }

    EngineClient m_engine;
    static fs::path* s_folder;
};

fs::path* PictureSubtitlesTest::s_folder = nullptr;

// DVD events carry their end; a PGS event lasts until the display set that clears it.
TEST_F(PictureSubtitlesTest, TrackIsDrawnScaledForItsDisplayTime)
{
    ASSERT_TRUE(m_engine.Loaded()) << m_engine.LoadError();
    for (const char* source : {"dvd.mkv", "pgs.mkv"}) {
        SCOPED_TRACE(source);
        const fs::path plain = In(std::string("plain-") + source + ".mp4");
        const fs::path burned = In(std::string("burned-") + source + ".mp4");
        const std::string options = "-f mp4 -vcodec mpeg4 -b 2000000 -an";
        const ConvertReport without = Convert(In(source), options, plain);
        ASSERT_EQ(without.result, 0) << without.error;
        const ConvertReport with = Convert(In(source), options + " -burnsubs 0", burned);
        ASSERT_EQ(with.result, 0) << with.error;

        // Shown from 0.8 s to 1.4 s: drawn where the box is, and nowhere else.
        const Changes during =
            Compare(GrayFrame(plain, 1.1), GrayFrame(burned, 1.1), 320, kDrawnBox);
        EXPECT_GT(during.inside, during.boxPixels * 9 / 10);
        EXPECT_EQ(during.outside, 0);
        // Before and after its time the pictures are alike.
        for (const double seconds : {0.4, 1.7}) {
            SCOPED_TRACE(seconds);
            const Changes outside =
                Compare(GrayFrame(plain, seconds), GrayFrame(burned, seconds), 320, kDrawnBox);
            EXPECT_EQ(outside.inside + outside.outside, 0);
        }
    }
}

TEST_F(PictureSubtitlesTest, EventUnderWayAtTheClipStartShowsFromTheStart)
{
    ASSERT_TRUE(m_engine.Loaded()) << m_engine.LoadError();
    const fs::path plain = In("clip-plain.mp4");
    const fs::path burned = In("clip-burned.mp4");
    // From 1.0 s: the event (0.8 s to 1.4 s) shows for the first 0.4 s of the output.
    const std::string options = "-ss 1 -t 0.8 -f mp4 -vcodec mpeg4 -b 2000000 -an";
    ASSERT_EQ(Convert(In("dvd.mkv"), options, plain).result, 0);
    const ConvertReport with = Convert(In("dvd.mkv"), options + " -burnsubs 0", burned);
    ASSERT_EQ(with.result, 0) << with.error;
    const Changes during = Compare(GrayFrame(plain, 0.1), GrayFrame(burned, 0.1), 320, kDrawnBox);
    EXPECT_GT(during.inside, during.boxPixels * 9 / 10);
    const Changes after = Compare(GrayFrame(plain, 0.6), GrayFrame(burned, 0.6), 320, kDrawnBox);
    EXPECT_EQ(after.inside + after.outside, 0);
}

} // namespace
} // namespace morvane::test
