// Conversions checked against what real files need: a phone's display rotation, crops with
// the "Auto" size, exact clip starts in MPEG program streams, every frame kept, the device
// profiles, interlaced sources, the input's tags, the GIF palette, the down-mix level,
// fixed sizes padded to keep the picture's shape, and subtitles of a clip.
// The media are generated; the outputs are checked with ffprobe and the ffmpeg program.
#include "engine_client.h"
#include "process.h"
#include "test_env.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace morvane::test {
namespace {

namespace fs = std::filesystem;

// Copies a file's streams into an MP4 whose video carries a display matrix turned by
// `degrees` counterclockwise (what a phone held upright writes as -90).
bool WriteWithDisplayMatrix(const fs::path& source, const fs::path& target, double degrees)
{
    AVFormatContext* input = nullptr;
    if (avformat_open_input(&input, source.c_str(), nullptr, nullptr) < 0)
        return false;
    bool ok = avformat_find_stream_info(input, nullptr) >= 0;
    AVFormatContext* output = nullptr;
    ok = ok && avformat_alloc_output_context2(&output, nullptr, "mp4", target.c_str()) >= 0;
    for (unsigned i = 0; ok && i < input->nb_streams; ++i) {
        AVStream* stream = avformat_new_stream(output, nullptr);
        ok = stream && avcodec_parameters_copy(stream->codecpar, input->streams[i]->codecpar) >= 0;
        if (ok) {
            stream->codecpar->codec_tag = 0;
            stream->time_base = input->streams[i]->time_base;
        }
        if (ok && stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            auto* matrix = reinterpret_cast<int32_t*>(
                av_stream_new_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)));
            ok = matrix != nullptr;
            if (ok)
                av_display_rotation_set(matrix, degrees);
        }
    }
    ok = ok && avio_open(&output->pb, target.c_str(), AVIO_FLAG_WRITE) >= 0 &&
         avformat_write_header(output, nullptr) >= 0;
    AVPacket* packet = av_packet_alloc();
    while (ok && av_read_frame(input, packet) >= 0) {
        av_packet_rescale_ts(packet, input->streams[packet->stream_index]->time_base,
                             output->streams[packet->stream_index]->time_base);
        ok = av_interleaved_write_frame(output, packet) >= 0;
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    ok = ok && av_write_trailer(output) >= 0;
    if (output) {
        avio_closep(&output->pb);
        avformat_free_context(output);
    }
    avformat_close_input(&input);
    return ok;
}

int Integer(const std::string& text)
{
    return std::atoi(text.c_str());
}

// The number of video frames, counted by decoding.
int CountFrames(const fs::path& path)
{
    const auto result = RunProgram({"ffprobe", "-v", "error", "-count_frames", "-select_streams",
                                    "v:0", "-show_entries", "stream=nb_read_frames", "-of",
                                    "csv=p=0", path.string()});
    return Integer(result.output);
}

// One frame as grey bytes at a small size, for comparing pictures.
std::string GreyFrame(const fs::path& path, const std::string& select)
{
    return RunProgram({"ffmpeg", "-v", "error", "-i", path.string(), "-vf",
                       select + ",scale=160:120,format=gray", "-frames:v", "1", "-f",
                       "rawvideo", "-"})
        .output;
}

double MeanDifference(const std::string& a, const std::string& b)
{
    if (a.size() != b.size() || a.empty())
        return 1e9;
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += std::abs(int(static_cast<unsigned char>(a[i])) - int(static_cast<unsigned char>(b[i])));
    return sum / double(a.size());
}

// A value of the ffmpeg program's volumedetect ("mean_volume", "max_volume") in dB.
double Volume(const fs::path& path, const std::string& key)
{
    const auto result = RunProgram({"ffmpeg", "-v", "info", "-nostdin", "-i", path.string(),
                                    "-af", "volumedetect", "-f", "null", "-"});
    const size_t at = result.errors.find(key + ":");
    return at == std::string::npos ? 1e9 : std::atof(result.errors.c_str() + at + key.size() + 1);
}

class RealFilesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_folder = new fs::path(MakeTempFolder("real_files")); }
    static void TearDownTestSuite()
    {
        fs::remove_all(*s_folder);
        delete s_folder;
    }

    fs::path In(const std::string& name) const { return *s_folder / name; }

    ConvertReport Convert(const fs::path& input, const std::string& options, const fs::path& output)
    {
        return m_engine.Convert(" encoder -i " + Q(input) + " " + options + " -y " + Q(output));
    }

    EngineClient m_engine;
    static fs::path* s_folder;
};

fs::path* RealFilesTest::s_folder = nullptr;

TEST_F(RealFilesTest, RotatedPhoneClipComesOutUpright)
{
    const fs::path plain = In("landscape.mp4");
    ASSERT_TRUE(GenerateMedia(plain.string(), {"-f", "lavfi", "-i",
                                               "testsrc=size=320x240:rate=25:duration=1",
                                               "-c:v", "libx264", "-preset", "ultrafast"}));
    struct Case
    {
        double matrixDegrees; // counterclockwise, as the matrix stores it
        int width, height;
        const char* turned; // the stored picture turned as the matrix says
    };
    const Case cases[] = {{-90, 240, 320, "transpose=cclock"},
                          {90, 240, 320, "transpose=clock"},
                          {180, 320, 240, "hflip,vflip"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.matrixDegrees);
        const fs::path phone = In("phone.mp4");
        ASSERT_TRUE(WriteWithDisplayMatrix(plain, phone, c.matrixDegrees));
        // The probe reports the picture as shown, so "Auto" sizes come out portrait.
        const ProbeResult probe = m_engine.Probe(phone.string());
        ASSERT_EQ(probe.result, 0);
        ASSERT_FALSE(probe.streams.empty());
        EXPECT_EQ(probe.streams[0].video.width, c.width);
        EXPECT_EQ(probe.streams[0].video.height, c.height);

        const fs::path out = In("upright.mp4");
        ASSERT_EQ(Convert(phone, "-f mp4 -vcodec mpeg4 -b 2000000", out).result, 0);
        EXPECT_EQ(Integer(FfprobeValue(out.string(), "stream=width", "v:0")), c.width);
        EXPECT_EQ(Integer(FfprobeValue(out.string(), "stream=height", "v:0")), c.height);
        EXPECT_EQ(RunProgram({"ffprobe", "-v", "error", "-show_entries", "stream_side_data",
                              "-of", "csv=p=0", out.string()})
                      .output.find("Display Matrix"),
                  std::string::npos);
        // Turned the right way: the first picture is the one the ffmpeg program shows (it
        // turns by the matrix as it decodes), not that picture upside down.
        const std::string ours = GreyFrame(out, "null");
        EXPECT_LT(MeanDifference(ours, GreyFrame(phone, "null")), 6.0);
        EXPECT_GT(MeanDifference(ours, GreyFrame(phone, "hflip,vflip")), 10.0);
        // ... which is turned, not the stored picture squeezed.
        EXPECT_LT(MeanDifference(ours, GreyFrame(plain, c.turned)), 6.0);

        // A fixed size keeps its size; the picture is turned all the same.
        ASSERT_EQ(Convert(phone, "-f mp4 -vcodec mpeg4 -s 320x240", out).result, 0);
        EXPECT_EQ(FfprobeValue(out.string(), "stream=width", "v:0"), "320");
    }
}

TEST_F(RealFilesTest, CropWithAutoSizeKeepsTheCroppedPicture)
{
    const fs::path source = In("pal.mp4");
    ASSERT_TRUE(GenerateMedia(source.string(), {"-f", "lavfi", "-i",
                                                "testsrc=size=720x576:rate=25:duration=1",
                                                "-vf", "setsar=16/15", "-c:v", "mpeg4"}));
    const fs::path out = In("cropped.mp4");
    ASSERT_EQ(Convert(source, "-cropleft 10 -croptop 20 -cropright 30 -cropbottom 40 -f mp4 "
                              "-vcodec mpeg4",
                      out)
                  .result,
              0);
    EXPECT_EQ(FfprobeValue(out.string(), "stream=width", "v:0"), "680");
    EXPECT_EQ(FfprobeValue(out.string(), "stream=height", "v:0"), "516");
    // The pixels keep their shape.
    EXPECT_EQ(FfprobeValue(out.string(), "stream=sample_aspect_ratio", "v:0"), "16:15");
}

TEST_F(RealFilesTest, ClipOfProgramStreamStartsOnTheFrameAtItsStart)
{
    // MPEG-2 with B-frames and an I-frame every 15 pictures in a program stream, whose
    // demuxer seeks by bytes; every picture has a brightness of its own (3 levels a frame).
    const fs::path source = In("dvd.mpeg");
    ASSERT_TRUE(GenerateMedia(
        source.string(),
        {"-f", "lavfi", "-i",
         "color=black:size=352x288:rate=25:duration=6,geq=lum='mod(N*3\\,200)+20':cb=128:cr=128",
         "-f", "lavfi", "-i", "sine=sample_rate=48000:duration=6", "-c:v", "mpeg2video", "-g",
         "15", "-bf", "2", "-b:v", "3000k", "-c:a", "mp2", "-f", "mpeg"}));
    const auto mean = [](const std::string& grey) {
        double sum = 0;
        for (const char c : grey)
            sum += static_cast<unsigned char>(c);
        return grey.empty() ? -1.0 : sum / double(grey.size());
    };
    // 2 s lies on an I-frame; 3.48 s three pictures before one (a seek lands late there).
    for (const char* start : {"2", "3.48"}) {
        SCOPED_TRACE(start);
        const fs::path out = In("clip.avi");
        ASSERT_EQ(Convert(source, std::string("-ss ") + start +
                                      " -t 2 -f avi -vcodec mpeg4 -b 6000000 -acodec libmp3lame",
                          out)
                      .result,
                  0);
        // The picture at the start time, counted from the first picture of the source.
        const int frame = int(std::lround(std::atof(start) * 25));
        const auto at = [&](int n) {
            return mean(GreyFrame(source, "select=eq(n\\," + std::to_string(n) + ")"));
        };
        const double first = mean(GreyFrame(out, "null"));
        EXPECT_NEAR(first, at(frame), 1.5);
        EXPECT_NEAR(mean(GreyFrame(out, "select=eq(n\\,1)")), at(frame + 1), 1.5);
        EXPECT_EQ(CountFrames(out), 50);
    }
}

TEST_F(RealFilesTest, EveryFrameIsKept)
{
    struct Case
    {
        const char* source; // lavfi source
        const char* rate;   // "" = the source's
        int frames;
    };
    const Case cases[] = {
        {"testsrc=size=320x240:rate=25,trim=end_frame=51", "", 51},
        {"testsrc=size=320x240:rate=8,trim=end_frame=40", "-r 25/1", 125},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        const fs::path source = In("frames.mp4");
        ASSERT_TRUE(GenerateMedia(source.string(),
                                  {"-f", "lavfi", "-i", c.source, "-c:v", "libx264", "-preset",
                                   "ultrafast"}));
        for (const char* format : {"-f mp4 -vcodec libx264", "-f avi -vcodec mpeg4",
                                   "-f flv -vcodec flv"}) {
            SCOPED_TRACE(format);
            const fs::path out = In(std::string("frames.") + (format[4] == 'm' ? "mp4" : format[4] == 'a' ? "avi" : "flv"));
            ASSERT_EQ(Convert(source, std::string(format) + " " + c.rate, out).result, 0);
            EXPECT_EQ(CountFrames(out), c.frames);
        }
    }
}

TEST_F(RealFilesTest, ClipStartingAfterTheEndIsRefused)
{
    const fs::path source = In("short.mp4");
    ASSERT_TRUE(GenerateMedia(source.string(),
                              {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=2",
                               "-c:v", "mpeg4"}));
    const fs::path out = In("late.mp4");
    const ConvertReport report = Convert(source, "-ss 20 -t 10 -f mp4 -vcodec mpeg4", out);
    EXPECT_LT(report.result, 0);
    EXPECT_NE(report.error.find("after the end"), std::string::npos) << report.error;
    EXPECT_FALSE(fs::exists(out));
    // An end past the end is clamped: the clip runs to the end.
    ASSERT_EQ(Convert(source, "-ss 1 -t 10 -f mp4 -vcodec mpeg4", out).result, 0);
    EXPECT_EQ(CountFrames(out), 25);
}

TEST_F(RealFilesTest, DevicePresetsWriteWhatTheDeviceTakes)
{
    // Phone video: a busy picture at a bit rate well above the presets'.
    const fs::path source = In("phone_video.mp4");
    ASSERT_TRUE(GenerateMedia(source.string(),
                              {"-f", "lavfi", "-i",
                               "testsrc2=size=960x540:rate=30:duration=3,noise=alls=12:allf=t",
                               "-f", "lavfi", "-i", "sine=sample_rate=48000:duration=3", "-c:v",
                               "libx264", "-preset", "ultrafast", "-b:v", "8M", "-c:a", "aac"}));
    struct Case
    {
        const char* name;
        const char* options;
        const char* profile; // ffprobe's name; "" for codecs without profiles
        int level;
        int bitRate;
    };
    // The options the program sends for these presets (catalog/device_limits.cpp).
    const Case cases[] = {
        {"iPod",
         "-f mp4 -vcodec libx264 -s 320x240 -r 25/1 -b 572000 -vprofile baseline -level 30 -bf 0 "
         "-maxrate 572000 -bufsize 1144000 -acodec libfaac -ac 2 -ar 44100 -ab 128000",
         "Constrained Baseline", 30, 572000},
        {"PSP",
         "-f psp -vcodec libx264 -s 368x208 -r 30000/1001 -b 504000 -vprofile main -level 30 "
         "-maxrate 504000 -bufsize 1008000 -acodec libfaac -ac 2 -ar 24000 -ab 96000",
         "Main", 30, 504000},
        {"PS3",
         "-f mp4 -vcodec libx264 -s 720x480 -r 30000/1001 -b 2016000 -vprofile high -level 41 "
         "-maxrate 2016000 -bufsize 4032000 -acodec libfaac -ac 2 -ar 44100 -ab 128000",
         "High", 41, 2016000},
        {"FLV",
         "-f flv -vcodec flv -s 640x480 -r 25/1 -b 700000 -maxrate 700000 -bufsize 1400000 "
         "-acodec libmp3lame -ac 2 -ar 22050 -ab 128000",
         "", 0, 700000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path out = In(std::string(c.name) + ".out");
        ASSERT_EQ(Convert(source, c.options, out).result, 0);
        if (*c.profile) {
            EXPECT_EQ(FfprobeValue(out.string(), "stream=profile", "v:0"), c.profile);
            EXPECT_EQ(Integer(FfprobeValue(out.string(), "stream=level", "v:0")), c.level);
        }
        if (std::string(c.profile).find("Baseline") != std::string::npos) {
            EXPECT_EQ(FfprobeValue(out.string(), "stream=has_b_frames", "v:0"), "0");
        }
        // The average rate of the video packets.
        const auto sizes = RunProgram({"ffprobe", "-v", "error", "-select_streams", "v:0",
                                       "-show_entries", "packet=size", "-of", "csv=p=0",
                                       out.string()});
        double bits = 0;
        std::istringstream lines(sizes.output);
        for (std::string line; std::getline(lines, line);)
            bits += 8 * std::atof(line.c_str());
        const double rate = bits / std::atof(FfprobeValue(out.string(), "format=duration").c_str());
        EXPECT_LT(rate, c.bitRate * 1.10) << "average " << rate;
    }

    // A 4:4:4 source (a screen recording) still converts for a device: its profile codes
    // 4:2:0 pictures, so the picture is converted to that.
    const fs::path full = In("screen_444.mp4");
    ASSERT_TRUE(GenerateMedia(full.string(),
                              {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=1",
                               "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv444p"}));
    const fs::path out = In("screen_444.out");
    ASSERT_EQ(Convert(full, cases[0].options, out).result, 0);
    EXPECT_EQ(FfprobeValue(out.string(), "stream=pix_fmt", "v:0"), "yuv420p");
    EXPECT_EQ(FfprobeValue(out.string(), "stream=profile", "v:0"), "Constrained Baseline");
}

// Interlaced sources are deinterlaced and progressive ones are not, whether the stream
// states its field order or only the pictures show it; the user's choice overrides both.
TEST_F(RealFilesTest, OnlyInterlacedSourcesAreDeinterlaced)
{
    struct Case
    {
        const char* name;
        const char* source; // a lavfi graph
        std::vector<std::string> encoding;
        bool interlaced;
    };
    const char* kWoven = "testsrc=size=720x576:rate=50:duration=2,tinterlace=mode=interleave_top";
    const char* kSharpAndFast = "testsrc2=size=1280x720:rate=30:duration=2";
    const Case cases[] = {
        {"stated interlaced",
         kWoven,
         {"-c:v", "mpeg2video", "-flags", "+ilme+ildct", "-top", "1", "-b:v", "8M", "-f", "mpeg"},
         true},
        {"unstated interlaced", kWoven, {"-c:v", "mpeg4", "-q:v", "2", "-f", "avi"}, true},
        {"stated progressive",
         kSharpAndFast,
         {"-c:v", "libx264", "-preset", "ultrafast", "-f", "mp4"},
         false},
        {"unstated progressive", kSharpAndFast, {"-c:v", "mpeg4", "-q:v", "2", "-f", "avi"}, false},
    };
    // The decoded pictures of an output, as one checksum.
    auto pictures = [](const fs::path& file) {
        return RunProgram({"ffmpeg", "-v", "error", "-nostdin", "-i", file.string(), "-map", "0:v",
                           "-f", "md5", "-"})
            .output;
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path source = In("fields" + std::to_string(++index));
        std::vector<std::string> arguments = {"-f", "lavfi", "-i", c.source};
        arguments.insert(arguments.end(), c.encoding.begin(), c.encoding.end());
        ASSERT_TRUE(GenerateMedia(source.string(), arguments));
        std::map<std::string, std::string> outputs;
        for (const char* choice : {"auto", "on", "off"}) {
            const fs::path out = In("fields" + std::to_string(index) + "_" + choice + ".avi");
            ASSERT_EQ(Convert(source,
                              std::string("-deinterlace ") + choice +
                                  " -f avi -vcodec mpeg4 -b 8000000 -threads 1",
                              out)
                          .result,
                      0);
            outputs[choice] = pictures(out);
        }
        EXPECT_NE(outputs["on"], outputs["off"]);
        EXPECT_EQ(outputs["auto"], outputs[c.interlaced ? "on" : "off"]);
        if (!c.interlaced)
            continue;
        const fs::path out = In("fields" + std::to_string(index) + "_auto.avi");
        const auto detect = RunProgram({"ffmpeg", "-v", "info", "-nostdin", "-i", out.string(),
                                        "-vf", "idet", "-f", "null", "-"});
        const size_t at = detect.errors.find("Multi frame detection:");
        ASSERT_NE(at, std::string::npos);
        int tff = 0, bff = 0, progressive = 0, undetermined = 0;
        std::sscanf(detect.errors.c_str() + at,
                    "Multi frame detection: TFF: %d BFF: %d Progressive: %d Undetermined: %d",
                    &tff, &bff, &progressive, &undetermined);
        EXPECT_EQ(tff + bff, 0) << detect.errors.substr(at);
        EXPECT_GT(progressive, 20);
    }
}

// The colour tags say how a player reads the picture's values: they go over with the
// values; an HDR source's picture tone-mapped into 8-bit H.264 is BT.709.
TEST_F(RealFilesTest, ColourTagsGoWithThePicture)
{
    const fs::path sdr = In("bt709.mp4");
    ASSERT_TRUE(GenerateMedia(
        sdr.string(), {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=1", "-c:v",
                       "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-color_primaries",
                       "bt709", "-color_trc", "bt709", "-colorspace", "bt709"}));
    const fs::path hdr = In("pq.mkv");
    ASSERT_TRUE(GenerateMedia(hdr.string(),
                              {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=1",
                               "-c:v", "libx265", "-preset", "ultrafast", "-x265-params",
                               "log-level=none", "-pix_fmt", "yuv420p10le", "-color_primaries",
                               "bt2020", "-color_trc", "smpte2084", "-colorspace", "bt2020nc"}));
    const struct
    {
        fs::path source;
        const char* options;
        const char* output;
        const char* tags; // primaries, transfer, matrix
        const char* pixelFormat;
    } cases[] = {
        {sdr, "-f mp4 -vcodec libx264", "sdr.mp4", "bt709,bt709,bt709", "yuv420p"},
        {hdr, "-f matroska -vcodec libx265", "hdr.mkv", "bt2020,smpte2084,bt2020nc", "yuv420p10le"},
        {hdr, "-f mp4 -vcodec libx264", "hdr.mp4", "bt709,bt709,bt709", "yuv420p"},
        {sdr, "-f gif -pix_fmt rgb24", "sdr.gif", "unknown,unknown,unknown", "bgra"},
    };
    for (const auto& c : cases) {
        const fs::path out = In(c.output);
        ASSERT_EQ(Convert(c.source, c.options, out).result, 0) << c.output;
        const std::string tags = FfprobeValue(out.string(), "stream=color_primaries", "v:0") + "," +
                                 FfprobeValue(out.string(), "stream=color_transfer", "v:0") + "," +
                                 FfprobeValue(out.string(), "stream=color_space", "v:0");
        EXPECT_EQ(tags, c.tags) << c.output;
        EXPECT_EQ(FfprobeValue(out.string(), "stream=pix_fmt", "v:0"), c.pixelFormat) << c.output;
    }
}

TEST_F(RealFilesTest, InputTagsAreKeptUnlessTheRequestWritesTags)
{
    const fs::path source = In("tagged.mp4");
    ASSERT_TRUE(GenerateMedia(source.string(),
                              {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=1",
                               "-c:v", "mpeg4", "-metadata", "title=Harbour at Dawn", "-metadata",
                               "artist=Ilse Marrow", "-metadata", "album=Coastlines",
                               "-metadata", "date=2009"}));
    const fs::path out = In("tagged_out.mkv");
    ASSERT_EQ(Convert(source, "-f matroska -vcodec mpeg4", out).result, 0);
    EXPECT_EQ(FfprobeValue(out.string(), "format_tags=title"), "Harbour at Dawn");
    EXPECT_EQ(FfprobeValue(out.string(), "format_tags=artist"), "Ilse Marrow");
    EXPECT_EQ(FfprobeValue(out.string(), "format_tags=album"), "Coastlines");
    EXPECT_EQ(FfprobeValue(out.string(), "format_tags=date"), "2009");
    // The request's own tags are what is written.
    ASSERT_EQ(Convert(source, "-title \"New Title\" -f matroska -vcodec mpeg4", out).result, 0);
    EXPECT_EQ(FfprobeValue(out.string(), "format_tags=title"), "New Title");
    EXPECT_EQ(FfprobeValue(out.string(), "format_tags=album"), "");
}

TEST_F(RealFilesTest, GifUsesOnePaletteAndStaysSmall)
{
    const fs::path source = In("moving.mp4");
    ASSERT_TRUE(GenerateMedia(source.string(),
                              {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=10:duration=3",
                               "-c:v", "libx264", "-preset", "ultrafast"}));
    const fs::path out = In("moving.gif");
    ASSERT_EQ(Convert(source, "-f gif -pix_fmt rgb24 -s 320x240 -r 10/1", out).result, 0);
    EXPECT_EQ(FfprobeValue(out.string(), "stream=codec_name", "v:0"), "gif");
    EXPECT_EQ(CountFrames(out), 30);
    const fs::path theirs = In("theirs.gif");
    ASSERT_TRUE(GenerateMedia(theirs.string(),
                              {"-i", source.string(), "-vf",
                               "fps=10,scale=320:240,split[a][b];[a]palettegen[p];[b][p]paletteuse"}));
    EXPECT_LT(double(fs::file_size(out)), 1.2 * double(fs::file_size(theirs)));
    // The pictures are the source's.
    EXPECT_LT(MeanDifference(GreyFrame(out, "null"), GreyFrame(source, "null")), 8.0);
}

TEST_F(RealFilesTest, DownMixHasOneLoudnessForEveryFormat)
{
    const fs::path source = In("surround.mkv");
    const char* sixTones =
        "aevalsrc=0.5*sin(440*2*PI*t)|0.5*sin(550*2*PI*t)|0.5*sin(660*2*PI*t)|"
        "0.3*sin(50*2*PI*t)|0.5*sin(770*2*PI*t)|0.5*sin(880*2*PI*t):s=48000:d=2:c=5.1";
    ASSERT_TRUE(
        GenerateMedia(source.string(), {"-f", "lavfi", "-i", sixTones, "-c:a", "pcm_s16le"}));
    std::map<std::string, double> loudness;
    for (const auto& [name, options] : std::map<std::string, std::string>{
             {"wav", "-f wav -vn -ac 2"},
             {"mp3", "-f mp3 -vn -acodec libmp3lame -ac 2 -ab 192000"},
             {"m4a", "-f mp4 -vn -acodec libfaac -ac 2 -ab 192000"}}) {
        const fs::path out = In("mix." + name);
        ASSERT_EQ(Convert(source, options, out).result, 0) << name;
        loudness[name] = Volume(out, "mean_volume");
        EXPECT_LT(Volume(out, "max_volume"), 0.0) << name; // no clipped sample
    }
    EXPECT_NEAR(loudness["wav"], loudness["mp3"], 1.0);
    EXPECT_NEAR(loudness["wav"], loudness["m4a"], 1.0);
}

// The rows and columns of a decoded grey picture that hold the bright content (mean over
// half white), as x, y, width, height; the rest is the black bars.
struct Rect
{
    int x = 0, y = 0, width = 0, height = 0;
};

Rect BrightArea(const fs::path& path, int width, int height)
{
    const std::string grey = RunProgram({"ffmpeg", "-v", "error", "-i", path.string(), "-frames:v",
                                         "1", "-f", "rawvideo", "-pix_fmt", "gray", "-"})
                                 .output;
    if (grey.size() != size_t(width) * size_t(height))
        return {};
    const auto at = [&](int x, int y) {
        return int(static_cast<unsigned char>(grey[size_t(y) * width + x]));
    };
    const auto bright = [](int64_t sum, int count) { return sum > int64_t(128) * count; };
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y) {
        int64_t sum = 0;
        for (int x = 0; x < width; ++x)
            sum += at(x, y);
        if (bright(sum * 2, width)) { // over half the row is picture
            top = std::min(top, y);
            bottom = y;
        }
    }
    for (int x = 0; x < width; ++x) {
        int64_t sum = 0;
        for (int y = 0; y < height; ++y)
            sum += at(x, y);
        if (bright(sum * 2, height)) {
            left = std::min(left, x);
            right = x;
        }
    }
    return right < 0 || bottom < 0 ? Rect{} : Rect{left, top, right - left + 1, bottom - top + 1};
}

TEST_F(RealFilesTest, FixedSizeKeepsThePicturesShapeWithBlackBars)
{
    // A white picture of each shape: what is not white in the output is a bar.
    const auto white = [this](const std::string& name, const std::string& size,
                              const std::string& sar) {
        const fs::path path = In(name);
        EXPECT_TRUE(
            GenerateMedia(path.string(), {"-f", "lavfi", "-i",
                                          "color=c=white:size=" + size + ":rate=25:duration=1",
                                          "-vf", "setsar=" + sar, "-c:v", "mpeg4", "-q:v", "2"}));
        return path;
    };
    const fs::path wide = white("wide.mp4", "640x360", "1");
    const fs::path standard = white("standard.mp4", "640x480", "1");
    const fs::path anamorphic = white("anamorphic.mp4", "720x576", "64/45"); // shown 16:9
    const fs::path phone = In("portrait_phone.mp4"); // stored 4:3, shown upright 3:4
    ASSERT_TRUE(WriteWithDisplayMatrix(standard, phone, -90));
    struct Case
    {
        const char* name;
        fs::path source;
        const char* options;
        Rect picture;    // the white part of the 320x240 output
        const char* sar; // of the output
    };
    const std::string device = "-f mp4 -vcodec mpeg4 -b 2000000 -s 320x240";
    const Case cases[] = {
        {"16:9 letterboxed", wide, "-pad", {0, 30, 320, 180}, "1:1"},
        {"4:3 fills it", standard, "-pad", {0, 0, 320, 240}, "1:1"},
        {"anamorphic 16:9", anamorphic, "-pad", {0, 30, 320, 180}, "1:1"},
        {"portrait phone pillarboxed", phone, "-pad", {70, 0, 180, 240}, "1:1"},
        // Without -pad the picture fills the size and its pixel shape keeps it right.
        {"16:9 without pad", wide, "", {0, 0, 320, 240}, "4:3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path out = In("fitted.mp4");
        ASSERT_EQ(Convert(c.source, device + " " + c.options, out).result, 0);
        EXPECT_EQ(FfprobeValue(out.string(), "stream=width", "v:0"), "320");
        EXPECT_EQ(FfprobeValue(out.string(), "stream=height", "v:0"), "240");
        EXPECT_EQ(FfprobeValue(out.string(), "stream=sample_aspect_ratio", "v:0"), c.sar);
        const Rect area = BrightArea(out, 320, 240);
        // The scaler softens the picture's edge by a pixel.
        EXPECT_NEAR(area.x, c.picture.x, 1);
        EXPECT_NEAR(area.y, c.picture.y, 1);
        EXPECT_NEAR(area.width, c.picture.width, 2);
        EXPECT_NEAR(area.height, c.picture.height, 2);
    }
}

// The events of a file's first subtitle track as stored: start and end in seconds (the
// empty samples MP4 fills the gaps with are left out).
struct Event
{
    double start = 0, end = 0;
};

std::vector<Event> SubtitleEvents(const fs::path& path)
{
    const std::string packets =
        RunProgram({"ffprobe", "-v", "error", "-select_streams", "s:0", "-show_entries",
                    "packet=pts_time,duration_time,size", "-of", "csv=p=0", path.string()})
            .output;
    std::vector<Event> events;
    std::istringstream lines(packets);
    for (std::string line; std::getline(lines, line);) {
        double start = 0, length = 0;
        int size = 0;
        if (std::sscanf(line.c_str(), "%lf,%lf,%d", &start, &length, &size) == 3 && size > 2)
            events.push_back({start, start + length});
    }
    return events;
}

TEST_F(RealFilesTest, ClipCutsSubtitlesAtItsEndAndKeepsLanguages)
{
    // Events: under way at the clip's start (1 s), running past its end (4 s), and
    // starting after it.
    const fs::path subtitles = In("events.srt");
    WriteFile(subtitles, "1\n00:00:00,500 --> 00:00:02,000\nUnder way\n\n"
                         "2\n00:00:03,000 --> 00:00:05,000\nRuns past\n\n"
                         "3\n00:00:04,200 --> 00:00:04,800\nAfter\n\n");
    // One key frame, so the seek to the clip's start lands before the first event.
    const fs::path source = In("languages.mkv");
    ASSERT_TRUE(GenerateMedia(source.string(), {"-f",
                                                "lavfi",
                                                "-i",
                                                "testsrc=size=160x120:rate=25:duration=5.5",
                                                "-f",
                                                "lavfi",
                                                "-i",
                                                "sine=sample_rate=48000:duration=5.5",
                                                "-i",
                                                subtitles.string(),
                                                "-map",
                                                "0",
                                                "-map",
                                                "1",
                                                "-map",
                                                "2",
                                                "-c:v",
                                                "mpeg4",
                                                "-g",
                                                "250",
                                                "-c:a",
                                                "aac",
                                                "-c:s",
                                                "srt",
                                                "-metadata:s:a:0",
                                                "language=fra",
                                                "-metadata:s:s:0",
                                                "language=eng"}));
    // Matroska copies the events, MP4 converts them to mov_text.
    for (const std::string format : {"matroska", "mp4"}) {
        SCOPED_TRACE(format);
        const fs::path out = In("clip." + format);
        ASSERT_EQ(Convert(source, "-ss 1 -t 3 -f " + format + " -vcodec mpeg4 -acodec libfaac", out)
                      .result,
                  0);
        const std::vector<Event> events = SubtitleEvents(out);
        const Event expected[] = {{0.0, 1.0}, {2.0, 3.0}}; // the third is left out
        // On the video's timeline (muxers move every stream by the audio's priming), within
        // a frame (the source's streams start 21 ms apart; the pictures are put on the
        // output's frame grid).
        const double origin =
            std::atof(FfprobeValue(out.string(), "stream=start_time", "v:0").c_str());
        ASSERT_EQ(events.size(), std::size(expected));
        for (size_t i = 0; i < events.size(); ++i) {
            EXPECT_NEAR(events[i].start - origin, expected[i].start, 0.03) << i;
            EXPECT_NEAR(events[i].end - origin, expected[i].end, 0.03) << i;
        }
        EXPECT_NEAR(std::atof(FfprobeValue(out.string(), "format=duration").c_str()), 3.0, 0.1);
        EXPECT_EQ(FfprobeValue(out.string(), "stream_tags=language", "a:0"), "fra");
        EXPECT_EQ(FfprobeValue(out.string(), "stream_tags=language", "s:0"), "eng");
    }
}

} // namespace
} // namespace morvane::test
