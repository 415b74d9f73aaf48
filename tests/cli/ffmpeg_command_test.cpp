// morvane-cli --print-ffmpeg: for the default preset of every format, the printed command
// run through sh on a clip with an awkward name and a text subtitle track gives the
// streams morvane-cli's own conversion gives (the subtitle track kept or left out alike).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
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

// Per stream "type:value,value,..." of what must agree, and the length.
struct Streams
{
    std::vector<std::string> streams;
    double duration = -1;
};

Streams Describe(const std::string& path)
{
    Streams described;
    const std::string entries =
        "stream=codec_type,codec_name,width,height,r_frame_rate,sample_rate,channels";
    const auto probe = RunProgram(
        {"ffprobe", "-v", "error", "-show_entries", entries, "-of", "compact=nokey=0", path});
    std::istringstream lines(probe.output);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty())
            described.streams.push_back(line);
    }
    const auto format =
        RunProgram({"ffprobe", "-v", "error", "-show_entries", "format=duration", "-of",
                    "default=noprint_wrappers=1:nokey=1", path});
    described.duration = format.output.empty() ? -1 : std::atof(format.output.c_str());
    return described;
}

bool FfmpegHasEncoder(const std::string& name)
{
    const auto result = RunProgram({"ffmpeg", "-hide_banner", "-encoders"});
    return result.output.find(" " + name + " ") != std::string::npos;
}

class FfmpegCommandTest : public ::testing::TestWithParam<const char*>
{
protected:
    static void SetUpTestSuite()
    {
        const fs::path folder = MakeTempFolder("ffmpeg-media");
        s_clip = new fs::path(folder / "my \"odd\" clip é.mp4");
        std::ofstream(folder / "subs.srt") << "1\n00:00:00,200 --> 00:00:01,500\nHello\n\n";
        s_generated = GenerateMedia(
            s_clip->string(),
            {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=2", "-f", "lavfi", "-i",
             "sine=frequency=440:sample_rate=44100:duration=2", "-i",
             (folder / "subs.srt").string(), "-map", "0", "-map", "1", "-map", "2", "-ac", "2",
             "-c:v", "mpeg4", "-q:v", "4", "-c:a", "aac", "-c:s", "mov_text", "-shortest"});
    }
    static void TearDownTestSuite()
    {
        delete s_clip;
        s_clip = nullptr;
    }

    static inline fs::path* s_clip = nullptr;
    static inline bool s_generated = false;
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
    ASSERT_TRUE(s_generated);
    const std::string format = GetParam();
    const fs::path folder = MakeTempFolder("ffmpeg-" + std::to_string(std::hash<std::string>()(format)));
    const fs::path own = folder / "own";
    const fs::path theirs = folder / "ffmpeg";
    fs::create_directories(theirs);

    const auto printed =
        RunProgram({Cli(), "--print-ffmpeg", "-f", format, "-o", theirs.string(), s_clip->string()});
    ASSERT_EQ(printed.exitCode, 0) << printed.output << printed.errors;
    EXPECT_EQ(printed.output.rfind("ffmpeg ", 0) == 0 || printed.output.rfind("# ", 0) == 0, true)
        << printed.output;
    EXPECT_TRUE(fs::is_empty(theirs)); // printing converts nothing
    for (const char* amr : {"libopencore_amrnb", "libvo_amrwbenc"}) {
        if (printed.output.find(amr) != std::string::npos && !FfmpegHasEncoder(amr))
            GTEST_SKIP() << "this ffmpeg has no " << amr << " encoder; the command was:\n"
                         << printed.output;
    }

    const auto converted =
        RunProgram({Cli(), "-f", format, "-o", own.string(), "--overwrite", s_clip->string()});
    ASSERT_EQ(converted.exitCode, 0) << converted.output << converted.errors;
    const auto ran = RunProgram({"sh", "-c", printed.output});
    ASSERT_EQ(ran.exitCode, 0) << printed.output << ran.errors;

    const std::string ownFile = OnlyFile(own);
    const std::string theirFile = OnlyFile(theirs);
    ASSERT_FALSE(ownFile.empty());
    ASSERT_FALSE(theirFile.empty());
    EXPECT_EQ(fs::path(ownFile).filename(), fs::path(theirFile).filename());
    const Streams ours = Describe(ownFile);
    const Streams ffmpeg = Describe(theirFile);
    EXPECT_FALSE(ours.streams.empty());
    EXPECT_EQ(ours.streams, ffmpeg.streams) << printed.output;
    EXPECT_NEAR(ours.duration, ffmpeg.duration, 0.1) << printed.output;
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

} // namespace
