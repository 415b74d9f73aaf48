// morvane-cli as a user runs it: the listing commands on a fresh user and on a user
// with a store, and usage errors.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "process.h"
#include "test_env.h"

using morvane::test::BinDir;
using morvane::test::RunProgram;

namespace {

// Full path of the program under test, as a string because it becomes the first element of the
// argument list given to RunProgram.
std::string Cli()
{
    return (BinDir() / "morvane-cli").string();
}

// Splits captured output into lines without their newlines. A newline at the very end adds no
// empty last line, and empty text gives an empty vector, so size() is the number of records
// printed.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Splits one record at its tabs. An empty field between two tabs is kept, but std::getline yields
// nothing after a final tab, so an empty last column would make the count one short.
std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, '\t');) {
        fields.push_back(field);
    }
    return fields;
}

// Folder in which the tests expect the user's store. XDG_DATA_HOME has to be set before this is
// called, since a path cannot be built from the null pointer std::getenv returns for an unset
// variable.
std::filesystem::path StoreFolder()
{
    return std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "Zembrin" / "Morvane";
}

// The tests share one data folder; each starts without a store.
class CliTest : public ::testing::Test
{
protected:
    // Runs before each test, so a store written by one test cannot reach the next. remove_all does
    // not fail when the folder is missing.
    void SetUp() override { std::filesystem::remove_all(StoreFolder()); }
};

// With no store present, both listings must come from the built-in catalog. The order of the lines
// is checked as well as their number, so adding or moving a format means updating the indexes
// here.
TEST_F(CliTest, FreshUserListsTheFactoryCatalogAndWritesNothing)
{
    const auto formats = RunProgram({Cli(), "--list-formats"});
    ASSERT_EQ(formats.exitCode, 0) << formats.errors;
    const auto formatLines = Lines(formats.output);
    // The 29 original formats, each group's current formats after them.
    ASSERT_EQ(formatLines.size(), 29u + 10u);
    // Spot checks at the group borders: the current formats sit at 11 to 14, 25 to 28 and 37 to
    // 38, which is 4 + 4 + 2 = 10, and the other 29 places belong to the original ones.
    EXPECT_EQ(formatLines.front(),
              "Devices\tApple iPod - MPEG-4\tiPod.mpeg4\t.mp4\tmp4\taudio+video");
    EXPECT_EQ(formatLines[10], "Devices\tApple TV - MPEG-4\tAppleTV.mpeg4\t.mp4\tmp4\taudio+video");
    EXPECT_EQ(formatLines[11],
              "Devices\tPhone / Tablet - H.264 1080p\tphone.h264\t.mp4\tmp4\taudio+video");
    EXPECT_EQ(formatLines[14], "Devices\tTV - H.265 2160p\ttv.hevc\t.mp4\tmp4\taudio+video");
    EXPECT_EQ(formatLines[22], "Videos\tWMV\twmv2\t.wmv\tasf\taudio+video");
    EXPECT_EQ(formatLines[24], "Videos\tGIF\tgif\t.gif\tgif\tvideo");
    EXPECT_EQ(formatLines[25], "Videos\tMKV\tmkv\t.mkv\tmatroska\taudio+video");
    EXPECT_EQ(formatLines[26], "Videos\tWebM\twebm\t.webm\twebm\taudio+video");
    EXPECT_EQ(formatLines[28], "Videos\tMP4 - AV1\tmp4.av1\t.mp4\tmp4\taudio+video");
    EXPECT_EQ(formatLines[36], "Audios\tOGG\togg\t.ogg\togg\taudio");
    EXPECT_EQ(formatLines[37], "Audios\tFLAC\tflac\t.flac\tflac\taudio");
    EXPECT_EQ(formatLines.back(), "Audios\tOpus\topus\t.opus\topus\taudio");

    const auto presets = RunProgram({Cli(), "--list-presets"});
    ASSERT_EQ(presets.exitCode, 0) << presets.errors;
    const auto presetLines = Lines(presets.output);
    // The test of the user store below starts from the same total of 110, so the two must change
    // together.
    ASSERT_EQ(presetLines.size(), 66u + 44u);
    int defaults = 0;
    int favorites = 0;
    for (const std::string& line : presetLines) {
        const auto fields = Fields(line);
        // Columns are group, format, position, preset name, favorite flag, default flag and
        // summary. The assertion ends the test on a short line, before the indexing below could
        // run past the end.
        ASSERT_EQ(fields.size(), 7u) << line;
        defaults += fields[5] == "1";
        favorites += fields[4] == "1";
        // FLV's default is its third preset, which shows that the flag follows the catalog and is
        // not simply set on position 0.
        if (fields[1] == "FLV" && fields[5] == "1") {
            EXPECT_EQ(fields[2], "2");
            EXPECT_EQ(fields[3], "Medium Quality");
        }
    }
    // One default for each of the 39 formats.
    EXPECT_EQ(defaults, 29 + 10);
    EXPECT_EQ(favorites, 15);
    EXPECT_EQ(presetLines.front(),
              "Devices\tApple iPod - MPEG-4\t0\tAuto\t1\t1\tMP4; Video: MPEG4, Size=320x240, "
              "Frame Rate=25 fps, Bit Rate=572 kbps; Audio: AAC, Channels=Stereo, Sample "
              "Rate=44100, Bit Rate=128 kbps");

    // SetUp removed the folder, so its presence here would mean that a listing had created it.
    EXPECT_FALSE(std::filesystem::exists(StoreFolder()));
}

// A format can be chosen by name in any letter case or by id, and the value may follow as a
// separate argument or after an equals sign.
TEST_F(CliTest, ListPresetsOfOneFormat)
{
    for (const char* name : {"FLV", "flv", "Flv"}) {
        const auto result = RunProgram({Cli(), "--list-presets", name});
        ASSERT_EQ(result.exitCode, 0) << name << result.errors;
        const auto lines = Lines(result.output);
        ASSERT_EQ(lines.size(), 6u) << name;
        EXPECT_EQ(Fields(lines[2])[3], "Medium Quality");
        EXPECT_EQ(Fields(lines[2])[5], "1");
    }
    // The id 3g2 differs from the display name, which the second column of the output confirms.
    const auto byId = RunProgram({Cli(), "--list-presets=3g2"});
    ASSERT_EQ(byId.exitCode, 0);
    EXPECT_EQ(Lines(byId.output).size(), 8u);
    EXPECT_EQ(Fields(Lines(byId.output)[0])[1], "Mobile Phone - 3G2");
}

// A format named in the store shows the user's presets instead of the factory ones, odd values are
// repaired only in the output, and the file itself stays as it was.
TEST_F(CliTest, ReadsTheUserStoreButNeverChangesIt)
{
    std::filesystem::create_directories(StoreFolder());
    const auto path = StoreFolder() / "Presets.xml";
    // A user's preset whose name holds a tab, and a default out of range.
    const std::string store =
        "<?xml version=\"1.0\"?>\n<Presets Version=\"1.0.0\"><Factory Name=\"Zembrin Morvane\" "
        "Default=\"0\"><Group Name=\"Flash\" Default=\"0\"><Format Name=\"FLV\" Default=\"9\">"
        "<Preset Name=\"Mine&#9;here\" Favorite=\"1\"><Audio Format=\"flv.mp3\" Channels=\"2\" "
        "SampleRate=\"44100\" BitRate=\"128000\" Disable=\"0\"/><Video Format=\"flv\" "
        "Size=\"320x240\" FrameRate=\"25/1\" BitRate=\"500000\" Disable=\"0\"/></Preset>"
        "</Format></Group></Factory></Presets>\n";
    // The temporary stream is closed at the end of this statement, so the whole file is on disk
    // before the program starts.
    std::ofstream(path) << store;

    // The formats the store does not name show their factory presets (110 less FLV's 6).
    const auto all = RunProgram({Cli(), "--list-presets"});
    ASSERT_EQ(all.exitCode, 0) << all.errors;
    EXPECT_EQ(Lines(all.output).size(), 1u + 110u - 6u);
    const auto result = RunProgram({Cli(), "--list-presets", "FLV"});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    const auto lines = Lines(result.output);
    ASSERT_EQ(lines.size(), 1u);
    // The tab in the name comes out as a space, since a real one would split the column and give
    // eight fields. Default 9 is out of range for a single preset, yet position 0 is flagged as
    // the default. The stored 500000 and 128000 are shown as 500 and 128 kbps.
    EXPECT_EQ(Fields(lines[0]),
              (std::vector<std::string>{"Flash", "FLV", "0", "Mine here", "1", "1",
                                        // one text split over lines
                                        // NOLINTNEXTLINE(bugprone-suspicious-missing-comma)
                                        "FLV; Video: FLV, Size=320x240, Frame Rate=25 fps, Bit "
                                        "Rate=500 kbps; Audio: MP3, Channels=Stereo, Sample "
                                        "Rate=44100, Bit Rate=128 kbps"}));

    std::ifstream in(path);
    std::stringstream after;
    after << in.rdbuf();
    EXPECT_EQ(after.str(), store);
    // Presets.xml must be the only entry, so reading may not leave any other file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(StoreFolder()),
                            std::filesystem::directory_iterator()),
              1);
}

// Each bad command line must give exit code 2, an empty standard output and a message that points
// to the help.
TEST_F(CliTest, UsageErrorsExitWithTwo)
{
    // Arguments only; the program path is added in the loop. The test creates none of the inputs
    // named here, so the errors have to come from the arguments themselves.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--bogus"},
        {"-x"},
        {"--list-formats=all"},
        {"--list-presets", "Betamax"},
        {"--list-presets="},
        {"--list-formats", "--list-presets"},
        {"--list-formats", "extra"},
        {"--format"},
        {"-o", "out"},
        {"--title", "x"},
        {"--probe", "a.flv", "b.flv"},
        {"--probe", "a.flv", "--overwrite"},
        {"--list-formats", "-o", "out"},
        {"--overwrite", "--skip-existing", "a.flv"},
        {"--clip", "5-2", "a.flv"},
        {"--clip", "-", "a.flv"},
        {"--clip", "1:2:3:4-", "a.flv"},
        {"--crop", "1,2,3", "a.flv"},
        {"--crop", "1,2,3,-4", "a.flv"},
        {"--size-limit", "0", "a.flv"},
        {"--year", "1999a", "a.flv"},
        {"--audio-stream", "-1", "a.flv"},
        {"--video-stream", "first", "a.flv"},
        {"--audio-stream", "1"},
        {"--subfolders=yes", "a.flv"},
        {"--hw=1", "a.flv"},
        {"--hw"},
        {"--list-formats", "--hw"},
        {"--burn-subtitles", "x", "a.flv"},
        {"--burn-subtitles", "-1", "a.flv"},
        {"--burn-subtitles", "0"},
        {"--deinterlace", "yes", "a.flv"},
        {"--deinterlace", "a.flv"},
        {"--keep-hdr", "maybe", "a.flv"},
        {"--copy=1", "a.flv"},
        {"--copy", "-p", "Auto", "a.flv"},
        {"--copy", "--always-convert", "a.flv"},
        {"--always-convert"},
        {"-f", "FLV", "--copy", "a.flv"}, // no copying preset
        // Checked against the catalog, before any input is looked at.
        {"-f", "Betamax", "a.flv"},
        {"-f", "FLV", "-p", "No Such Preset", "a.flv"},
        {"--name", "{nmae}", "a.flv"},
        {"--name", "../{name}", "a.flv"},
        {"--import-presets"},
        {"--import-presets", "x.xml", "a.flv"},
        {"--replace", "a.flv"},
    };
    // Taken by value because the list is const and the loop inserts into each entry.
    for (auto arguments : cases) {
        arguments.insert(arguments.begin(), Cli());
        const auto result = RunProgram(arguments);
        EXPECT_EQ(result.exitCode, 2) << ::testing::PrintToString(arguments) << result.errors;
        // Also rules out partial work, such as printing the formats before rejecting the extra
        // argument.
        EXPECT_TRUE(result.output.empty());
        EXPECT_NE(result.errors.find("morvane-cli: "), std::string::npos);
        EXPECT_NE(result.errors.find("--help"), std::string::npos);
    }
    // Asking for help is not an error: the text goes to standard output and the exit code is 0.
    const auto help = RunProgram({Cli(), "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("--list-presets [FORMAT]"), std::string::npos);
    EXPECT_NE(help.output.find("--skip-existing"), std::string::npos);
    EXPECT_NE(help.output.find("--burn-subtitles N"), std::string::npos);
    // The space after the name keeps a longer option that begins with the same letters from
    // matching.
    EXPECT_NE(help.output.find("--hw "), std::string::npos);
}

// The steps build on each other: a plain import, the same file again with --replace, then a
// damaged copy against the store those two left behind.
TEST_F(CliTest, ImportPresetsAddsKeepsSameNamesAndRefusesDamagedFiles)
{
    // Lies outside the store folder, so SetUp does not delete it; opening it for writing below
    // replaces what an earlier run left.
    const auto file = std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "import.xml";
    // "Modem Quality" is a factory name of FLV; "Mine" is new
    std::ofstream(file)
        << "<?xml version=\"1.0\"?>\n<Presets Version=\"1.0.0\"><Factory Name=\"Zembrin Morvane\" "
           "Default=\"0\"><Group Name=\"Flash\" Default=\"0\"><Format Name=\"FLV\" Default=\"0\">"
           "<Preset Name=\"Mine\" Favorite=\"0\"><Audio Format=\"flv.mp3\" Channels=\"2\" "
           "SampleRate=\"44100\" BitRate=\"128000\" Disable=\"0\"/><Video Format=\"flv\" "
           "Size=\"320x240\" FrameRate=\"25/1\" BitRate=\"500000\" Disable=\"0\"/></Preset>"
           "<Preset Name=\"Modem Quality\" Favorite=\"0\"><Audio Format=\"flv.mp3\" "
           "Channels=\"2\" SampleRate=\"44100\" BitRate=\"128000\" Disable=\"0\"/><Video "
           "Format=\"flv\" Size=\"320x240\" FrameRate=\"25/1\" BitRate=\"777000\" "
           "Disable=\"0\"/></Preset></Format></Group></Factory></Presets>\n";
    // Lists through a new process, so it sees what was really saved. It uses EXPECT because a
    // failing ASSERT returns without a value, which a lambda returning a vector cannot do.
    auto flvPresets = [] {
        const auto listed = RunProgram({Cli(), "--list-presets", "FLV"});
        EXPECT_EQ(listed.exitCode, 0) << listed.errors;
        return Lines(listed.output);
    };
    // Taken before the first import, while there is no store, so this counts the factory presets
    // alone.
    const size_t factoryCount = flvPresets().size();

    const auto first = RunProgram({Cli(), "--import-presets", file.string()});
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    // A skipped name is no failure: the exit code stays 0, and the preset left out is named on the
    // error stream.
    EXPECT_NE(first.output.find("1 added, 0 replaced"), std::string::npos) << first.output;
    EXPECT_NE(first.errors.find("  FLV: Modem Quality"), std::string::npos) << first.errors;
    auto lines = flvPresets();
    ASSERT_EQ(lines.size(), factoryCount + 1);
    EXPECT_EQ(Fields(lines.back())[3], "Mine");
    EXPECT_EQ(Fields(lines.front())[3], "Modem Quality");
    // The imported "Modem Quality" has a bit rate of 777000, so "777 kbps" tells it apart from the
    // factory preset, which must still be in place.
    EXPECT_EQ(Fields(lines.front())[6].find("777 kbps"), std::string::npos);

    const auto replaced = RunProgram({Cli(), "--import-presets", file.string(), "--replace"});
    ASSERT_EQ(replaced.exitCode, 0) << replaced.errors;
    // Both presets count as replaced, because "Mine" is in the store since the first import.
    // Replacing keeps the positions, so the list stays the same length and "Modem Quality" is
    // still first.
    EXPECT_NE(replaced.output.find("0 added, 2 replaced"), std::string::npos) << replaced.output;
    lines = flvPresets();
    EXPECT_EQ(lines.size(), factoryCount + 1);
    EXPECT_NE(Fields(lines.front())[6].find("777 kbps"), std::string::npos) << lines.front();

    // a cut file changes nothing and says so
    const auto store = StoreFolder() / "Presets.xml";
    std::ifstream before(store);
    std::stringstream storeBefore;
    storeBefore << before.rdbuf();
    // Half of the file ends before the closing tags, so it is no longer well-formed XML. The copy
    // of the store was read first, to have something to compare with.
    std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
    const auto damaged = RunProgram({Cli(), "--import-presets", file.string()});
    // The command line is valid and only the file is bad, hence 1 and not the 2 of a usage error.
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_NE(damaged.errors.find("nothing was imported"), std::string::npos) << damaged.errors;
    std::ifstream after(store);
    std::stringstream storeAfter;
    storeAfter << after.rdbuf();
    EXPECT_EQ(storeAfter.str(), storeBefore.str());
}

} // namespace
