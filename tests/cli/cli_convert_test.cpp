// morvane-cli converting generated media as a user runs it: folders with mixed files,
// outputs that exist (with and without a terminal), Ctrl+C, awkward names, missing
// inputs, an output folder that cannot be made, the per-file settings and --probe.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include "process.h"
#include "terminal_run.h"
#include "test_env.h"

#include "cli/cli_progress.h"

// Runs the command-line program as a child process on small generated media and judges it by its
// exit code, its printed text and the files it leaves behind. The fixture makes the shared media
// once and gives each test a folder of its own, so whole folder listings can be compared.
// RunProgram serves the runs without a terminal, while RunOnTerminal waits for a text and then
// types an answer or a control key. Pausing with Ctrl+Z needs its own terminal loop, which passes
// this environment on to the child. The last test calls the progress formatter directly, with no
// process at all.
extern char** environ;

namespace fs = std::filesystem;
using morvane::test::BinDir;
using morvane::test::FfprobeValue;
using morvane::test::GenerateMedia;
using morvane::test::MakeTempFolder;
using morvane::test::RunOnTerminal;
using morvane::test::RunProgram;

namespace {

std::string Cli()
{
    return (BinDir() / "morvane-cli").string();
}

// Reads in binary mode, so comparisons are byte for byte. A file that cannot be opened gives an
// empty string, which then fails a comparison with the expected content.
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Makes the parent folders first, so a test can plant an output in a folder that does not exist
// yet. An existing file is replaced.
void WriteText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Moves on by one character after each hit, so overlapping matches count too: "aa" is found twice
// in "aaa".
size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// atof gives 0 for text that is not a number, so an output without a readable duration fails the
// comparison with its expected length.
double Duration(const fs::path& path)
{
    return std::atof(FfprobeValue(path.string(), "format=duration").c_str());
}

// The order of a directory walk is not specified, so the names are sorted to compare with a fixed
// list. Everything in the folder is listed, which is how a leftover temporary file shows up. A
// missing folder throws.
std::vector<std::string> Entries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Media made once for every test: a short video with sound, a sound-only file, a text
// file and a playlist that names a video in another folder.
class CliConvertTest : public ::testing::Test
{
protected:
    // The video has sound at 44100 Hz and lasts one second; the tone has 11025 Hz and lasts two.
    // Tests rely on these differences to tell which sound reached an output.
    static void SetUpTestSuite()
    {
        // Owned by the suite and deleted in TearDownTestSuite; Video() and Tone() dereference it,
        // so they can only be called between the two.
        s_media = new fs::path(MakeTempFolder("media"));
        const fs::path& media = *s_media;
        ASSERT_TRUE(GenerateMedia((media / "video.flv").string(),
                                  {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=10:duration=1",
                                   "-f", "lavfi", "-i", "sine=frequency=440:duration=1", "-c:v",
                                   "flv1", "-c:a", "libmp3lame", "-ar", "44100"}));
        ASSERT_TRUE(GenerateMedia(
            (media / "tone.wav").string(),
            {"-f", "lavfi", "-i", "sine=frequency=880:sample_rate=11025:duration=2"}));
    }
    static void TearDownTestSuite()
    {
        delete s_media;
        s_media = nullptr;
    }

    // The folder carries the test's name and is made anew for each test, so the outputs of one do
    // not disturb the listings of another.
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_folder = MakeTempFolder(std::string("case-") + info->name());
    }

    static fs::path Video() { return *s_media / "video.flv"; }
    static fs::path Tone() { return *s_media / "tone.wav"; }

    // A folder with a video, a sound-only file, a text file and a playlist naming
    // ../elsewhere/other.flv.
    fs::path MakeMixedFolder()
    {
        const fs::path source = m_folder / "mixed";
        fs::create_directories(source);
        fs::create_directories(m_folder / "elsewhere");
        fs::copy_file(Video(), source / "video.flv");
        fs::copy_file(Tone(), source / "tone.wav");
        // Lies outside the folder that is returned, so a walk of that folder reaches it only
        // through the playlist, whose entry is relative to the playlist's own place.
        fs::copy_file(Video(), m_folder / "elsewhere" / "other.flv");
        WriteText(source / "notes.txt", "not a video\n");
        WriteText(source / "list.m3u", "#EXTM3U\n#EXTINF:1,Other\n../elsewhere/other.flv\n");
        return source;
    }

    fs::path m_folder;
    static fs::path* s_media;
};

fs::path* CliConvertTest::s_media = nullptr;

// Converts one folder to two video formats and one audio format, then checks where outputs go when
// no folder is given.
TEST_F(CliConvertTest, MixedFolderConvertsToThreeFormats)
{
    const fs::path source = MakeMixedFolder();
    struct Case
    {
        const char* format;
        const char* extension;
        const char* container; // ffprobe's format name
        bool video;
    };
    // The names differ in letter case on purpose: "avi" here and "AVI" further down select the
    // same format.
    const Case cases[] = {
        {"FLV", ".flv", "flv", true}, {"avi", ".avi", "avi", true}, {"MP3", ".mp3", "mp3", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // One folder per format keeps each listing down to the files of a single run.
        const fs::path out = m_folder / "out" / c.format;
        const auto result = RunProgram(
            {Cli(), "-f", c.format, "-o", out.string(), "--filter", "*", source.string()});
        EXPECT_EQ(result.exitCode, 0) << result.output << result.errors;
        // An audio format takes the sound-only file too.
        std::vector<std::string> expected = {std::string("other") + c.extension,
                                             std::string("video") + c.extension};
        // Goes between "other" and "video", because the expected list has to be in the sorted
        // order that Entries returns.
        if (!c.video)
            expected.insert(expected.begin() + 1, std::string("tone") + c.extension);
        EXPECT_EQ(Entries(out), expected);
        for (const char* name : {"video", "other"}) {
            const fs::path output = out / (std::string(name) + c.extension);
            EXPECT_EQ(FfprobeValue(output.string(), "format=format_name"), c.container);
            EXPECT_NEAR(Duration(output), 1.0, 0.25);
            // An empty answer means there is no video stream, which is right for MP3 and wrong for
            // the other two.
            EXPECT_EQ(FfprobeValue(output.string(), "stream=codec_type", "v").empty(), !c.video);
        }
        // The files left out are counted, not listed, and do not make the run fail; an
        // audio format takes the sound-only file.
        EXPECT_EQ(result.errors.find("tone.wav"), std::string::npos) << result.errors;
        // The two files left out are tone.wav and notes.txt; the playlist itself is not counted,
        // only the video it names. For MP3 the tone moves over to the converted files, which makes
        // three.
        EXPECT_NE(result.output.find(c.video ? "Summary: 2 done, 0 failed, 0 skipped, 2 files "
                                               "without a video stream left out\n"
                                             : "Summary: 3 done, 0 failed, 0 skipped"),
                  std::string::npos)
            << result.output;
    }
    // Without -o each output goes beside its input; an output that would replace its
    // own input gets a free name and leaves the input whole.
    const fs::path other = m_folder / "elsewhere" / "other.flv";
    // The filter picks only the playlist, so just the video it names is converted, and the output
    // lands beside that video and not beside the playlist.
    auto beside = RunProgram({Cli(), "-f", "AVI", "--filter", "*.m3u", source.string()});
    EXPECT_EQ(beside.exitCode, 0) << beside.errors;
    EXPECT_NEAR(Duration(m_folder / "elsewhere" / "other.avi"), 1.0, 0.25);
    const std::string before = ReadText(other);
    // The input and the natural output name are the same file here. Even --overwrite must not
    // replace it, so the output becomes "other (2).flv" and the input's bytes are compared before
    // and after.
    beside = RunProgram({Cli(), "-f", "FLV", "--overwrite", other.string()});
    EXPECT_EQ(beside.exitCode, 0) << beside.output << beside.errors;
    EXPECT_EQ(ReadText(other), before);
    EXPECT_NEAR(Duration(m_folder / "elsewhere" / "other (2).flv"), 1.0, 0.25);
    EXPECT_NE(beside.output.find("other (2).flv"), std::string::npos) << beside.output;
}

TEST_F(CliConvertTest, WithoutAFilterTakesEveryVideoAndWritesNoSettingsOrStore)
{
    const fs::path source = MakeMixedFolder();
    // Both variables have to be set by the test environment, since building a path from a null
    // pointer is undefined.
    const fs::path config = fs::path(std::getenv("XDG_CONFIG_HOME")) / "Zembrin" / "Morvane.conf";
    const fs::path store = fs::path(std::getenv("XDG_DATA_HOME")) / "Zembrin" / "Morvane";
    // Cleared first, so that finding the folder at the end could only mean one of these runs made
    // it.
    fs::remove_all(store);

    // Every file with a video (the playlist's too), whatever the wizard's DefaultFilter.
    fs::remove(config);
    auto result =
        RunProgram({Cli(), "-f", "AVI", "-o", (m_folder / "a").string(), source.string()});
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(Entries(m_folder / "a"), (std::vector<std::string>{"other.avi", "video.avi"}));
    EXPECT_NE(result.output.find("2 files without a video stream left out"), std::string::npos)
        << result.output;
    // A run without a settings file must not create one.
    EXPECT_FALSE(fs::exists(config));

    const std::string settings = "[Settings]\nDefaultFilter=*.m3u\n";
    // If this filter were applied, only the playlist's other.avi would come out. Getting video.avi
    // as well shows that the stored filter has no effect on the command line.
    WriteText(config, settings);
    result = RunProgram({Cli(), "-f", "AVI", "-o", (m_folder / "b").string(), source.string()});
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(Entries(m_folder / "b"), (std::vector<std::string>{"other.avi", "video.avi"}));
    EXPECT_EQ(ReadText(config), settings);
    // The exact listing also catches a lock or temporary file written next to the settings.
    EXPECT_EQ(Entries(config.parent_path()), std::vector<std::string>{"Morvane.conf"});
    EXPECT_FALSE(fs::exists(store));
    // The settings folder is shared with the other tests, so the planted file must not stay
    // behind.
    fs::remove(config);
}

TEST_F(CliConvertTest, ExistingOutputsWithoutATerminal)
{
    struct Case
    {
        std::vector<std::string> options;
        bool replaced;
    };
    // With no terminal there is nobody to ask, so the run without an option has to behave like
    // --skip-existing and keep the file.
    const Case cases[] = {{{}, false}, {{"--skip-existing"}, false}, {{"--overwrite"}, true}};
    int n = 0;
    for (const Case& c : cases) {
        // The counter gives each case its own folder, 0 to 2, so no case sees the output of the
        // one before.
        const fs::path out = m_folder / std::to_string(n++);
        WriteText(out / "video.avi", "keep me");
        std::vector<std::string> arguments = {Cli(), "-f", "AVI", "-o", out.string()};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back(Video().string());
        const auto result = RunProgram(arguments);
        // Adds the program's own text to each failure reported in the rest of this pass.
        SCOPED_TRACE(result.output + result.errors);
        if (c.replaced) {
            EXPECT_EQ(result.exitCode, 0);
            EXPECT_NEAR(Duration(out / "video.avi"), 1.0, 0.25);
        } else {
            // A skipped file alone is enough for exit code 1, although nothing failed.
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_EQ(ReadText(out / "video.avi"), "keep me");
            EXPECT_NE(result.output.find("Skipped"), std::string::npos);
            EXPECT_NE(result.output.find("0 done, 0 failed, 1 skipped"), std::string::npos);
        }
        EXPECT_EQ(Entries(out).size(), 1u); // no temporary file left
    }
}

TEST_F(CliConvertTest, OverwriteQuestionOnATerminal)
{
    // Three inputs whose outputs exist.
    const fs::path in = m_folder / "in";
    fs::create_directories(in);
    for (const char* name : {"a", "b", "c"})
        fs::copy_file(Video(), in / (std::string(name) + ".flv"));
    // Plants an "old" output for each input. It has to run before each round, because an answer
    // may have replaced the files.
    const auto prepare = [&](const fs::path& out) {
        for (const char* name : {"a", "b", "c"})
            WriteText(out / (std::string(name) + ".avi"), "old");
    };
    // Pairs each answer with the next appearance of the question, so the answers are used up in
    // order. One job at a time keeps the questions in the order a, b, c.
    const auto run = [&](const fs::path& out, const std::vector<std::string>& answers) {
        std::vector<std::pair<std::string, std::string>> steps;
        steps.reserve(answers.size());
        for (const std::string& answer : answers)
            steps.emplace_back("Overwrite '", answer);
        return RunOnTerminal({Cli(), "-j", "1", "-f", "AVI", "-o", out.string(),
                              (in / "a.flv").string(), (in / "b.flv").string(),
                              (in / "c.flv").string()},
                             steps);
    };

    // An unclear answer is asked again; "y" replaces; "N" keeps this and every later
    // file without asking again.
    const fs::path some = m_folder / "some";
    prepare(some);
    // "maybe" makes the question for a.avi come again, "y" then replaces it, and "N" at b.avi also
    // settles c.avi. That is three questions in all, with two files kept, hence exit code 1.
    auto result = run(some, {"maybe\n", "y\n", "N\n"});
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_EQ(Count(result.output, "Overwrite '"), 3u) << result.output;
    EXPECT_NE(result.output.find("Please answer"), std::string::npos);
    EXPECT_NEAR(Duration(some / "a.avi"), 1.0, 0.25);
    EXPECT_EQ(ReadText(some / "b.avi"), "old");
    EXPECT_EQ(ReadText(some / "c.avi"), "old");
    // The progress bar: file i/n, the batch's percentage and time left.
    EXPECT_NE(result.output.find("[1/3] a.flv"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find(" left"), std::string::npos);

    // "a" (all) replaces every file after one question.
    const fs::path all = m_folder / "all";
    prepare(all);
    // Only one answer is supplied, so a second question would be left without a reply.
    result = run(all, {"a\n"});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(Count(result.output, "Overwrite '"), 1u);
    for (const char* name : {"a.avi", "b.avi", "c.avi"})
        EXPECT_NEAR(Duration(all / name), 1.0, 0.25) << name;

    // "n" keeps only this file; "c" (cancel) keeps this and the later ones.
    const fs::path mixed = m_folder / "mixed";
    prepare(mixed);
    // "n" settles a.avi alone, so b.avi is asked about; "c" there also covers c.avi. Two
    // questions, three files skipped.
    result = run(mixed, {"n\n", "c\n"});
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_EQ(Count(result.output, "Overwrite '"), 2u);
    EXPECT_NE(result.output.find("0 done, 0 failed, 3 skipped"), std::string::npos);
}

// Two files at once: the question for the existing output in the middle comes once, the
// answer holds, and the other files convert as they would one at a time.
TEST_F(CliConvertTest, ParallelRunAsksOnceForTheExistingOutput)
{
    const fs::path in = m_folder / "in";
    const fs::path out = m_folder / "out";
    fs::create_directories(in);
    for (const char* name : {"a", "b", "c", "d"})
        fs::copy_file(Video(), in / (std::string(name) + ".flv"));
    // Only the second of the four inputs has an existing output, so the other three must neither
    // ask nor wait for good.
    WriteText(out / "b.avi", "old");
    const auto result = RunOnTerminal(
        {Cli(), "--jobs", "2", "-f", "AVI", "-o", out.string(), (in / "a.flv").string(),
         (in / "b.flv").string(), (in / "c.flv").string(), (in / "d.flv").string()},
        {{"Overwrite '", "n\n"}});
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_EQ(Count(result.output, "Overwrite '"), 1u) << result.output;
    // The three files without an existing output are done, and the kept one still makes the exit
    // code 1.
    EXPECT_NE(result.output.find("Summary: 3 done, 0 failed, 1 skipped"), std::string::npos)
        << result.output;
    EXPECT_EQ(ReadText(out / "b.avi"), "old");
    for (const char* name : {"a.avi", "c.avi", "d.avi"})
        EXPECT_NEAR(Duration(out / name), 1.0, 0.25) << name;

    // Zero jobs is refused as a wrong command line with exit code 2, which is kept apart from the
    // 1 for files that were not converted.
    const auto bad = RunProgram({Cli(), "-j", "0", (in / "a.flv").string()});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.errors.find("--jobs needs 'auto' or a number"), std::string::npos);
}

TEST_F(CliConvertTest, CtrlCCancelsTheCurrentFileAndTheRest)
{
    // A clip long enough to be converting when Ctrl+C arrives.
    const fs::path in = m_folder / "in";
    fs::create_directories(in);
    // 30 seconds at 25 frames per second are 750 frames to encode, against 10 in the shared video.
    ASSERT_TRUE(GenerateMedia(
        (in / "long.flv").string(),
        {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=30", "-c:v", "flv1"}));
    fs::copy_file(Video(), in / "first.flv");
    fs::copy_file(Video(), in / "third.flv");
    const fs::path out = m_folder / "out";
    // Stands where the cancelled conversion would put its result, to show that --overwrite does
    // not touch the old file before the new one is complete.
    WriteText(out / "long.mp4", "the user's file");

    // The key is typed once the progress line names the second file. One job at a time means the
    // first is finished by then and the third has not begun.
    const auto result = RunOnTerminal({Cli(), "-j", "1", "-f", "Sony PS3 - H.264", "--overwrite",
                                       "-o", out.string(), (in / "first.flv").string(),
                                       (in / "long.flv").string(), (in / "third.flv").string()},
                                      {{"[2/3] long.flv", "\x03"}});
    // 130 is 128 plus 2, the number of SIGINT, as shells report a program ended by Ctrl+C.
    EXPECT_EQ(result.exitCode, 130) << result.output;
    EXPECT_NE(result.output.find("[2/3] Error"), std::string::npos) << result.output;
    // This is third.flv, which was never started; the cancelled file itself is reported as an
    // error.
    EXPECT_NE(result.output.find("1 not converted"), std::string::npos) << result.output;
    // The earlier output is whole, the replaced one untouched, nothing else is left.
    EXPECT_NEAR(Duration(out / "first.mp4"), 1.0, 0.25);
    EXPECT_EQ(ReadText(out / "long.mp4"), "the user's file");
    // Neither a partial file of the cancelled conversion nor a third.mp4 may be there.
    EXPECT_EQ(Entries(out), (std::vector<std::string>{"first.mp4", "long.mp4"}));

    // Ctrl+C while the question waits for an answer.
    const auto asked = RunOnTerminal({Cli(), "-f", "Sony PS3 - H.264", "-o", out.string(),
                                      (in / "long.flv").string(), (in / "third.flv").string()},
                                     {{"Overwrite '", "\x03"}});
    // Without --overwrite the planted file leads to the question. Ctrl+C there ends the whole run
    // with the same code as during a conversion, and third.flv is not converted either.
    EXPECT_EQ(asked.exitCode, 130) << asked.output;
    EXPECT_EQ(ReadText(out / "long.mp4"), "the user's file");
    EXPECT_EQ(Entries(out), (std::vector<std::string>{"first.mp4", "long.mp4"}));
}

// What a terminal showed a program that was stopped with Ctrl+Z once and then continued.
struct StoppedRun
{
    // Holds the terminal's text and the exit code, which is -1 when the program did not exit by
    // itself.
    morvane::test::TerminalResult run;
    bool stopped = false; // the program stopped after Ctrl+Z
};

// Runs the program on a terminal, types Ctrl+Z once text appears and, once the program has
// stopped, continues it as a shell's fg does (SIGCONT).
StoppedRun RunStoppedOnceOnTerminal(const std::vector<std::string>& arguments,
                                    const std::string& text)
{
    StoppedRun result;
    // Built before the fork, so the child has nothing left to do but start the program.
    std::vector<char*> argv = morvane::test::ArgumentVector(arguments);
    int master = -1;
    // Gives the child a controlling terminal of its own. That is what turns the typed byte into a
    // stop signal; through a plain pipe it would be ordinary input.
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid < 0)
        return result;
    if (pid == 0) {
        // Does not search PATH, so the first argument has to be a path. It returns only on
        // failure, and _exit then ends the child without running the exit handlers copied from the
        // test program.
        execve(argv[0], argv.data(), environ);
        _exit(127);
    }
    // One limit for the whole run, including the time after it continues; reaching it ends the
    // loop and gets the program killed below.
    const auto deadline =
        std::chrono::steady_clock::now() + morvane::test::ScaledTimeout(std::chrono::seconds(90));
    std::string& output = result.run.output;
    bool typed = false;
    bool ended = false;
    int status = 0;
    char buffer[4096];
    // Each pass does one step of the plan (type the key, or look for the stop) and then drains the
    // terminal, because a program whose output is not read would block once the terminal's buffer
    // is full.
    while (std::chrono::steady_clock::now() < deadline) {
        // Searches all the output so far, since the text may arrive split over two reads. The key
        // counts as typed only when the byte was written; otherwise the next pass tries again.
        if (!typed && output.find(text) != std::string::npos) {
            typed = write(master, "\x1a", 1) == 1;
        } else if (typed && !result.stopped) {
            // WUNTRACED makes waitpid report a stopped child as well as an ended one, and WNOHANG
            // keeps the loop reading while nothing has changed.
            const pid_t changed = waitpid(pid, &status, WNOHANG | WUNTRACED);
            if (changed == pid && WIFSTOPPED(status)) {
                result.stopped = true;
                kill(pid, SIGCONT);
            } else if (changed == pid) {
                // The child ended without stopping, and this call has already collected it. The
                // final wait must then be skipped, and status keeps the exit code.
                ended = true;
            }
        }
        pollfd fd{master, POLLIN, 0};
        // The 50 ms limit matters while the program is stopped and prints nothing: without it the
        // loop would hang here and never send SIGCONT.
        const int ready = poll(&fd, 1, 50);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        const ssize_t count = read(master, buffer, sizeof buffer);
        if (count > 0)
            output.append(buffer, size_t(count));
        else if (count < 0 && errno == EINTR)
            continue;
        else
            break; // EIO: the program closed the terminal
    }
    // Hangs up the terminal before the blocking wait, so a child still using it cannot stay stuck
    // on a write that nobody reads.
    close(master);
    if (!ended) {
        // SIGKILL also ends a stopped process, so the wait below returns even if the program never
        // continued.
        if (std::chrono::steady_clock::now() >= deadline)
            kill(pid, SIGKILL);
        // Only an interrupted call is repeated. On success status is filled and the child is
        // collected.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    // A child ended by a signal has no exit status of its own, so it is reported as -1 and cannot
    // pass for success.
    result.run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Stops a running conversion, lets it continue and then checks that the result is as complete as
// if it had never paused.
TEST_F(CliConvertTest, CtrlZPausesTheRunUntilItContinues)
{
    const fs::path in = m_folder / "in";
    fs::create_directories(in);
    // 20 seconds give 500 frames, so that the conversion is still running when the key arrives.
    ASSERT_TRUE(GenerateMedia((in / "long.flv").string(),
                              {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=20",
                               "-f", "lavfi", "-i", "sine=frequency=440:duration=20", "-c:v",
                               "flv1", "-c:a", "libmp3lame", "-ar", "44100"}));
    const fs::path out = m_folder / "out";
    const auto result = RunStoppedOnceOnTerminal(
        {Cli(), "-f", "Sony PS3 - H.264", "-o", out.string(), (in / "long.flv").string()},
        "[1/1] long.flv");
    // Checked separately, because a program that ignored the key would also finish with code 0 and
    // a good file.
    EXPECT_TRUE(result.stopped) << result.run.output;
    EXPECT_EQ(result.run.exitCode, 0) << result.run.output;
    // The full length shows that the pause cut nothing from the end.
    EXPECT_NEAR(Duration(out / "long.mp4"), 20.0, 0.3);
    // Decodes the whole file and throws the result away. At this log level only errors are
    // printed, so empty error text means the streams were read through without complaint.
    const auto decoded =
        RunProgram({"ffmpeg", "-v", "error", "-i", (out / "long.mp4").string(), "-f", "null", "-"});
    EXPECT_EQ(decoded.exitCode, 0);
    EXPECT_EQ(decoded.errors, "");
    EXPECT_EQ(Entries(out), (std::vector<std::string>{"long.mp4"}));
}

TEST_F(CliConvertTest, NamesWithBlanksQuotesAndNonAsciiLetters)
{
    // The quotes, the blanks and the "-y" that looks like an option must all stay part of one
    // name, whatever the program does with it when it starts a conversion.
    const std::string name = "my clip \"quoted\" -y été 日本";
    const fs::path in = m_folder / "in put";
    fs::create_directories(in);
    fs::copy_file(Video(), in / (name + ".flv"));
    // Two folder levels that do not exist yet, so the program has to create both under their
    // awkward names.
    const fs::path out = m_folder / "out dir" / "ünïcödé \"x\"";

    // The title gets the same treatment as the names, and reading the tag back shows that it
    // arrived unchanged.
    const auto result = RunProgram({Cli(), "-f", "MP4", "-o", out.string(), "--title",
                                    "a \"title\" -y x", (in / (name + ".flv")).string()});
    EXPECT_EQ(result.exitCode, 0) << result.output << result.errors;
    EXPECT_EQ(Entries(out), std::vector<std::string>{name + ".mp4"});
    EXPECT_NEAR(Duration(out / (name + ".mp4")), 1.0, 0.25);
    EXPECT_EQ(FfprobeValue((out / (name + ".mp4")).string(), "format_tags=title"),
              "a \"title\" -y x");
}

// A name that is not UTF-8 converts from a folder walk and as an argument; the output name
// takes U+FFFD for the odd byte, and a missing one is named with its byte escaped.
TEST_F(CliConvertTest, NamesThatAreNotUtf8)
{
    const fs::path in = m_folder / "bytes";
    fs::create_directories(in);
    // In UTF-8 the byte E9 starts a three-byte sequence, so a dot right after it makes the name
    // invalid. The dot also ends the hex escape in the literal.
    fs::copy_file(Video(), in / "caf\xE9.flv");
    // EF BF BD is U+FFFD in UTF-8, so the one odd byte becomes three bytes in the output name.
    const std::string output = "caf\xEF\xBF\xBD.mp4";

    const fs::path walked = m_folder / "walked";
    // The program finds the name itself while walking the folder; the run below gets the same name
    // as an argument, which takes another way in.
    auto result = RunProgram({Cli(), "-f", "MP4", "-o", walked.string(), in.string()});
    EXPECT_EQ(result.exitCode, 0) << result.output << result.errors;
    EXPECT_EQ(Entries(walked), std::vector<std::string>{output});
    EXPECT_NEAR(Duration(walked / output), 1.0, 0.25);

    const fs::path named = m_folder / "named";
    // Has the odd byte too, but is never created, so that the message about it can be checked.
    const std::string missing = (in / "gone\xE9.flv").string();
    result = RunProgram(
        {Cli(), "-f", "MP4", "-o", named.string(), (in / "caf\xE9.flv").string(), missing});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(Entries(named), std::vector<std::string>{output});
    EXPECT_NE(result.output.find("1 done, 0 failed, 0 skipped, 1 not added"), std::string::npos)
        << result.output;
    // The doubled backslash stands for a printed one: the message shows the four characters \xE9
    // and not the raw byte.
    EXPECT_NE(result.output.find((in / "gone").string() + "\\xE9.flv: no such file"),
              std::string::npos)
        << result.output;
}

TEST_F(CliConvertTest, SameNamedInputsKeepBothOutputs)
{
    // dup1/same.flv and dup2/same.flv into one folder with --overwrite: both outputs survive.
    for (const char* dup : {"dup1", "dup2"}) {
        fs::create_directories(m_folder / dup);
        fs::copy_file(Video(), m_folder / dup / "same.flv");
    }
    const fs::path out = m_folder / "same-out";
    // --overwrite allows files from before the run to be replaced, but must not let the second
    // input wipe out what the first has just produced.
    const auto result =
        RunProgram({Cli(), "-f", "MP4", "-o", out.string(), "--overwrite",
                    (m_folder / "dup1" / "same.flv").string(), (m_folder / "dup2" / "same.flv").string()});
    EXPECT_EQ(result.exitCode, 0) << result.output << result.errors;
    // The numbered name sorts first because a blank comes before a dot.
    EXPECT_EQ(Entries(out), (std::vector<std::string>{"same (2).mp4", "same.mp4"}));
    EXPECT_NEAR(Duration(out / "same (2).mp4"), 1.0, 0.25);
}

TEST_F(CliConvertTest, MissingInputs)
{
    const fs::path out = m_folder / "out";
    const std::string missing = (m_folder / "missing.flv").string();
    // The missing file is named first, to show that the run goes on to the good one. It is counted
    // as not added, and that is enough for exit code 1.
    auto result = RunProgram({Cli(), "-f", "AVI", "-o", out.string(), missing, Video().string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(Entries(out), std::vector<std::string>{"video.avi"});
    EXPECT_NE(result.output.find("1 done, 0 failed, 0 skipped, 1 not added"), std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find(missing + ": no such file"), std::string::npos);

    // Nothing to convert at all; a named file that is no video is not ignored quietly.
    result = RunProgram({Cli(), "-o", out.string(), missing, Tone().string()});
    // Both inputs are turned away, one for not existing and one for having no video, so nothing is
    // left to convert. Each reason still has to be named.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.errors.find("no files to convert"), std::string::npos) << result.errors;
    EXPECT_NE(result.errors.find("tone.wav': no video stream"), std::string::npos);

    // An empty file is no media file at all.
    const fs::path empty = m_folder / "empty.mp4";
    WriteText(empty, "");
    // MP3 would accept a file with sound only, so the refusal here comes from the empty file and
    // not from a missing video stream.
    result = RunProgram({Cli(), "-f", "MP3", "-o", out.string(), empty.string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.errors.find("empty.mp4': not a media file the engine can read"),
              std::string::npos)
        << result.errors;
}

// A 1x1 video is named for what it is, whether the preset has a size of its own (iPod)
// or takes the input's (AVI's "Auto"): no crop or -s the user never gave.
TEST_F(CliConvertTest, PictureTooSmallIsSaidSo)
{
    // The filter brings the 2x2 source down to a single pixel, which is the size the message has
    // to name.
    const fs::path dot = m_folder / "dot.mkv";
    ASSERT_TRUE(
        GenerateMedia(dot.string(), {"-f", "lavfi", "-i", "color=size=2x2:rate=10:duration=1",
                                     "-vf", "scale=1:1", "-c:v", "ffv1"}));
    for (const char* format : {"iPod.mpeg4", "AVI"}) {
        const auto result =
            RunProgram({Cli(), "-f", format, "-o", (m_folder / "out").string(), dot.string()});
        EXPECT_EQ(result.exitCode, 1) << format;
        EXPECT_NE(result.output.find("is too small to convert: 1x1."), std::string::npos)
            << format << result.output;
    }
}

TEST_F(CliConvertTest, OutputFolderThatCannotBeCreated)
{
    // A folder under a regular file cannot be made, even by root.
    WriteText(m_folder / "file", "x");
    // The parent is a regular file, so creating this folder fails.
    const std::string folder = (m_folder / "file" / "sub").string();
    // A second input shows that the failure is counted for each file and the run does not end at
    // the first.
    const fs::path second = m_folder / "second.flv";
    fs::copy_file(Video(), second);
    const auto result = RunProgram({Cli(), "-o", folder, Video().string(), second.string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.output.find("0 done, 2 failed"), std::string::npos) << result.output;
    EXPECT_EQ(Count(result.output, "Cannot create the output folder '" + folder + "'"), 4u)
        << result.output; // each file's line and its summary line
}

TEST_F(CliConvertTest, PerFileSettingsReachTheOutput)
{
    const fs::path out = m_folder / "out";
    // The clip from 0.2 to 0.7 s should last half a second, although the replacement sound is two
    // seconds long; the sound must not stretch the output.
    const auto result = RunProgram({Cli(), "-f", "FLV", "-o", out.string(), "--clip", "0.2-0.7",
                                    "--crop", "11,10,10,10", "--audio", Tone().string(), "--album",
                                    "An album", "--size-limit", "500", Video().string()});
    // Stops here on failure, since the checks that follow read the output file.
    ASSERT_EQ(result.exitCode, 0) << result.output << result.errors;
    const std::string output = (out / "video.flv").string();
    EXPECT_NEAR(Duration(output), 0.5, 0.2);
    // The replacement audio (11025 Hz) is used, not the video's own (44100 Hz).
    EXPECT_EQ(FfprobeValue(output, "stream=sample_rate", "a"), "11025");
    EXPECT_EQ(FfprobeValue(output, "format_tags=album"), "An album");

    // A replacement audio file that cannot be used stops the run before any conversion.
    const auto bad = RunProgram(
        {Cli(), "-o", out.string(), "--audio", Video().string() + ".none", Video().string()});
    // The name with ".none" added does not exist. The error appears in the error output and names
    // the option at fault.
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.errors.find("--audio"), std::string::npos);
}

TEST_F(CliConvertTest, SizeLimitIsATargetAndACutIsSaidSo)
{
    const fs::path out = m_folder / "out";
    // The whole second fits in 100 KB: the expected size comes first, the file is OK.
    const auto fits = RunProgram({Cli(), "-f", "FLV", "-o", out.string(), "--size-limit", "100",
                                  Video().string()});
    ASSERT_EQ(fits.exitCode, 0) << fits.output << fits.errors;
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the line comes before all other output.
    EXPECT_EQ(fits.output.rfind("Expected size: About ", 0), 0u) << fits.output;
    EXPECT_NE(fits.output.find(" OK "), std::string::npos) << fits.output;
    EXPECT_NEAR(Duration(out / "video.flv"), 1.0, 0.15);

    // Too small for the sound alone: refused with the smallest size that works.
    const auto refused = RunProgram({Cli(), "-f", "FLV", "-o", out.string(), "--overwrite",
                                     "--size-limit", "5", Video().string()});
    // The file from the first run is still there, so --overwrite is needed: otherwise the input
    // could be skipped for that reason, and the size would not be what stopped it.
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.output.find("is too small"), std::string::npos) << refused.output;
    EXPECT_NE(refused.output.find("need at least"), std::string::npos) << refused.output;

    // GIF keeps no rate: the guard cuts, and the line and the summary say so.
    const auto cut = RunProgram({Cli(), "-f", "GIF", "-o", out.string(), "--size-limit", "30",
                                 Video().string()});
    // A cut file still counts as done, so the exit code stays 0 and only the text tells the
    // difference.
    ASSERT_EQ(cut.exitCode, 0) << cut.output << cut.errors;
    EXPECT_NE(cut.output.find(" Cut     "), std::string::npos) << cut.output;
    EXPECT_NE(cut.output.find("Summary: 1 done (1 cut at the size limit)"), std::string::npos)
        << cut.output;
    // The limit counts 1024 bytes to the KB, so 30 allows 30720 bytes, and the file may not go
    // over it.
    EXPECT_LE(fs::file_size(out / "video.gif"), 30u * 1024);
}

TEST_F(CliConvertTest, ChosenStreamsAsProbeNumbersThem)
{
    // stream #1 is 11025 Hz, stream #2 22050 Hz; the FLV preset keeps either
    const fs::path film = m_folder / "film.mkv";
    // The order of the maps sets the stream numbers: video is #0 and the two sounds are #1 and #2.
    // Their different sample rates show later which one was taken.
    ASSERT_TRUE(GenerateMedia(film.string(),
                              {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=10:duration=1",
                               "-f", "lavfi", "-i", "sine=sample_rate=11025:duration=1", "-f",
                               "lavfi", "-i", "sine=sample_rate=22050:duration=1", "-map", "0",
                               "-map", "1", "-map", "2", "-c:v", "mpeg4", "-c:a", "pcm_s16le"}));
    const auto probe = RunProgram({Cli(), "--probe", film.string()});
    EXPECT_NE(probe.output.find("Stream #2\tAudio"), std::string::npos) << probe.output;
    const fs::path out = m_folder / "out";
    // Converts the film with the given options and returns the sample rate of the result. Each
    // call writes the same film.flv, so --overwrite is needed from the second call on.
    const auto rates = [&](const std::vector<std::string>& options) {
        std::vector<std::string> arguments = {Cli(), "-f", "FLV", "-o", out.string(),
                                              "--overwrite"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.push_back(film.string());
        const auto result = RunProgram(arguments);
        EXPECT_EQ(result.exitCode, 0) << result.output << result.errors;
        return FfprobeValue((out / "film.flv").string(), "stream=sample_rate", "a");
    };
    // Without options the first sound stream is taken, at 11025 Hz. The next line picks the other
    // by the number that --probe printed.
    EXPECT_EQ(rates({}), "11025");
    EXPECT_EQ(rates({"--audio-stream", "2", "--video-stream", "0"}), "22050");

    // a stream the file does not have stops the run before any conversion
    const auto missing = RunProgram({Cli(), "-o", out.string(), "--audio-stream", "0",
                                     film.string()});
    // Stream #0 exists but is the video, so it must not be accepted as a sound stream.
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.errors.find("has no audio stream #0"), std::string::npos) << missing.errors;
    // With --audio the number refers to the replacement file. The film does have a sound stream
    // #1, but tone.wav has only #0, so the refusal shows which file was searched.
    const auto notInAudioFile = RunProgram({Cli(), "-o", out.string(), "--audio", Tone().string(),
                                            "--audio-stream", "1", film.string()});
    EXPECT_EQ(notInAudioFile.exitCode, 1);
    EXPECT_NE(notInAudioFile.errors.find("no audio stream #1"), std::string::npos);
}

TEST_F(CliConvertTest, ProbePrintsTheInformationList)
{
    const auto result = RunProgram({Cli(), "--probe", Video().string()});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    std::istringstream lines(result.output);
    std::vector<std::string> names;
    for (std::string line; std::getline(lines, line);) {
        // Each line is a name, one tab and a value; a second tab would break scripts that split on
        // it.
        EXPECT_EQ(Count(line, "\t"), 1u) << line;
        names.push_back(line.substr(0, line.find('\t')));
    }
    // Has to stop the test on failure, because the next check takes the first four names and would
    // run past the end of a shorter list.
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 4),
              (std::vector<std::string>{"File Size", "File Format", "Time Length", "Bit Rate"}));
    EXPECT_NE(result.output.find("Size(WxH)\t160 x 120\n"), std::string::npos);
    EXPECT_NE(result.output.find("Time Length\t00:00:01"), std::string::npos) << result.output;

    const fs::path text = m_folder / "notes.txt";
    WriteText(text, "text");
    // A file that is no media, a file that does not exist and a folder: each must fail, name the
    // path in the error output and print nothing that could pass for a result.
    for (const std::string& path :
         {text.string(), (m_folder / "none.flv").string(), m_folder.string()}) {
        const auto failed = RunProgram({Cli(), "--probe", path});
        EXPECT_EQ(failed.exitCode, 1) << path;
        EXPECT_TRUE(failed.output.empty());
        EXPECT_NE(failed.errors.find(path), std::string::npos);
    }
}

TEST_F(CliConvertTest, ProbeListsSubtitleTracksAsBurnSubtitlesNumbersThem)
{
    const fs::path subtitles = m_folder / "words.srt";
    // One cue of 0.9 seconds, which fits inside the one-second film.
    WriteText(subtitles, "1\n00:00:00,000 --> 00:00:00,900\nHello\n");
    const fs::path film = m_folder / "film.mkv";
    // The same subtitle file goes in twice and is stored as two kinds of track. Only the first
    // gets a language, so the two lines of the list can be told apart.
    ASSERT_TRUE(GenerateMedia(film.string(), {"-f",
                                              "lavfi",
                                              "-i",
                                              "testsrc=size=160x120:rate=10:duration=1",
                                              "-i",
                                              subtitles.string(),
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
                                              "-c:s:0",
                                              "srt",
                                              "-c:s:1",
                                              "ass",
                                              "-metadata:s:s:0",
                                              "language=eng"}));
    const auto probe = RunProgram({Cli(), "--probe", film.string()});
    ASSERT_EQ(probe.exitCode, 0) << probe.errors;
    // Subtitle tracks are counted by themselves from 0: these two are streams 1 and 2 of the file
    // but are listed as 0 and 1. A track without a language shows only its kind.
    EXPECT_NE(probe.output.find("Subtitle 0\tsubrip, eng\n"), std::string::npos) << probe.output;
    EXPECT_NE(probe.output.find("Subtitle 1\tass\n"), std::string::npos) << probe.output;
    // the number shown is the one --burn-subtitles takes
    const fs::path out = m_folder / "out";
    const auto burnt = RunProgram(
        {Cli(), "-f", "FLV", "-o", out.string(), "--burn-subtitles", "1", film.string()});
    EXPECT_EQ(burnt.exitCode, 0) << burnt.output << burnt.errors;
}

// Tries a short and a 204-character name at several widths, so the long name has to be shortened
// even at 200 columns.
TEST(CliProgressTest, BarFitsTheTerminal)
{
    const QString longName = QString(200, u'x') + QStringLiteral(".flv");
    for (const int width : {20, 40, 80, 200}) {
        for (const QString& name : {QStringLiteral("a.flv"), longName}) {
            // The file index counts from 0, so 8 of 10 is shown as [9/10].
            const QString bar =
                CCliProgress::FormatBar(8, 10, name, 33, QStringLiteral("1:05"), width);
            // Strictly less than the width: the last column stays free, since filling it can make
            // a terminal wrap the line.
            EXPECT_LT(bar.size(), width) << width;
            EXPECT_TRUE(bar.startsWith(QStringLiteral("[9/10] "))) << bar.toStdString();
            // Below 80 columns only the length and the leading counter are required; the
            // percentage, the time left and the drawn bar are checked from 80 up.
            if (width >= 80) {
                EXPECT_TRUE(bar.endsWith(QStringLiteral(" 33% 1:05 left"))) << bar.toStdString();
                EXPECT_TRUE(bar.contains(u'#'));
            }
        }
    }
    EXPECT_EQ(CCliProgress::FormatTimeLeft(0), QStringLiteral("0:00"));
    // Part of a second counts as a whole one: 59001 ms becomes 60 s and shows as 1:00. Hours
    // appear only when needed, as in 3723000 ms, which is 1:02:03.
    EXPECT_EQ(CCliProgress::FormatTimeLeft(59001), QStringLiteral("1:00"));
    EXPECT_EQ(CCliProgress::FormatTimeLeft(3723000), QStringLiteral("1:02:03"));
}

} // namespace
