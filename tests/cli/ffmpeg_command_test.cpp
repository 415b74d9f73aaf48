// morvane-cli --print-ffmpeg: for the default preset of every format, and for device
// presets with a clip, a crop, an upright turn, deinterlacing and a size limit, the printed
// commands run through bash on clips with awkward names give what morvane-cli's own
// conversion gives: the same streams (codec, profile, level, B-frames, pixel format,
// picture, rate, sound, language), the same container tags and the same lengths.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "process.h"
#include "test_env.h"

namespace fs = std::filesystem;
using morvane::test::BinDir;
using morvane::test::GenerateMedia;
using morvane::test::MakeTempFolder;
using morvane::test::RunProgram;

namespace {

const char* const kFormats[] = {
    "Apple iPod - MPEG-4", "Apple iPod - H.264", "Apple iPod 5.5G - H.264",
    "Apple iPhone - MPEG-4", "Sony PSP - MPEG-4", "Sony PSP - H.264", "Sony PS3 - H.264",
    "Mobile Phone - 3GP", "Mobile Phone - 3G2", "BlackBerry - MPEG-4", "Apple TV - MPEG-4",
    "FLV", "SWF", "MP4", "AVI", "MPEG1", "MPEG2", "VOB", "WMV", "MOV", "GIF", "MP3", "WAV", "WMA",
    "AAC", "AC3", "AMR", "MP2", "OGG",
    // the formats of today's files, after the catalog's first 29
    "Phone / Tablet - H.264 1080p", "Phone / Tablet - H.265 1080p", "TV - H.264 1080p",
    "TV - H.265 2160p", "MKV", "WebM", "MP4 - H.265", "MP4 - AV1", "FLAC", "Opus"};

std::string Cli()
{
    return (BinDir() / "morvane-cli").string();
}

// The only file in folder ("" when there is not exactly one).
std::string OnlyFile(const fs::path& folder)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files.push_back(entry.path());
    return files.size() == 1 ? files.front().string() : std::string();
}

// What must agree: per stream its codec, profile, level, B-frames, pixel format, picture,
// rate, sound and language, then the container's tags; lengths apart, to compare within
// a tolerance.
struct Described
{
    std::vector<std::string> fields; // "stream N key=value", "tag key=value"
    std::vector<double> durations;   // the container's, then each stream's (-1: none)
};

// The fields of ffprobe's compact output "section|key=value|..." per line.
std::vector<std::map<std::string, std::string>> Sections(const std::string& output)
{
    std::vector<std::map<std::string, std::string>> sections;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty())
            continue;
        std::map<std::string, std::string> fields;
        std::istringstream parts(line);
        for (std::string part; std::getline(parts, part, '|');) {
            const size_t equals = part.find('=');
            if (equals != std::string::npos)
                fields[part.substr(0, equals)] = part.substr(equals + 1);
        }
        sections.push_back(fields);
    }
    return sections;
}

double Seconds(const std::string& text)
{
    return text.empty() || text == "N/A" ? -1 : std::atof(text.c_str());
}

bool IsEncoderTag(std::string key)
{
    // Each program names itself; ffmpeg also tags each Matroska stream with its encoder.
    std::transform(key.begin(), key.end(), key.begin(), ::tolower);
    return key == "tag:encoder";
}

Described Describe(const std::string& path)
{
    Described described;
    const std::string entries =
        "stream=codec_type,codec_name,profile,level,has_b_frames,pix_fmt,width,height,"
        "r_frame_rate,sample_rate,channels,duration:stream_tags=language";
    const auto streams =
        RunProgram({"ffprobe", "-v", "error", "-show_entries", entries, "-of", "compact", path});
    int index = 0;
    for (const auto& stream : Sections(streams.output)) {
        described.durations.push_back(
            Seconds(stream.count("duration") ? stream.at("duration") : std::string()));
        for (const auto& [key, value] : stream) {
            if (key != "duration")
                described.fields.push_back("stream " + std::to_string(index) + " " + key + "=" +
                                           value);
        }
        ++index;
    }
    const auto format = RunProgram({"ffprobe", "-v", "error", "-show_entries",
                                    "format=duration:format_tags", "-of", "compact", path});
    for (const auto& section : Sections(format.output)) {
        described.durations.insert(
            described.durations.begin(),
            Seconds(section.count("duration") ? section.at("duration") : std::string()));
        for (const auto& [key, value] : section) {
            if (key.rfind("tag:", 0) == 0 && !IsEncoderTag(key))
                described.fields.push_back(key + "=" + value);
        }
    }
    return described;
}

bool FfmpegHasEncoder(const std::string& name)
{
    const auto result = RunProgram({"ffmpeg", "-hide_banner", "-encoders"});
    return result.output.find(" " + name + " ") != std::string::npos;
}

// Turns the first track of an MP4 a quarter clockwise for display: its header's matrix
// (what a phone held upright writes), patched in place, as this ffmpeg writes no rotation.
bool TurnFirstTrack(const fs::path& path)
{
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const size_t header = bytes.find("tkhd");
    if (header == std::string::npos || header + 84 > bytes.size())
        return false;
    // version 1 has 64-bit times and duration
    const size_t matrix = header + 44 + (bytes[header + 4] == 1 ? 12 : 0);
    const unsigned char turned[36] = {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 0, 0, 0, 0, 0,
                                      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,    0x40, 0, 0, 0};
    file.seekp(std::streamoff(matrix));
    file.write(reinterpret_cast<const char*>(turned), sizeof turned);
    return bool(file);
}

// The clips: an awkward name, a text subtitle track, container tags and stream languages;
// and one whose picture is stored on its side, to be turned upright.
struct Clips
{
    fs::path plain;
    fs::path rotated;
    bool generated = false;
};

const Clips& TestClips()
{
    static const Clips clips = [] {
        Clips made;
        const fs::path folder = MakeTempFolder("ffmpeg-media");
        made.plain = folder / "my \"odd\" clip é.mp4";
        made.rotated = folder / "it's turned.mp4";
        std::ofstream(folder / "subs.srt") << "1\n00:00:00,200 --> 00:00:01,500\nHello\n\n";
        const bool plain =
            GenerateMedia(made.plain.string(), {"-f",
                                                "lavfi",
                                                "-i",
                                                "testsrc=size=320x240:rate=25:duration=2",
                                                "-f",
                                                "lavfi",
                                                "-i",
                                                "sine=frequency=440:sample_rate=44100:duration=2",
                                                "-i",
                                                (folder / "subs.srt").string(),
                                                "-map",
                                                "0",
                                                "-map",
                                                "1",
                                                "-map",
                                                "2",
                                                "-ac",
                                                "2",
                                                "-c:v",
                                                "mpeg4",
                                                "-q:v",
                                                "4",
                                                "-c:a",
                                                "aac",
                                                "-c:s",
                                                "mov_text",
                                                "-metadata",
                                                "genre=Test tone",
                                                "-metadata:s:v:0",
                                                "language=ger",
                                                "-metadata:s:a:0",
                                                "language=fre",
                                                "-shortest"});
        const bool rotated =
            GenerateMedia(made.rotated.string(),
                          {"-f", "lavfi", "-i", "testsrc=size=240x176:rate=30:duration=2", "-f",
                           "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=2", "-c:v",
                           "libx264", "-preset", "ultrafast", "-c:a", "aac", "-shortest"});
        made.generated = plain && rotated && TurnFirstTrack(made.rotated);
        return made;
    }();
    return clips;
}

// Converts clip with format and options through morvane-cli and through the ffmpeg
// commands it prints, and compares the two outputs.
void CompareWithFfmpeg(const std::string& format, const std::vector<std::string>& options,
                       const fs::path& clip)
{
    const fs::path folder =
        MakeTempFolder("ffmpeg-" + std::to_string(std::hash<std::string>()(format)));
    const fs::path own = folder / "own";
    const fs::path theirs = folder / "ffmpeg";
    fs::create_directories(theirs);

    std::vector<std::string> print = {Cli(), "--print-ffmpeg", "-f", format, "-o", theirs.string()};
    print.insert(print.end(), options.begin(), options.end());
    print.push_back(clip.string());
    const auto printed = RunProgram(print);
    ASSERT_EQ(printed.exitCode, 0) << printed.output << printed.errors;
    EXPECT_EQ(printed.output.rfind("ffmpeg ", 0) == 0 || printed.output.rfind("# ", 0) == 0, true)
        << printed.output;
    EXPECT_TRUE(fs::is_empty(theirs)); // printing converts nothing
    for (const char* amr : {"libopencore_amrnb", "libvo_amrwbenc"}) {
        if (printed.output.find(amr) != std::string::npos && !FfmpegHasEncoder(amr))
            GTEST_SKIP() << "this ffmpeg has no " << amr << " encoder; the command was:\n"
                         << printed.output;
    }

    std::vector<std::string> convert = {Cli(), "-f", format, "-o", own.string(), "--overwrite"};
    convert.insert(convert.end(), options.begin(), options.end());
    convert.push_back(clip.string());
    const auto converted = RunProgram(convert);
    ASSERT_EQ(converted.exitCode, 0) << converted.output << converted.errors;
    const auto ran = RunProgram({"bash", "-e", "-c", printed.output});
    ASSERT_EQ(ran.exitCode, 0) << printed.output << ran.errors;

    // what a palette or a first pass left behind is removed
    const std::string ownFile = OnlyFile(own);
    const std::string theirFile = OnlyFile(theirs);
    ASSERT_FALSE(ownFile.empty());
    ASSERT_FALSE(theirFile.empty()) << printed.output;
    EXPECT_EQ(fs::path(ownFile).filename(), fs::path(theirFile).filename());
    const Described ours = Describe(ownFile);
    const Described ffmpeg = Describe(theirFile);
    EXPECT_FALSE(ours.fields.empty());
    EXPECT_EQ(ours.fields, ffmpeg.fields) << printed.output;
    ASSERT_EQ(ours.durations.size(), ffmpeg.durations.size()) << printed.output;
    for (size_t i = 0; i < ours.durations.size(); ++i)
        EXPECT_NEAR(ours.durations[i], ffmpeg.durations[i], 0.1)
            << (i ? "stream " + std::to_string(i - 1) : std::string("container")) << "\n"
            << printed.output;
}

class FfmpegCommandTest : public ::testing::TestWithParam<const char*>
{
};

TEST_F(FfmpegCommandTest, EveryFormatIsCovered)
{
    const auto result = RunProgram({Cli(), "--list-formats"});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    std::vector<std::string> names;
    std::istringstream lines(result.output);
    for (std::string line; std::getline(lines, line);) {
        const size_t tab = line.find('\t');
        if (tab != std::string::npos)
            names.push_back(line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1));
    }
    for (const char* format : kFormats)
        EXPECT_NE(std::find(names.begin(), names.end(), format), names.end()) << format;
    // and a format added later is not left out of the comparison
    for (const std::string& name : names)
        EXPECT_NE(std::find(std::begin(kFormats), std::end(kFormats), name), std::end(kFormats))
            << name;
}

TEST_P(FfmpegCommandTest, PrintedCommandGivesTheSameStreams)
{
    ASSERT_TRUE(TestClips().generated);
    CompareWithFfmpeg(GetParam(), {}, TestClips().plain);
}

// A device's preset with a clip, a crop, an upright turn and a size limit.
struct DeviceCase
{
    const char* name;
    const char* format;
    std::vector<std::string> options;
    bool rotated;
};

const DeviceCase kDeviceCases[] = {
    {"Clip", "Apple iPod - H.264", {"--clip", "0.400-1.600"}, true},
    {"Crop", "Sony PSP - H.264", {"--crop", "10,8,30,12"}, false},
    {"Rotated", "Apple iPod - H.264", {}, true},
    {"RotatedCropped", "Sony PSP - MPEG-4", {"--crop", "0,20,0,0"}, true},
    // one pass for libx264, two for FFmpeg's own MPEG-4 encoder
    {"SizeLimitH264", "Apple iPod - H.264", {"--size-limit", "60"}, false},
    {"SizeLimitTwoPass", "Apple iPod - MPEG-4", {"--size-limit", "60"}, false},
    {"Deinterlaced", "Apple iPhone - MPEG-4", {"--deinterlace", "on"}, false},
};

class FfmpegDeviceCommandTest : public ::testing::TestWithParam<DeviceCase>
{
};

TEST_P(FfmpegDeviceCommandTest, PrintedCommandGivesTheSameStreams)
{
    ASSERT_TRUE(TestClips().generated);
    const DeviceCase& c = GetParam();
    CompareWithFfmpeg(c.format, c.options, c.rotated ? TestClips().rotated : TestClips().plain);
}

std::string FormatName(const ::testing::TestParamInfo<const char*>& info)
{
    std::string name = info.param;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Formats, FfmpegCommandTest, ::testing::ValuesIn(kFormats), FormatName);
INSTANTIATE_TEST_SUITE_P(Devices, FfmpegDeviceCommandTest, ::testing::ValuesIn(kDeviceCases),
                         [](const ::testing::TestParamInfo<DeviceCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
