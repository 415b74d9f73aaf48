// The user's files around a conversion, through the engine's C API: a file that appears
// under the output's name while converting is kept (the output gets a free name and says
// so), a replaced output keeps its mode and group, and an input cut short while it is read
// is an error. Both ways of writing the output are tried: unnamed files and the named
// partial files of file systems that have none.
#include "engine_client.h"
#include "process.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace morvane::test {
namespace {

namespace fs = std::filesystem;

// One 201 whose first reported position runs `atFirstPosition` on the engine's thread,
// while the output is being written.
struct Conversion
{
    std::function<void()> atFirstPosition;
    bool positionSeen = false;
    std::string renamed;
    std::string error;
    int result = -100;

    static int OnProgress(int code, uint16_t subCode, intptr_t value, void* context)
    {
        auto& self = *static_cast<Conversion*>(context);
        if (code == VXE_PROGRESS_POSITION && subCode == VXE_POSITION_CURRENT &&
            !self.positionSeen) {
            self.positionSeen = true;
            if (self.atFirstPosition)
                self.atFirstPosition();
        }
        if (code == VXE_PROGRESS_STATUS && subCode == VXE_STATUS_RENAMED)
            self.renamed = reinterpret_cast<const char*>(value);
        if (code == VXE_PROGRESS_STATUS && subCode == VXE_STATUS_ERROR)
            self.error = reinterpret_cast<const char*>(value);
        return 0;
    }

    void Run(EngineClient& engine, const std::string& command)
    {
        CONVERTREQUEST request = {command.c_str(), &OnProgress, this};
        result = engine.Call(VXE_MSG_CONVERT, 0, intptr_t(&request));
    }
};

// The parameter: false = unnamed files, true = named partial files.
class FileSafety : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        if (GetParam())
            setenv("VEXO_NO_TMPFILE", "1", 1);
        else
            unsetenv("VEXO_NO_TMPFILE");
        ASSERT_TRUE(engine.Loaded()) << engine.LoadError();
        source = StandardSource("mp4");
        ASSERT_FALSE(source.empty());
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info->name();
        std::replace(name.begin(), name.end(), '/', '_');
        folder = MakeTempFolder("safety_" + name);
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { unsetenv("VEXO_NO_TMPFILE"); }

    EngineClient engine;
    std::string source;
    fs::path folder;
};

TEST_P(FileSafety, NameTakenWhileConvertingIsKeptAndTheOutputGetsAFreeName)
{
    const fs::path target = folder / "clip.flv";
    WriteFile(folder / "clip (2).flv", "another file of the user's");
    Conversion conversion;
    conversion.atFirstPosition = [&] { WriteFile(target, "the user's new file"); };
    conversion.Run(engine, " encoder -i " + Q(source) + " -t 00:00:01.000 -f flv " + Q(target));
    ASSERT_EQ(conversion.result, 0) << conversion.error;
    ASSERT_TRUE(conversion.positionSeen);
    EXPECT_EQ(conversion.renamed, (folder / "clip (3).flv").string());
    EXPECT_EQ(ReadFile(target), "the user's new file");
    EXPECT_EQ(ReadFile(folder / "clip (2).flv"), "another file of the user's");
    EXPECT_EQ(Probe((folder / "clip (3).flv").string(), "format=format_name"), "flv");
    EXPECT_EQ(FolderContents(folder),
              (std::vector<std::string>{"clip (2).flv", "clip (3).flv", "clip.flv"}));

    // A name that stays free is not reported.
    Conversion plain;
    plain.Run(engine,
              " encoder -i " + Q(source) + " -t 00:00:00.500 -f flv " + Q(folder / "other.flv"));
    EXPECT_EQ(plain.result, 0) << plain.error;
    EXPECT_TRUE(plain.renamed.empty()) << plain.renamed;
}

TEST_P(FileSafety, ReplacingKeepsTheModeAndGroup)
{
    // A group of the user's other than the current one; root may give any.
    gid_t group = getegid();
    if (geteuid() == 0) {
        group = getegid() == 1 ? 2 : 1;
    } else {
        std::vector<gid_t> groups(size_t(std::max(getgroups(0, nullptr), 0)));
        groups.resize(size_t(std::max(getgroups(int(groups.size()), groups.data()), 0)));
        for (const gid_t candidate : groups) {
            if (candidate != getegid())
                group = candidate;
        }
    }
    for (const mode_t mode : {mode_t(0640), mode_t(0600)}) {
        const fs::path target = folder / "kept.flv";
        const fs::path link = folder / "link.flv";
        fs::remove(target);
        fs::remove(link);
        WriteFile(target, "old data");
        ASSERT_EQ(chmod(target.c_str(), mode), 0);
        ASSERT_EQ(chown(target.c_str(), uid_t(-1), group), 0);
        fs::create_hard_link(target, link);

        Conversion conversion;
        conversion.Run(engine,
                       " encoder -i " + Q(source) + " -t 00:00:00.500 -f flv -y " + Q(target));
        ASSERT_EQ(conversion.result, 0) << conversion.error;
        struct stat info = {};
        ASSERT_EQ(stat(target.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, mode) << std::oct << info.st_mode;
        EXPECT_EQ(info.st_gid, group) << "only one group to try: " << (group == getegid());
        EXPECT_EQ(info.st_uid, geteuid());
        EXPECT_EQ(Probe(target.string(), "format=format_name"), "flv");
        // The other name still holds the file that was replaced.
        EXPECT_EQ(ReadFile(link), "old data");
    }
}

TEST_P(FileSafety, InputCutShortWhileConvertingIsAnError)
{
    // 20 s with its index at the start, so a file cut short still opens with its length.
    static const std::string twenty = [] {
        const fs::path path = MakeTempFolder("sources") / "twenty.mp4";
        return GenerateMedia(path.string(),
                             {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=20",
                              "-c:v", "mpeg4", "-q:v", "5", "-movflags", "+faststart"})
                   ? path.string()
                   : std::string();
    }();
    ASSERT_FALSE(twenty.empty());
    const uintmax_t size = fs::file_size(twenty);
    struct Case
    {
        const char* name;
        uintmax_t before; // the size the input is cut to before converting (0: not cut)
        bool during;      // cut to half, or emptied, at the first position
        uintmax_t to;
        bool fails;
    };
    const Case cases[] = {
        {"emptied while converting", 0, true, 0, true},
        {"cut to half while converting", 0, true, size / 2, true},
        // damaged before the conversion: shorter than its header says, converted as it is
        {"shorter than its header", size / 2, false, 0, false},
    };
    for (const Case& c : cases) {
        const fs::path input = folder / "input.mp4";
        const fs::path output = folder / "out.avi";
        fs::remove(output);
        fs::copy_file(twenty, input, fs::copy_options::overwrite_existing);
        if (c.before > 0)
            fs::resize_file(input, c.before);
        Conversion conversion;
        if (c.during)
            conversion.atFirstPosition = [&] { fs::resize_file(input, c.to); };
        conversion.Run(engine, " encoder -i " + Q(input) + " -f avi -vcodec mpeg4 " + Q(output));
        ASSERT_TRUE(conversion.positionSeen) << c.name;
        if (c.fails) {
            EXPECT_NE(conversion.result, 0) << c.name;
            EXPECT_NE(conversion.error.find("\"input.mp4\" ended at"), std::string::npos)
                << c.name << ": " << conversion.error;
            EXPECT_NE(conversion.error.find("shrank"), std::string::npos) << conversion.error;
            EXPECT_FALSE(fs::exists(output)) << c.name;
        } else {
            EXPECT_EQ(conversion.result, 0) << c.name << ": " << conversion.error;
            EXPECT_TRUE(fs::exists(output)) << c.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Writes, FileSafety, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "named" : "unnamed"; });

} // namespace
} // namespace morvane::test
