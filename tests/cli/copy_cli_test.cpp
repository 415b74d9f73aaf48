// Stream copy through the built morvane-cli: --copy remuxes packet for packet and prints
// an ffmpeg command that copies too; a converting preset copies the audio that would come
// out the same unless --always-convert.
#include <gtest/gtest.h>

#include <filesystem>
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

// Runs the built program on generated clips and compares packets instead of decoded pictures or
// sound. Each test takes a source from Media, passes it to Convert and lists both sides with
// PacketHashes: equal lists mean the stream was copied, different ones that it was encoded again.
// The clips are made once and shared, so tests must only read them.
std::string Cli()
{
    return (BinDir() / "morvane-cli").string();
}

// 2 s of H.264 with B-frames and AAC at 128 kbit/s, in MKV and MP4.
const fs::path& Media()
{
    // The static initializer runs on the first call only, so later callers get the same folder
    // without running ffmpeg again.
    static const fs::path folder = [] {
        const fs::path media = MakeTempFolder("copy-cli-media");
        const std::vector<std::string> sources = {
            "-f",   "lavfi", "-i",   "testsrc=size=320x240:rate=25:duration=2",
            "-f",   "lavfi", "-i",   "sine=sample_rate=48000:duration=2",
            "-ac",  "2",     "-c:v", "libx264",
            "-bf",  "2",     "-c:a", "aac",
            "-b:a", "128k"};
        EXPECT_TRUE(GenerateMedia((media / "clip.mkv").string(), sources));
        EXPECT_TRUE(GenerateMedia((media / "clip.mp4").string(), sources));
        return media;
    }();
    return folder;
}

// Size and hash of every packet of one stream, whatever the container's time base.
std::vector<std::string> PacketHashes(const fs::path& path, const std::string& stream)
{
    // With -c copy the packets are hashed as stored, not decoded, so a second encode shows up even
    // if it sounds the same.
    const auto result = RunProgram({"ffmpeg", "-v", "error", "-nostdin", "-i", path.string(),
                                    "-map", "0:" + stream, "-c", "copy", "-f", "framemd5", "-"});
    std::vector<std::string> hashes;
    std::istringstream lines(result.output);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, ',');)
            fields.push_back(field);
        // Header lines start with '#'. A packet line holds stream, dts, pts, duration, size and
        // hash, so fields 4 and 5 are kept and the times, which depend on the container, are
        // dropped.
        if (!line.empty() && line[0] != '#' && fields.size() >= 6)
            hashes.push_back(fields[4] + "," + fields[5]);
    }
    return hashes;
}

// Returns the path of the converted file, or an empty path after a recorded failure. Each name is
// a folder of its own: reusing one deletes the earlier output.
fs::path Convert(const std::vector<std::string>& options, const fs::path& source,
                 const std::string& name)
{
    const fs::path out = MakeTempFolder("copy-cli-" + name);
    // Whatever is found in the folder later must come from this run.
    fs::remove_all(out);
    std::vector<std::string> arguments = {Cli(), "-o", out.string()};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back(source.string());
    const auto result = RunProgram(arguments);
    EXPECT_EQ(result.exitCode, 0) << result.output << result.errors;
    // Returns at the first entry, so it suits conversions with a single output.
    for (const auto& entry : fs::directory_iterator(out))
        return entry.path();
    ADD_FAILURE() << "no output in " << out;
    return {};
}

TEST(CopyCli, CopyRemuxesAndPrintsACopyingCommand)
{
    const fs::path source = Media() / "clip.mkv";
    const fs::path out = Convert({"-f", "MP4", "--copy"}, source, "remux");
    EXPECT_EQ(out.extension(), ".mp4");
    EXPECT_EQ(PacketHashes(out, "v:0"), PacketHashes(source, "v:0"));
    EXPECT_EQ(PacketHashes(out, "a:0"), PacketHashes(source, "a:0"));

    const auto printed =
        RunProgram({Cli(), "--print-ffmpeg", "-f", "MKV", "--copy", source.string()});
    ASSERT_EQ(printed.exitCode, 0) << printed.errors;
    EXPECT_NE(printed.output.find("-c:v copy"), std::string::npos) << printed.output;
    EXPECT_NE(printed.output.find("-c:a copy"), std::string::npos) << printed.output;
    // ffmpeg cannot filter a copied stream, and a bit rate would only matter to an encoder.
    EXPECT_EQ(printed.output.find("-vf"), std::string::npos) << printed.output;
    EXPECT_EQ(printed.output.find("-b:v"), std::string::npos) << printed.output;
}

TEST(CopyCli, AlwaysConvertTurnsTheAudioCopyOff)
{
    const fs::path source = Media() / "clip.mp4";
    const std::vector<std::string> preset = {"-f", "MKV", "-p", "H.264 - Same as source"};
    const std::vector<std::string> audio = PacketHashes(source, "a:0");
    // Two empty lists would compare equal and prove nothing.
    ASSERT_FALSE(audio.empty());
    EXPECT_EQ(PacketHashes(Convert(preset, source, "copied"), "a:0"), audio);
    std::vector<std::string> always = preset;
    always.push_back("--always-convert");
    EXPECT_NE(PacketHashes(Convert(always, source, "converted"), "a:0"), audio);
}

} // namespace
