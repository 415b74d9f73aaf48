// The formats of today's files through morvane-cli as a user runs it: every new format's
// default preset on a clip with stereo sound and a text subtitle track (codecs, a clean
// decode, the subtitle track kept where the container holds it), subtitles drawn into the
// picture, and hardware encoding asked for on a machine without a usable device.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "process.h"
#include "test_env.h"

namespace fs = std::filesystem;
using morvane::test::BinDir;
using morvane::test::FfprobeValue;
using morvane::test::GenerateMedia;
using morvane::test::MakeTempFolder;
using morvane::test::RunProgram;

namespace {

constexpr const char* kSubtitleText = "HELLO MORVANE";

std::string Cli()
{
    return (BinDir() / "morvane-cli").string();
}

// The clip every case converts: 1 s of a plain picture (so drawn text stands out), 320x240
// at 10 fps, a stereo tone and one SubRip track from 0.1 s to 0.9 s; in MKV, and in MP4
// where the track is mov_text.
const fs::path& Media()
{
    static const fs::path folder = [] {
        const fs::path media = MakeTempFolder("current-media");
        std::ofstream(media / "subs.srt")
            << "1\n00:00:00,100 --> 00:00:00,900\n" << kSubtitleText << "\n\n";
        const std::vector<std::string> sources = {
            "-f", "lavfi", "-i", "color=c=0x204060:size=320x240:rate=10:duration=1",
            "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=1",
            "-i", (media / "subs.srt").string(), "-map", "0", "-map", "1", "-map", "2",
            "-ac", "2", "-c:v", "libx264", "-c:a", "aac"};
        std::vector<std::string> mkv = sources;
        mkv.insert(mkv.end(), {"-c:s", "srt"});
        EXPECT_TRUE(GenerateMedia((media / "clip.mkv").string(), mkv));
        std::vector<std::string> mp4 = sources;
        mp4.insert(mp4.end(), {"-c:s", "mov_text"});
        EXPECT_TRUE(GenerateMedia((media / "clip.mp4").string(), mp4));
        return media;
    }();
    return folder;
}

fs::path Clip()
{
    return Media() / "clip.mkv";
}

// The single file in a folder (the output of one conversion).
fs::path OnlyFile(const fs::path& folder)
{
    fs::path found;
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        found = entry.path();
        ++count;
    }
    EXPECT_EQ(count, 1) << folder;
    return found;
}

std::string SubtitleText(const fs::path& path)
{
    return RunProgram({"ffmpeg", "-v", "error", "-i", path.string(), "-map", "0:s:0", "-f", "srt",
                       "-"})
        .output;
}

// The frame at 0.5 s as 8-bit gray.
std::string GrayFrame(const fs::path& path)
{
    return RunProgram({"ffmpeg", "-v", "error", "-ss", "0.5", "-i", path.string(), "-frames:v",
                       "1", "-pix_fmt", "gray", "-f", "rawvideo", "-"})
        .output;
}

struct FormatCase
{
    const char* format;
    const char* preset; // nullptr: the default preset
    const char* extension;
    const char* video; // ffprobe's codec names; nullptr: no such stream
    const char* audio;
    const char* subtitle;
    int width; // of the output picture (a 4:3 one inside a VP9 or AV1 preset's size)
};

class CurrentFormatTest : public ::testing::TestWithParam<FormatCase>
{};

TEST_P(CurrentFormatTest, DefaultPresetConvertsWithSubtitles)
{
    const FormatCase& c = GetParam();
    const fs::path out = MakeTempFolder(std::string("current-") + c.extension + "-" +
                                        std::to_string(std::hash<std::string>()(c.format)));
    fs::remove_all(out);
    std::vector<std::string> arguments = {Cli(), "-f", c.format, "-o", out.string()};
    if (c.preset)
        arguments.insert(arguments.end(), {"-p", c.preset});
    arguments.push_back(Clip().string());
    const auto result = RunProgram(arguments);
    ASSERT_EQ(result.exitCode, 0) << result.output << result.errors;
    const fs::path output = OnlyFile(out);
    EXPECT_EQ(output.extension(), c.extension);

    EXPECT_EQ(FfprobeValue(output.string(), "stream=codec_name", "v:0"), c.video ? c.video : "");
    EXPECT_EQ(FfprobeValue(output.string(), "stream=codec_name", "a:0"), c.audio ? c.audio : "");
    EXPECT_EQ(FfprobeValue(output.string(), "stream=codec_name", "s:0"),
              c.subtitle ? c.subtitle : "");
    EXPECT_EQ(FfprobeValue(output.string(), "stream=channels", "a:0"), "2");
    if (c.video) {
        EXPECT_EQ(FfprobeValue(output.string(), "stream=width", "v:0"), std::to_string(c.width));
    }
    if (c.subtitle) {
        EXPECT_NE(SubtitleText(output).find(kSubtitleText), std::string::npos);
    }

    // The whole file decodes without a single error.
    const auto decoded =
        RunProgram({"ffmpeg", "-v", "error", "-i", output.string(), "-f", "null", "-"});
    EXPECT_EQ(decoded.exitCode, 0);
    EXPECT_EQ(decoded.errors, "");
    const double duration = std::atof(FfprobeValue(output.string(), "format=duration").c_str());
    EXPECT_NEAR(duration, 1.0, 0.15);
}

const FormatCase kFormats[] = {
    {"Phone / Tablet - H.264 1080p", nullptr, ".mp4", "h264", "aac", "mov_text", 1920},
    {"Phone / Tablet - H.265 1080p", nullptr, ".mp4", "hevc", "aac", "mov_text", 1920},
    {"TV - H.264 1080p", nullptr, ".mp4", "h264", "aac", "mov_text", 1920},
    {"TV - H.265 2160p", nullptr, ".mp4", "hevc", "aac", "mov_text", 320},
    {"MKV", nullptr, ".mkv", "h264", "aac", "subrip", 320},
    {"MKV", "AV1 - 1080p", ".mkv", "av1", "opus", "subrip", 1440},
    {"WebM", nullptr, ".webm", "vp9", "opus", "webvtt", 960},
    {"MP4 - H.265", nullptr, ".mp4", "hevc", "aac", "mov_text", 1920},
    {"MP4 - AV1", nullptr, ".mp4", "av1", "aac", "mov_text", 1440},
    {"FLAC", nullptr, ".flac", nullptr, "flac", nullptr, 0},
    {"Opus", nullptr, ".opus", nullptr, "opus", nullptr, 0},
};

std::string CaseName(const ::testing::TestParamInfo<FormatCase>& info)
{
    std::string name = std::string(info.param.format) + (info.param.preset ? info.param.preset : "");
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Formats, CurrentFormatTest, ::testing::ValuesIn(kFormats), CaseName);

TEST(CurrentFormats, MovTextBecomesSubRipInMkvAndClipKeepsTiming)
{
    const fs::path out = MakeTempFolder("current-movtext");
    fs::remove_all(out);
    // From 0.5 s: the event (0.1 s to 0.9 s) still shows, from the output's start.
    const auto result = RunProgram({Cli(), "-f", "MKV", "-o", out.string(), "--clip", "0.5-",
                                    (Media() / "clip.mp4").string()});
    ASSERT_EQ(result.exitCode, 0) << result.output << result.errors;
    const fs::path output = OnlyFile(out);
    EXPECT_EQ(FfprobeValue(output.string(), "stream=codec_name", "s:0"), "subrip");
    const std::string text = SubtitleText(output);
    EXPECT_NE(text.find(kSubtitleText), std::string::npos) << text;
    // Shown from the output's start (within the source's audio priming) for the 0.4 s left.
    EXPECT_NE(text.find("\n00:00:00,0"), std::string::npos) << text;
    EXPECT_NE(text.find(" --> 00:00:00,4"), std::string::npos) << text;
}

TEST(CurrentFormats, BurnSubtitlesDrawsTheTrackIntoThePicture)
{
    const fs::path plain = MakeTempFolder("current-burn-plain");
    const fs::path burned = MakeTempFolder("current-burn-drawn");
    fs::remove_all(plain);
    fs::remove_all(burned);
    // An awkward name: quotes, colons, commas and brackets must not break the filters.
    const fs::path source = MakeTempFolder("current-burn-source") / "it's [a], b;c:d.mkv";
    fs::copy_file(Clip(), source, fs::copy_options::overwrite_existing);

    auto result = RunProgram({Cli(), "-f", "MKV", "-o", plain.string(), source.string()});
    ASSERT_EQ(result.exitCode, 0) << result.output << result.errors;
    result = RunProgram(
        {Cli(), "-f", "MKV", "-o", burned.string(), "--burn-subtitles", "0", source.string()});
    ASSERT_EQ(result.exitCode, 0) << result.output << result.errors;

    const std::string without = GrayFrame(OnlyFile(plain));
    const std::string with = GrayFrame(OnlyFile(burned));
    ASSERT_EQ(without.size(), 320u * 240u);
    ASSERT_EQ(with.size(), without.size());
    // The plain picture is one gray; drawn text brightens a good number of its pixels.
    int changed = 0;
    for (size_t i = 0; i < with.size(); ++i)
        changed += std::abs(int(uint8_t(with[i])) - int(uint8_t(without[i]))) > 40;
    EXPECT_GT(changed, 100);
    // The drawn track is not kept beside the picture; the plain output keeps it.
    EXPECT_EQ(FfprobeValue(OnlyFile(burned).string(), "stream=codec_name", "s:0"), "");
    EXPECT_EQ(FfprobeValue(OnlyFile(plain).string(), "stream=codec_name", "s:0"), "subrip");

    // A track the file does not have is an error of that file, said plainly.
    const fs::path none = MakeTempFolder("current-burn-none");
    result = RunProgram(
        {Cli(), "-f", "MKV", "-o", none.string(), "--burn-subtitles", "3", Clip().string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.output.find("has no subtitle track 3"), std::string::npos) << result.output;
}

TEST(CurrentFormats, HardwareEncodingFallsBackToSoftware)
{
    if (fs::exists("/dev/dri"))
        GTEST_SKIP() << "this machine has a render node; the fallback needs none";
    const fs::path out = MakeTempFolder("current-hw");
    fs::remove_all(out);
    // two files at once: each line names its own file's encoder
    const fs::path second = MakeTempFolder("current-hw-input") / "second.mkv";
    fs::copy_file(Clip(), second, fs::copy_options::overwrite_existing);
    const auto result =
        RunProgram({Cli(), "-f", "MP4 - H.265", "-p", "Small", "--hw", "--jobs", "2", "-o",
                    out.string(), Clip().string(), second.string()});
    ASSERT_EQ(result.exitCode, 0) << result.output << result.errors;
    const std::string note = "(video encoder: libx265, software: no VAAPI render node)";
    size_t notes = 0;
    for (size_t at = result.output.find(note); at != std::string::npos;
         at = result.output.find(note, at + 1))
        ++notes;
    EXPECT_EQ(notes, 2u) << result.output;
    for (const auto& file : fs::directory_iterator(out))
        EXPECT_EQ(FfprobeValue(file.path().string(), "stream=codec_name", "v:0"), "hevc");
}

// A phone's HDR clip stays HDR in "Same as source" H.265 unless --keep-hdr off asks for
// SDR; the preset's H.264 sibling always gives SDR.
TEST(CurrentFormats, KeepHdrChoice)
{
    const fs::path source = MakeTempFolder("current-hdr-source") / "pq.mkv";
    ASSERT_TRUE(GenerateMedia(
        source.string(), {"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=10:duration=0.5", "-vf",
                          "format=yuv420p,setparams=range=tv:color_primaries=bt709:color_trc=bt709:"
                          "colorspace=bt709,zscale=t=linear,format=gbrpf32le,"
                          "zscale=p=2020:t=smpte2084:m=2020_ncl:npl=203,"
                          "format=yuv420p10le",
                          "-c:v", "libx265", "-x265-params", "log-level=none", "-color_primaries",
                          "bt2020", "-color_trc", "smpte2084", "-colorspace", "bt2020nc"}));
    const struct
    {
        std::vector<std::string> options;
        const char* transfer;
    } cases[] = {
        {{"-f", "MP4 - H.265", "-p", "Same as source"}, "smpte2084"},
        {{"-f", "MP4 - H.265", "-p", "Same as source", "--keep-hdr", "off"}, "bt709"},
        {{"-f", "MKV", "-p", "H.264 - Same as source", "--keep-hdr", "on"}, "bt709"},
    };
    for (const auto& c : cases) {
        const fs::path out = MakeTempFolder("current-hdr-out");
        fs::remove_all(out);
        std::vector<std::string> arguments = {Cli(), "-o", out.string()};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back(source.string());
        const auto result = RunProgram(arguments);
        ASSERT_EQ(result.exitCode, 0) << result.output << result.errors;
        EXPECT_EQ(FfprobeValue(OnlyFile(out).string(), "stream=color_transfer", "v:0"), c.transfer)
            << c.options.back();
    }
}

// --effort reaches the encoder options: the printed ffmpeg command carries the engine's
// options of the level asked for, the preset's (Balanced) without it; a level it does not
// know is a usage error.
TEST(CurrentFormats, EffortChoice)
{
    const struct
    {
        std::vector<std::string> options;
        const char* preset;
    } cases[] = {
        {{}, "-preset:v superfast"},
        {{"--effort", "balanced"}, "-preset:v superfast"},
        {{"--effort", "faster"}, "-preset:v ultrafast"},
        {{"--effort", "smaller"}, "-preset:v slower"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = {Cli(), "--print-ffmpeg",
                                              "-f",  "MP4 - H.265",
                                              "-o",  MakeTempFolder("current-effort").string()};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back(Clip().string());
        const auto result = RunProgram(arguments);
        ASSERT_EQ(result.exitCode, 0) << result.errors;
        EXPECT_NE(result.output.find(c.preset), std::string::npos) << c.preset << result.output;
    }
    const auto bad = RunProgram({Cli(), "--effort", "fastest", Clip().string()});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.errors.find("--effort needs faster, balanced or smaller"), std::string::npos)
        << bad.errors;
}

} // namespace
