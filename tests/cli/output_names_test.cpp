// The run, morvane-cli --print-ffmpeg and the size prediction name the same outputs: inputs
// whose names collide, converted into a folder where one output name is taken already.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "process.h"
#include "terminal_run.h"
#include "test_env.h"

#include "catalog/app_catalog.h"
#include "core/convert_item.h"
#include "core/convert_job.h"
#include "core/size_plan.h"

namespace fs = std::filesystem;
using morvane::test::BinDir;
using morvane::test::GenerateMedia;
using morvane::test::MakeTempFolder;
using morvane::test::RunOnTerminal;
using morvane::test::RunProgram;

namespace {

// Checks output naming by running morvane-cli on small generated clips and comparing the resulting
// paths. For each overwrite policy, one list of expected paths is held against three sources in
// turn: the outputs parsed from the printed commands, those PredictSizes returns, and the files
// whose content changed during a real run. Printing and predicting come first, so they see the
// folder as the run will find it. A second test covers names built from a template, using printed
// commands alone.
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Keyed by full path, so two snapshots of a folder can be compared file by file. The map also
// gives the paths in sorted order, which directory_iterator does not promise.
std::map<std::string, std::string> Contents(const fs::path& folder)
{
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::directory_iterator(folder))
        contents[entry.path().string()] = ReadText(entry.path());
    return contents;
}

// The output path of every command line ("ffmpeg ... OUTPUT", OUTPUT quoted for a shell
// when it needs to be) in printed.
std::vector<std::string> CommandOutputs(const std::string& printed)
{
    std::vector<std::string> outputs;
    std::istringstream lines(printed);
    for (std::string line; std::getline(lines, line);) {
        // This has to go before the quote test below, which looks at the last character of the
        // line.
        if (!line.empty() && line.back() == '\r') // a terminal's line ends
            line.pop_back();
        // Notes that start with "# " are passed over here, so an input that is skipped adds no
        // output.
        if (line.rfind("ffmpeg ", 0) != 0)
            continue;
        const bool quoted = line.back() == '\'';
        // A quoted path may hold spaces, so its start is the last space followed by a quote. For
        // ffmpeg -i x '/o/a (2).avi' that is the opening quote, since the space inside the name is
        // followed by a bracket. The length then drops the closing quote. An unquoted path is
        // whatever follows the last space.
        const size_t start = quoted ? line.rfind(" '") + 2 : line.rfind(' ') + 1;
        outputs.push_back(line.substr(start, line.size() - start - (quoted ? 1 : 0)));
    }
    return outputs;
}

TEST(OutputNames, RunCommandsAndPredictionNameTheSameFiles)
{
    const fs::path root = MakeTempFolder("output-names");
    const fs::path in = root / "in";
    fs::create_directories(in);
    for (const char* name : {"a.mp4", "a.mkv"})
        ASSERT_TRUE(GenerateMedia(
            (in / name).string(),
            {"-f", "lavfi", "-i", "testsrc=size=64x48:rate=5:duration=0.4", "-c:v", "mpeg4"}));
    const std::string cli = (BinDir() / "morvane-cli").string();
    const std::vector<std::string> inputs = {(in / "a.mp4").string(), (in / "a.mkv").string()};

    CAppCatalog catalog;
    catalog.SetReadOnly(true);
    catalog.Init(QString());
    // The loop below dereferences the result of the same lookup, so a missing format has to end
    // the test here.
    ASSERT_NE(catalog.FindFormat("AVI"), nullptr);
    // The items are declared outside the loop because each case's job holds pointers to them.
    CConvertItem mp4;
    mp4.inputPath = QString::fromStdString(inputs[0]);
    CConvertItem mkv;
    mkv.inputPath = QString::fromStdString(inputs[1]);

    struct Case
    {
        const char* name;
        int policy;
        std::vector<std::string> options; // morvane-cli's for the policy
        bool terminal;                    // asking needs one
        bool replaced;                    // the a.avi that was there
    };
    const Case cases[] = {
        {"overwrite", OVERWRITE_ALL, {"--overwrite"}, false, true},
        {"keep", OVERWRITE_NONE, {"--skip-existing"}, false, false},
        {"ask", OVERWRITE_ASK, {}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path out = root / c.name;
        fs::create_directories(out);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // any command looks at the folder.
        std::ofstream(out / "a.avi") << "old";
        // The second input takes the next free name; the first one's is left to the policy.
        std::vector<std::string> expected = {(out / "a (2).avi").string()};
        // The order is that of the inputs: a.mp4 gets a.avi and a.mkv gets a (2).avi. With "keep",
        // a.mkv still gets a (2).avi although a.mp4 writes nothing.
        if (c.replaced)
            expected.insert(expected.begin(), (out / "a.avi").string());

        std::vector<std::string> arguments = {cli, "-j", "1", "-f", "AVI", "-o", out.string()};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.insert(arguments.end(), inputs.begin(), inputs.end());
        std::vector<std::string> printArguments = arguments;
        // The option goes in right after the program path, so both runs otherwise share the same
        // arguments.
        printArguments.insert(printArguments.begin() + 1, "--print-ffmpeg");
        std::string printed;
        if (c.terminal) {
            // No replies are supplied: printing must finish without asking, even under the policy
            // that asks.
            const auto result = RunOnTerminal(printArguments, {});
            EXPECT_EQ(result.exitCode, 0) << result.output;
            printed = result.output;
        } else {
            const auto result = RunProgram(printArguments);
            EXPECT_EQ(result.exitCode, 0) << result.output << result.errors;
            printed = result.output;
        }
        EXPECT_EQ(CommandOutputs(printed), expected) << printed;
        // What the run does with the a.avi that is there, the commands say too.
        const std::string taken = (out / "a.avi").string();
        if (c.policy == OVERWRITE_NONE) {
            EXPECT_NE(printed.find("# Morvane skips '" + inputs[0] + "': it keeps the existing '" +
                                   taken + "'."),
                      std::string::npos)
                << printed;
        } else if (c.policy == OVERWRITE_ASK) {
            EXPECT_NE(printed.find("# Morvane asks before it replaces the existing '" + taken),
                      std::string::npos)
                << printed;
        }

        CConvertJob job;
        job.items = {&mp4, &mkv};
        job.outputFolder = QString::fromStdString(out.string());
        job.overwritePolicy = c.policy;
        job.preset = catalog.FindFormat("AVI")->GetDefaultPreset();
        std::vector<std::string> predicted;
        for (const QString& path : PredictSizes(job).outputs)
            predicted.push_back(path.toStdString());
        EXPECT_EQ(predicted, expected);

        // The run: the files it wrote are the ones that changed.
        const auto before = Contents(out);
        if (c.terminal) {
            // The prompt for a.avi is answered with yes, which is why this case expects the old
            // file to be replaced.
            const auto result = RunOnTerminal(arguments, {{"Overwrite '", "y\n"}});
            EXPECT_EQ(result.exitCode, 0) << result.output;
        } else {
            const auto result = RunProgram(arguments);
            // When a.mp4 is skipped the exit code is 1, even though a (2).avi is still written.
            EXPECT_EQ(result.exitCode, c.replaced ? 0 : 1) << result.output << result.errors;
        }
        std::vector<std::string> written;
        for (const auto& [path, content] : Contents(out)) {
            const auto old = before.find(path);
            // A new path or different content counts as written. An a.avi that was kept still
            // reads "old" and is left out.
            if (old == before.end() || old->second != content)
                written.push_back(path);
        }
        // Contents yields sorted paths, where "a (2).avi" precedes "a.avi" because a space sorts
        // before a dot. Sorting waits until here because the two comparisons above check input
        // order.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(written, expected);
    }
}

} // namespace

TEST(OutputNames, NameTemplateNamesTheOutputsOrIsRefused)
{
    const fs::path root = MakeTempFolder("output-name-template");
    const fs::path in = root / "in";
    fs::create_directories(in);
    for (const char* name : {"a.mp4", "b.mkv"})
        ASSERT_TRUE(GenerateMedia(
            (in / name).string(),
            {"-f", "lavfi", "-i", "testsrc=size=64x48:rate=5:duration=0.4", "-c:v", "mpeg4"}));
    const std::string cli = (BinDir() / "morvane-cli").string();
    const fs::path out = root / "out";
    const std::vector<std::string> common = {cli,
                                             "--print-ffmpeg",
                                             "-f",
                                             "AVI",
                                             "-o",
                                             out.string(),
                                             (in / "a.mp4").string(),
                                             (in / "b.mkv").string()};

    std::vector<std::string> arguments = common;
    // {n} counts the inputs from 1, {folder} is the name of the input's folder and {ext} the
    // input's own extension. The format's extension is still appended, so a.mp4 becomes "1
    // in-a.mp4.avi".
    arguments.insert(arguments.begin() + 1, {"--name", "{n} {folder}-{name}.{ext}"});
    const auto named = RunProgram(arguments);
    ASSERT_EQ(named.exitCode, 0) << named.errors;
    EXPECT_EQ(CommandOutputs(named.output),
              (std::vector<std::string>{(out / "1 in-a.mp4.avi").string(),
                                        (out / "2 in-b.mkv.avi").string()}))
        << named.output;

    // both inputs would become one file
    arguments = common;
    // Both inputs lie in the folder "in", so this template gives them the same name. Unlike the
    // default names, which get a number such as (2), such a clash is an error and no command is
    // printed.
    arguments.insert(arguments.begin() + 1, {"--name", "{folder}"});
    const auto refused = RunProgram(arguments);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(CommandOutputs(refused.output).empty());
    EXPECT_NE(refused.errors.find("--name: "), std::string::npos) << refused.errors;
}
