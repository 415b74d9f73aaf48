// Streams copied instead of converted, on generated H.264 + AAC files: the copying preset
// remuxes packet for packet, a preset whose audio equals the source's copies that audio
// alone, "always convert" converts it, and a stream the container cannot hold is refused
// before anything is written. Outputs are checked with ffprobe and the ffmpeg program.
#include "engine_client.h"
#include "process.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace morvane::test {
namespace {

namespace fs = std::filesystem;

// Size and hash of every packet of one stream, in order ("size,md5"): what a copy keeps
// whatever the container's time base.
std::vector<std::string> PacketHashes(const fs::path& path, const std::string& stream)
{
    const ProcessResult result =
        RunProgram({"ffmpeg", "-v", "error", "-nostdin", "-i", path.string(), "-map", "0:" + stream,
                    "-c", "copy", "-f", "framemd5", "-"});
    std::vector<std::string> hashes;
    std::istringstream lines(result.output);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        // stream, dts, pts, duration, size, hash, then the side data's (which containers
        // write differently: priming samples)
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, ',');)
            fields.push_back(field.substr(field.find_first_not_of(' ')));
        if (fields.size() >= 6)
            hashes.push_back(fields[4] + "," + fields[5]);
    }
    return hashes;
}

// What the ffmpeg program says decoding the whole file (empty: no error).
std::string DecodeErrors(const fs::path& path)
{
    const ProcessResult result =
        RunProgram({"ffmpeg", "-v", "error", "-nostdin", "-i", path.string(), "-f", "null", "-"});
    return result.exitCode == 0 ? result.errors : "exit " + std::to_string(result.exitCode);
}

double Duration(const fs::path& path)
{
    return std::atof(FfprobeValue(path.string(), "format=duration").c_str());
}

class CopyTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_folder = new fs::path(MakeTempFolder("copy"));
        // 4 s of H.264 with B-frames and a key frame every second, AAC at 48 kHz stereo.
        const std::vector<std::string> media = {
            "-f",      "lavfi", "-i",   "testsrc=size=320x240:rate=25:duration=4",
            "-f",      "lavfi", "-i",   "sine=sample_rate=48000:duration=4",
            "-ac",     "2",     "-c:v", "libx264",
            "-preset", "fast",  "-g",   "25",
            "-bf",     "2",     "-c:a", "aac",
            "-b:a",    "128k"};
        s_ready = GenerateMedia((*s_folder / "source.mkv").string(), media) &&
                  GenerateMedia((*s_folder / "source.mp4").string(), media);
    }
    static void TearDownTestSuite()
    {
        fs::remove_all(*s_folder);
        delete s_folder;
    }
    void SetUp() override { ASSERT_TRUE(s_ready); }

    fs::path In(const std::string& name) const { return *s_folder / name; }

    ConvertReport Convert(const fs::path& input, const std::string& options, const fs::path& output,
                          EngineClient::CancelCondition cancelWhen = {})
    {
        return m_engine.Convert(" encoder -i " + Q(input) + " " + options + " -y " + Q(output),
                                std::move(cancelWhen));
    }

    EngineClient m_engine;
    static fs::path* s_folder;
    static bool s_ready;
};

fs::path* CopyTest::s_folder = nullptr;
bool CopyTest::s_ready = false;

TEST_F(CopyTest, CopyingPresetRemuxesMkvToMp4PacketForPacket)
{
    const fs::path source = In("source.mkv");
    const fs::path out = In("remux.mp4");
    const ConvertReport report = Convert(source, "-f mp4 -vcodec copy -acodec copy", out);
    ASSERT_EQ(report.result, 0) << report.error;
    ASSERT_FALSE(report.positions.empty()); // progress comes from the copied packets

    const std::vector<std::string> video = PacketHashes(source, "v:0");
    ASSERT_GT(video.size(), 90u);
    EXPECT_EQ(PacketHashes(out, "v:0"), video);
    EXPECT_EQ(PacketHashes(out, "a:0"), PacketHashes(source, "a:0"));
    EXPECT_NEAR(Duration(out), Duration(source), 0.05);
    EXPECT_EQ(FfprobeValue(out.string(), "stream=codec_tag_string", "v:0"), "avc1");
    EXPECT_EQ(DecodeErrors(out), "");
}

TEST_F(CopyTest, AudioThatWouldComeOutTheSameIsCopiedUnlessAlwaysConvert)
{
    const fs::path source = In("source.mp4");
    const std::string preset =
        "-f matroska -vcodec libx264 -s 160x120 -acodec libfaac -ar 48000 -ac 2 -ab 192000";
    const std::vector<std::string> audio = PacketHashes(source, "a:0");
    ASSERT_FALSE(audio.empty());

    const fs::path copied = In("copied-audio.mkv");
    ConvertReport report = Convert(source, preset, copied);
    ASSERT_EQ(report.result, 0) << report.error;
    EXPECT_EQ(PacketHashes(copied, "a:0"), audio);
    EXPECT_EQ(FfprobeValue(copied.string(), "stream=width", "v:0"), "160");
    EXPECT_NEAR(Duration(copied), Duration(source), 0.1);
    EXPECT_EQ(DecodeErrors(copied), "");

    const fs::path converted = In("converted-audio.mkv");
    report = Convert(source, preset + " -alwaysconvert", converted);
    ASSERT_EQ(report.result, 0) << report.error;
    EXPECT_NE(PacketHashes(converted, "a:0"), audio);
    EXPECT_EQ(DecodeErrors(converted), "");
}

TEST_F(CopyTest, StreamTheContainerCannotHoldIsRefusedBeforeWriting)
{
    const fs::path source = In("pcm.mkv");
    ASSERT_TRUE(GenerateMedia(source.string(),
                              {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=1", "-f",
                               "lavfi", "-i", "sine=sample_rate=48000:duration=1", "-c:v",
                               "libx264", "-preset", "ultrafast", "-c:a", "pcm_s16le"}));
    const fs::path folder = In("refused");
    fs::create_directories(folder);
    const ConvertReport report =
        Convert(source, "-f mp4 -vcodec copy -acodec copy", folder / "pcm.mp4");
    EXPECT_LT(report.result, 0);
    EXPECT_EQ(report.error,
              "MP4 cannot hold the PCM audio of \"pcm.mkv\": choose MKV, or a preset that "
              "converts.");
    EXPECT_TRUE(FolderContents(folder).empty());

    // MKV holds it.
    const ConvertReport kept =
        Convert(source, "-f matroska -vcodec copy -acodec copy", folder / "pcm.mkv");
    ASSERT_EQ(kept.result, 0) << kept.error;
    EXPECT_EQ(PacketHashes(folder / "pcm.mkv", "a:0"), PacketHashes(source, "a:0"));
}

TEST_F(CopyTest, CancelledCopyLeavesNothing)
{
    const fs::path folder = In("cancelled");
    fs::create_directories(folder);
    const ConvertReport report =
        Convert(In("source.mkv"), "-f mp4 -vcodec copy -acodec copy", folder / "cancelled.mp4",
                [](const ConvertReport& sofar) { return !sofar.positions.empty(); });
    EXPECT_NE(report.result, 0);
    EXPECT_TRUE(FolderContents(folder).empty());
}

} // namespace
} // namespace morvane::test
