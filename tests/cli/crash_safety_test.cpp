// morvane-cli killed in the middle of a conversion over an existing output, and a disk that
// fills up: the old output stays as it was and no partial file is left in the folder, with
// unnamed files and with the named partial files of file systems that have none.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "process.h"
#include "test_env.h"

extern char** environ;

namespace fs = std::filesystem;
using morvane::test::ArgumentVector;
using morvane::test::BinDir;
using morvane::test::FfprobeValue;
using morvane::test::GenerateMedia;
using morvane::test::MakeTempFolder;
using morvane::test::RunProgram;

namespace {

const std::string kOldOutput = "the user's earlier file";

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> Entries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Starts morvane-cli with its output thrown away (or its standard output into a file);
// returns its process id.
pid_t Start(const std::vector<std::string>& arguments, const std::string& output = "/dev/null")
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv = ArgumentVector(arguments);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Whether the process has a file of folder open (an unnamed file shows there too).
bool WritesInto(pid_t pid, const fs::path& folder)
{
    const std::string prefix = fs::canonical(folder).string() + "/";
    std::error_code error;
    for (const auto& entry :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        const fs::path target = fs::read_symlink(entry.path(), error);
        if (!error && target.string().rfind(prefix, 0) == 0)
            return true;
    }
    return false;
}

// Bytes the process has written so far into files it holds open in folder: the output
// being made, named or unnamed (an unnamed file shows as "folder/#inode (deleted)").
std::uintmax_t BytesBeingWritten(pid_t pid, const fs::path& folder)
{
    const std::string prefix = folder.string() + "/";
    std::uintmax_t largest = 0;
    std::error_code error;
    for (const auto& entry :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        const fs::path target = fs::read_symlink(entry.path(), error);
        if (error || target.string().rfind(prefix, 0) != 0)
            continue;
        struct stat file
        {
        };
        if (stat(entry.path().c_str(), &file) == 0)
            largest = std::max(largest, std::uintmax_t(file.st_size));
    }
    return largest;
}

class CrashSafetyTest : public ::testing::TestWithParam<bool>
{
protected:
    static void SetUpTestSuite()
    {
        s_media = new fs::path(MakeTempFolder("crash-media"));
        // H.264 at this size makes an output of many writes, so the kills land mid-file.
        ASSERT_TRUE(GenerateMedia((*s_media / "clip.mp4").string(),
                                  {"-f", "lavfi", "-i", "testsrc2=size=640x360:rate=25:duration=6",
                                   "-f", "lavfi", "-i", "sine=frequency=440:duration=6", "-c:v",
                                   "libx264", "-preset", "ultrafast", "-c:a", "aac"}));
    }
    static void TearDownTestSuite()
    {
        delete s_media;
        s_media = nullptr;
    }

    void SetUp() override
    {
        // The parameter: false = unnamed files, true = named partial files.
        if (GetParam())
            setenv("VEXO_NO_TMPFILE", "1", 1);
        else
            unsetenv("VEXO_NO_TMPFILE");
    }
    void TearDown() override { unsetenv("VEXO_NO_TMPFILE"); }

    static std::vector<std::string> Arguments(const fs::path& out)
    {
        return {(BinDir() / "morvane-cli").string(),
                "-f",
                "PS3.h264",
                "--overwrite",
                "-o",
                out.string(),
                (*s_media / "clip.mp4").string()};
    }

    static fs::path* s_media;
};

fs::path* CrashSafetyTest::s_media = nullptr;

TEST_P(CrashSafetyTest, KilledConversionsLeaveTheOldOutputAndNoPartialFile)
{
    // A whole conversion first: the kills land when the output being written has reached
    // fractions of its size.
    const fs::path whole = MakeTempFolder(GetParam() ? "crash-whole-named" : "crash-whole");
    const auto first = RunProgram(Arguments(whole));
    ASSERT_EQ(first.exitCode, 0) << first.output << first.errors;
    const std::uintmax_t wholeSize = fs::file_size(whole / "clip.mp4");
    ASSERT_GT(wholeSize, 0u);

    const fs::path out = MakeTempFolder(GetParam() ? "crash-named" : "crash-unnamed");
    int killed = 0;
    for (const double fraction : {0.0, 0.2, 0.4, 0.6, 0.8, 0.95}) {
        SCOPED_TRACE("killed at " + std::to_string(fraction) + " of the output");
        WriteText(out / "clip.mp4", kOldOutput);
        const pid_t pid = Start(Arguments(out));
        ASSERT_GT(pid, 0);
        int status = 0;
        bool ended = false;
        while (fraction > 0 && BytesBeingWritten(pid, out) < fraction * double(wholeSize)) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                ended = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        if (!WIFSIGNALED(status))
            continue; // it finished between two looks at the output
        ++killed;
        // Killed before the new file was complete: the old one. Killed after it was linked
        // into place (while the program was ending): the whole new one. Never anything else.
        if (ReadText(out / "clip.mp4") != kOldOutput) {
            EXPECT_NEAR(
                std::atof(FfprobeValue((out / "clip.mp4").string(), "format=duration").c_str()),
                6.0, 0.3);
        }
        if (!GetParam()) {
            EXPECT_EQ(Entries(out), std::vector<std::string>{"clip.mp4"});
        }
    }
    EXPECT_GE(killed, 3);

    // The next conversion into the folder replaces the output and sweeps what was left.
    WriteText(out / "clip.mp4", kOldOutput);
    const auto result = RunProgram(Arguments(out));
    ASSERT_EQ(result.exitCode, 0) << result.output << result.errors;
    EXPECT_EQ(Entries(out), std::vector<std::string>{"clip.mp4"});
    EXPECT_NEAR(std::atof(FfprobeValue((out / "clip.mp4").string(), "format=duration").c_str()),
                6.0, 0.3);
}

TEST_P(CrashSafetyTest, TwoRunsIntoOneNameKeepBothOutputs)
{
    // clip.mp4 of two folders into one output folder, by two programs at once and without
    // --overwrite: the second to finish finds the name taken and takes a free one.
    const fs::path out = MakeTempFolder(GetParam() ? "two-named" : "two-unnamed");
    fs::remove_all(out);
    fs::create_directories(out);
    const fs::path other = MakeTempFolder("two-other");
    const fs::path log = MakeTempFolder("two-log") / (GetParam() ? "named.txt" : "unnamed.txt");
    fs::copy_file(*s_media / "clip.mp4", other / "clip.mp4", fs::copy_options::overwrite_existing);
    const auto arguments = [&](const fs::path& input) {
        return std::vector<std::string>{(BinDir() / "morvane-cli").string(),
                                        "-f",
                                        "PS3.h264",
                                        "-o",
                                        out.string(),
                                        input.string()};
    };
    const pid_t first = Start(arguments(*s_media / "clip.mp4"), log.string());
    ASSERT_GT(first, 0);
    struct Reap
    {
        pid_t pid;
        ~Reap()
        {
            if (pid > 0) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
        }
    } reap{first};
    // Held still once it writes its output, while the second converts from start to end.
    const auto deadline =
        std::chrono::steady_clock::now() + morvane::test::ScaledTimeout(std::chrono::seconds(60));
    while (!WritesInto(first, out) && std::chrono::steady_clock::now() < deadline &&
           waitpid(first, nullptr, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(kill(first, SIGSTOP), 0);
    ASSERT_TRUE(WritesInto(first, out));
    const auto second = RunProgram(arguments(other / "clip.mp4"));
    ASSERT_EQ(second.exitCode, 0) << second.output << second.errors;
    const std::string secondOutput = ReadText(out / "clip.mp4");
    kill(first, SIGCONT);
    int status = 0;
    ASSERT_EQ(waitpid(first, &status, 0), first);
    reap.pid = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(log);

    EXPECT_EQ(Entries(out), (std::vector<std::string>{"clip (2).mp4", "clip.mp4"}));
    EXPECT_EQ(ReadText(out / "clip.mp4"), secondOutput);
    for (const char* name : {"clip.mp4", "clip (2).mp4"})
        EXPECT_NEAR(std::atof(FfprobeValue((out / name).string(), "format=duration").c_str()), 6.0,
                    0.3)
            << name;
    const std::string firstLine = ReadText(log);
    EXPECT_NE(firstLine.find("-> " + (out / "clip (2).mp4").string() +
                             ": Saved as 'clip (2).mp4': 'clip.mp4' appeared during the "
                             "conversion and was kept."),
              std::string::npos)
        << firstLine;
}

INSTANTIATE_TEST_SUITE_P(Files, CrashSafetyTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Named" : "Unnamed"; });

// A file system of 256 KB fills up halfway through the output.
TEST(FullDiskTest, AFullDiskIsAClearErrorAndLeavesTheOldOutput)
{
    const fs::path media = MakeTempFolder("full-media");
    ASSERT_TRUE(GenerateMedia((media / "clip.mp4").string(),
                              {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=4",
                               "-c:v", "libx264", "-preset", "ultrafast"}));
    const fs::path out = MakeTempFolder("full-disk");
    if (mount("morvane-test", out.c_str(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root in a system that allows it)";
    struct Unmount
    {
        fs::path path;
        ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
    } unmount{out};
    WriteText(out / "clip.avi", kOldOutput);

    const auto result = RunProgram({(BinDir() / "morvane-cli").string(), "-f", "AVI", "--overwrite",
                                    "-o", out.string(), (media / "clip.mp4").string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE((result.output + result.errors).find("No space left on device"), std::string::npos)
        << result.output << result.errors;
    EXPECT_EQ(ReadText(out / "clip.avi"), kOldOutput);
    EXPECT_EQ(Entries(out), std::vector<std::string>{"clip.avi"});
}

} // namespace
