/*
 * Drives the conversion run against a fake engine and real files in a temporary folder. The
 * fixture makes the folders and loads small input files as items; a test hands raw pointers to
 * them to PrepareRun, which settles output paths and resets the row states, and then calls
 * ConvertAll. Results are checked from several sides: row states, file contents, the calls the
 * fake engine recorded and what the listener was told. Engine, items and folders are shared within
 * a test, so a test with several runs clears what would leak into the next one.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <QDir>
#include <QFile>

#include "catalog_test.h"
#include "core/app_settings.h"
#include "core/convert_item.h"
#include "core/convert_listener.h"
#include "core/convert_run.h"
#include "fake_engine.h"
#include "run_states.h"
#include "test_env.h"

namespace {

QString TempFolder(const std::string& name)
{
    return QString::fromStdString(morvane::test::MakeTempFolder(name).string());
}

// A failed ASSERT_TRUE leaves this helper but not the calling test, which goes on with the failure
// recorded. ASSERT macros also need a void function, so the helper can't return a result.
void WriteFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// A file that can't be opened reads as empty, so a comparison with "converted" fails for a missing
// output just as for a wrong one.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Records what the run tells its front end and answers the overwrite question from a
// list of answers.
class RecordingListener : public CConvertListener
{
public:
    // Used up from the front, one for each question.
    std::vector<OverwriteAnswer> answers;
    // Output paths the questions were about, in order; the size is the number of questions asked.
    QStringList asked;
    QStringList errors;
    QStringList statuses;
    std::vector<int64_t> positions;
    std::vector<int> started;
    std::vector<std::pair<int, int>> finished; // row, state
    QStringList finishReasons;

    // With no answers left it says No, so an unexpected question shows up in the asked list and as
    // a skipped row instead of replacing a file.
    OverwriteAnswer AskOverwrite(const CConvertItem& item) override
    {
        asked.append(item.outputPath);
        if (answers.empty())
            return OverwriteAnswer::No;
        const OverwriteAnswer answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    int OnStatus(int code, const QString& text) override
    {
        (code == STATUS_ERROR ? errors : statuses).append(text);
        return 0;
    }
    // Totals and other progress codes are dropped, which lets a test compare the bare list of
    // positions.
    int OnProgress(int code, int64_t value) override
    {
        if (code == PROGRESS_POSITION)
            positions.push_back(value);
        return 0;
    }
    void OnItemStarted(int row, const CConvertItem&) override { started.push_back(row); }
    // The state is copied at the time of the call, so later changes to the item don't alter the
    // record. Reasons are appended in the same order as the finished pairs, so one index fits both
    // lists.
    void OnItemFinished(int row, const CConvertItem& item, const QString& reason) override
    {
        finished.emplace_back(row, item.state);
        finishReasons.append(reason);
    }
};

class ConvertRunTest : public morvane::test::CatalogTest
{
protected:
    void SetUp() override
    {
        // The test's name goes into the folder name, which keeps tests of this fixture from seeing
        // each other's files.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = TempFolder(std::string("run-") + info->name());
        QDir(folder).removeRecursively(); // a fresh folder for every repetition
        QDir().mkpath(folder);
        inputs = folder + "/in";
        outputs = folder + "/out";
        QDir().mkpath(inputs);
        QDir().mkpath(outputs);
        // A borrowed pointer into the catalog; the fixture doesn't delete it.
        avi = catalog->FindFormat("AVI")->GetPreset(0);
    }

    // Input files a.flv, b.flv, ... as loaded items.
    void AddInputs(int count, const QString& subfolder = QString())
    {
        // Letters start again at 'a' in each call, so a count of 3 gives a.flv, b.flv and c.flv.
        // Calling twice with different subfolders gives inputs with the same name, while the items
        // are appended to those already there.
        for (int i = 0; i < count; ++i) {
            const QString dir = subfolder.isEmpty() ? inputs : inputs + "/" + subfolder;
            QDir().mkpath(dir);
            const QString path = dir + "/" + QChar('a' + i) + ".flv";
            WriteFile(path, "input");
            auto item = std::make_unique<CConvertItem>();
            // On failure this returns from AddInputs only, leaving fewer items than asked for.
            ASSERT_TRUE(item->Load(path, engine));
            items.push_back(std::move(item));
        }
    }

    // The pointers stay owned by the items vector and go stale once it is cleared, so a run made
    // from them must not be used after that.
    QList<CConvertItem*> Items() const
    {
        QList<CConvertItem*> list;
        for (const auto& item : items)
            list.append(item.get());
        return list;
    }

    FakeEncoderEngine engine;
    std::vector<std::unique_ptr<CConvertItem>> items;
    CPreset* avi = nullptr;
    QString folder, inputs, outputs;
};

TEST_F(ConvertRunTest, OverwritePolicies)
{
    const OverwriteAnswer Yes = OverwriteAnswer::Yes, No = OverwriteAnswer::No,
                          YesToAll = OverwriteAnswer::YesToAll, NoToAll = OverwriteAnswer::NoToAll;
    struct Case
    {
        const char* name;
        int policy; // the job's
        // One flag per input; the length also sets how many inputs the case creates.
        std::vector<bool> outputExists;
        std::vector<OverwriteAnswer> answers;
        // Questions expected, which can be fewer than the existing outputs once an answer covers
        // all the rest.
        int questions;
        std::vector<int> states;
    };
    const int D = ITEMSTATE_DONE, S = ITEMSTATE_SKIPPED;
    const std::vector<Case> cases = {
        {"overwrite on asks nothing", OVERWRITE_ALL, {true, true, false}, {}, 0, {D, D, D}},
        {"yes then no", OVERWRITE_ASK, {true, true, false}, {Yes, No}, 2, {D, S, D}},
        {"yes to all stops asking", OVERWRITE_ASK, {true, true, true}, {YesToAll}, 1, {D, D, D}},
        {"no to all stops asking but converts new outputs",
         OVERWRITE_ASK,
         {true, false, true, true},
         {NoToAll},
         1,
         {S, D, S, S}},
        {"no answer keeps the file", OVERWRITE_ASK, {true}, {}, 1, {S}},
        {"nothing exists", OVERWRITE_ASK, {false, false}, {}, 0, {D, D}},
        {"keeping existing files asks nothing", OVERWRITE_NONE, {true, false}, {}, 0, {S, D}},
    };
    for (const Case& c : cases) {
        // Cases share the fixture, so the items, recorded conversions and outputs of the last case
        // go first. A leftover a.avi would otherwise count as an existing output and bring up
        // questions the case doesn't expect.
        items.clear();
        engine.conversions.clear();
        QDir(outputs).removeRecursively();
        QDir().mkpath(outputs);
        AddInputs(static_cast<int>(c.outputExists.size()));
        for (size_t i = 0; i < c.outputExists.size(); ++i) {
            if (c.outputExists[i])
                WriteFile(outputs + "/" + QChar('a' + int(i)) + ".avi", "earlier output");
        }

        RecordingListener listener;
        listener.answers = c.answers;
        CConvertRun run(engine);
        run.SetListener(&listener);
        run.PrepareRun({.items = Items(),
                        .outputFolder = outputs,
                        .overwritePolicy = c.policy,
                        .preset = avi});
        EXPECT_EQ(run.GetOverwritePolicy(), c.policy);
        // Preparing decides nothing about existing files yet: rows whose output exists are waiting
        // as well.
        EXPECT_EQ(RunStates(run), std::vector<int>(c.states.size(), ITEMSTATE_WAITING)) << c.name;
        run.ConvertAll();

        EXPECT_EQ(listener.asked.size(), c.questions) << c.name;
        EXPECT_EQ(RunStates(run), c.states) << c.name;
        size_t converted = 0;
        // Compares the disk with the states, so a row can't claim to be skipped while its file was
        // replaced, or done without having been written.
        for (size_t i = 0; i < c.states.size(); ++i) {
            const QString output = outputs + "/" + QChar('a' + int(i)) + ".avi";
            if (c.states[i] == D) {
                ++converted;
                EXPECT_EQ(ReadFile(output), "converted") << c.name;
            } else if (c.outputExists[i]) {
                EXPECT_EQ(ReadFile(output), "earlier output") << c.name;
            }
        }
        // Skipped rows must not reach the engine, yet the next check expects them to be reported
        // as finished.
        EXPECT_EQ(engine.conversions.size(), converted) << c.name;
        EXPECT_EQ(listener.finished.size(), c.states.size()) << c.name;
    }
}

TEST_F(ConvertRunTest, SameNamedInputsGetFreeOutputNamesAndBothSurvive)
{
    // x/a.flv and y/a.flv into one folder with "Overwrite": the second gets "a (2).avi",
    // which is also no file that existed before; the first still replaces its old output.
    AddInputs(1, "x");
    AddInputs(1, "y");
    AddInputs(1, "z");
    WriteFile(outputs + "/a.avi", "earlier output");
    WriteFile(outputs + "/a (2).avi", "earlier output");
    RecordingListener listener;
    CConvertRun run(engine);
    run.SetListener(&listener);
    run.PrepareRun({.items = Items(),
                    .outputFolder = outputs,
                    .overwritePolicy = OVERWRITE_ALL,
                    .preset = avi});
    // Names are settled while preparing, row by row. The first row takes a.avi although it exists,
    // since the policy allows replacing it. For the second, a.avi is taken and "a (2).avi" is on
    // disk, so it gets 3; the third finds that taken too and gets 4.
    EXPECT_EQ(run.GetItem(0)->outputPath, outputs + "/a.avi");
    EXPECT_EQ(run.GetItem(1)->outputPath, outputs + "/a (3).avi");
    EXPECT_EQ(run.GetItem(2)->outputPath, outputs + "/a (4).avi");
    run.ConvertAll();
    EXPECT_TRUE(listener.asked.isEmpty());
    EXPECT_EQ(RunStates(run), std::vector<int>({ITEMSTATE_DONE, ITEMSTATE_DONE, ITEMSTATE_DONE}));
    EXPECT_EQ(ReadFile(outputs + "/a.avi"), "converted");
    EXPECT_EQ(ReadFile(outputs + "/a (2).avi"), "earlier output");
    EXPECT_EQ(ReadFile(outputs + "/a (3).avi"), "converted");
    EXPECT_EQ(engine.conversions.size(), 3u);
}

// Both inputs want "pct%1 %2.avi", so the second needs a number. If the name were put together
// with chained QString::arg calls, the %1 and %2 in it would be taken for places to fill in.
TEST_F(ConvertRunTest, FreeNamesKeepPercentSignsOfTheUsersName)
{
    for (const char* name : {"pct%1 %2.mp4", "pct%1 %2.mkv"}) {
        const QString path = inputs + "/" + name;
        WriteFile(path, "input");
        auto item = std::make_unique<CConvertItem>();
        ASSERT_TRUE(item->Load(path, engine));
        items.push_back(std::move(item));
    }
    CConvertRun run(engine);
    run.PrepareRun({.items = Items(), .outputFolder = outputs, .preset = avi});
    EXPECT_EQ(run.GetItem(0)->outputPath, outputs + "/pct%1 %2.avi");
    EXPECT_EQ(run.GetItem(1)->outputPath, outputs + "/pct%1 %2 (2).avi");
}

TEST_F(ConvertRunTest, InvertedClipIsRefusedNotConvertedToTheEnd)
{
    // Row 0 runs from 6000 back to 2000 and must fail before the engine is called. Row 1 is the
    // valid counterpart and reaches the engine with start 2000 and duration 6000 - 2000 = 4000.
    AddInputs(2);
    items[0]->flags |= ITEM_CLIP;
    items[0]->clipStart = 6000;
    items[0]->clipEnd = 2000;
    items[1]->flags |= ITEM_CLIP;
    items[1]->clipStart = 2000;
    items[1]->clipEnd = 6000;
    CConvertRun run(engine);
    run.PrepareRun({.items = Items(), .outputFolder = outputs, .preset = avi});
    run.ConvertAll();
    EXPECT_EQ(RunStates(run), std::vector<int>({ITEMSTATE_ERROR, ITEMSTATE_DONE}));
    EXPECT_TRUE(run.GetErrorText(0).contains("ends before it starts"))
        << run.GetErrorText(0).toStdString();
    // An ASSERT, because the next lines index the first conversion and would read past the end of
    // an empty vector.
    ASSERT_EQ(engine.conversions.size(), 1u);
    EXPECT_EQ(engine.conversions[0].start, 2000);
    EXPECT_EQ(engine.conversions[0].duration, 4000);
}

TEST_F(ConvertRunTest, StopCancelsTheCurrentFileAndStartsNoOther)
{
    AddInputs(3);
    // Set on the worker thread and read on the test's thread, hence atomic.
    std::atomic<bool> converting{false};
    engine.onConvert = [&](const CEncodeArgs&, CConvertListener* listener) {
        converting = true;
        // The engine polls for a cancel while it works.
        for (int i = 0; i < 5000; ++i) {
            // RecordingListener doesn't override IsCancelled, so the stop has to reach the engine
            // through the run. The loop is bounded: if no cancel arrives, the hook returns 0 after
            // at least five seconds and the checks below fail instead of hanging.
            if (listener->IsCancelled())
                return VXE_E_CANCELLED;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return 0;
    };
    RecordingListener listener;
    CConvertRun run(engine);
    run.SetListener(&listener);
    run.PrepareRun({.items = Items(), .outputFolder = outputs, .preset = avi});

    std::thread worker([&] { run.ConvertAll(); });
    // Waits until the engine is inside the first file, so the stop is sure to hit a conversion in
    // progress and row 0 is the current one.
    while (!converting)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(run.GetCurrentRow(), 0);
    run.RequestStop();
    // Results are read after the join, when the worker no longer changes the run.
    worker.join();

    // The interrupted row ends as an error, while rows that were never started keep waiting; the
    // summary counts those two as not converted, not as failed.
    EXPECT_EQ(RunStates(run),
              std::vector<int>({ITEMSTATE_ERROR, ITEMSTATE_WAITING, ITEMSTATE_WAITING}));
    EXPECT_EQ(engine.conversions.size(), 1u);
    EXPECT_EQ(run.GetErrorText(0), "Cancelled");
    EXPECT_EQ(run.GetCurrentRow(), -1);
    const CONVERTSUMMARY summary = run.GetSummary();
    EXPECT_TRUE(summary.stopped);
    EXPECT_EQ(summary.failed, 1);
    EXPECT_EQ(summary.notConverted, 2);
}

// A cancel from the listener ends one file and not the run. Row 1 is still tried and then
// cancelled in its turn, whereas after RequestStop it would have stayed waiting.
TEST_F(ConvertRunTest, ListenerCanCancelTheCurrentFile)
{
    AddInputs(2);
    struct CancellingListener : RecordingListener
    {
        int IsCancelled() override { return 1; }
    } listener;
    engine.onConvert = [](const CEncodeArgs&, CConvertListener* l) {
        return l->IsCancelled() ? VXE_E_CANCELLED : 0;
    };
    CConvertRun run(engine);
    run.SetListener(&listener);
    run.PrepareRun({.items = Items(), .outputFolder = outputs, .preset = avi});
    run.ConvertAll();
    EXPECT_EQ(RunStates(run), std::vector<int>({ITEMSTATE_ERROR, ITEMSTATE_ERROR}));
    EXPECT_EQ(run.GetErrorText(1), "Cancelled");
}

TEST_F(ConvertRunTest, MissingOutputFolderIsCreatedOrEveryFileFailsNamingIt)
{
    AddInputs(2);
    // Two levels are missing here, so the run has to create the parent folder as well.
    const QString nested = outputs + "/new/deeper";
    CConvertRun run(engine);
    run.PrepareRun({.items = Items(), .outputFolder = nested, .preset = avi});
    run.ConvertAll();
    EXPECT_EQ(RunStates(run), std::vector<int>({ITEMSTATE_DONE, ITEMSTATE_DONE}));
    EXPECT_EQ(ReadFile(nested + "/b.avi"), "converted");

    // A plain file stands where the parent folder would have to be, so creating the subfolder
    // can't succeed.
    WriteFile(outputs + "/blocker", "a file where a folder should be");
    const QString impossible = outputs + "/blocker/sub";
    RecordingListener listener;
    // The first run left two conversions, which would spoil the check that the engine isn't called
    // in the second. The listener is attached only now for the same reason.
    engine.conversions.clear();
    run.SetListener(&listener);
    run.PrepareRun({.items = Items(), .outputFolder = impossible, .preset = avi});
    run.ConvertAll();
    EXPECT_EQ(RunStates(run), std::vector<int>({ITEMSTATE_ERROR, ITEMSTATE_ERROR}));
    EXPECT_TRUE(engine.conversions.empty());
    // The folder problem is announced once for the whole run, but each row carries the same text
    // and is reported as finished.
    ASSERT_EQ(listener.errors.size(), 1);
    EXPECT_TRUE(listener.errors[0].contains(impossible)) << listener.errors[0].toStdString();
    EXPECT_EQ(run.GetErrorText(0), listener.errors[0]);
    EXPECT_EQ(run.GetErrorText(1), listener.errors[0]);
    EXPECT_EQ(listener.finished.size(), 2u);

    // No folder at all is no place to write to.
    run.PrepareRun({.items = Items(), .preset = avi});
    run.ConvertAll();
    EXPECT_EQ(RunStates(run), std::vector<int>({ITEMSTATE_ERROR, ITEMSTATE_ERROR}));
    EXPECT_TRUE(engine.conversions.empty());
}

TEST_F(ConvertRunTest, AnOutputThatWouldBeItsOwnInputGetsAFreeName)
{
    // With the output beside the input, a.flv converted to FLV would be written to a.flv itself.
    // The overwrite policy doesn't allow that, so the row gets "a (2).flv" and the source stays
    // intact.
    AddInputs(1);
    CPreset* flv = catalog->FindFormat("FLV")->GetPreset(2);
    CConvertRun run(engine);
    run.PrepareRun(
        {.items = Items(), .sameAsInput = true, .overwritePolicy = OVERWRITE_ALL, .preset = flv});
    EXPECT_EQ(run.GetItem(0)->outputPath, inputs + "/a (2).flv");
    run.ConvertAll();
    EXPECT_EQ(run.GetItem(0)->state, ITEMSTATE_DONE);
    EXPECT_EQ(ReadFile(items[0]->inputPath), "input");
    EXPECT_EQ(ReadFile(inputs + "/a (2).flv"), "converted");
}

TEST_F(ConvertRunTest, AnotherRowsInputIsNeverReplaced)
{
    // a.flv and a.avi converted to AVI in their own folder: a.flv's output would be a.avi,
    // the other input, whichever row comes first, even with "Overwrite existing files".
    AddInputs(1);
    const QString otherInput = inputs + "/a.avi";
    WriteFile(otherInput, "other input");
    auto other = std::make_unique<CConvertItem>();
    ASSERT_TRUE(other->Load(otherInput, engine));
    items.push_back(std::move(other));

    // The expected names are the same in both orders. Each row wants a.avi, which is an input and
    // so barred to both; the first row, whichever it is, gets number 2 and the second gets 3.
    for (const bool otherFirst : {false, true}) {
        SCOPED_TRACE(otherFirst ? "a.avi first" : "a.flv first");
        QList<CConvertItem*> rows = Items();
        if (otherFirst)
            std::swap(rows[0], rows[1]);
        engine.conversions.clear();
        CConvertRun run(engine);
        run.PrepareRun(
            {.items = rows, .sameAsInput = true, .overwritePolicy = OVERWRITE_ALL, .preset = avi});
        EXPECT_EQ(run.GetItem(0)->outputPath, inputs + "/a (2).avi");
        EXPECT_EQ(run.GetItem(1)->outputPath, inputs + "/a (3).avi");
        run.ConvertAll();
        EXPECT_EQ(RunStates(run), (std::vector<int>{ITEMSTATE_DONE, ITEMSTATE_DONE}));
        EXPECT_EQ(engine.conversions.size(), 2u);
        EXPECT_EQ(ReadFile(otherInput), "other input");
        // Free names also avoid files on disk, so outputs left from this pass would push the next
        // one on to 4 and 5.
        QFile::remove(inputs + "/a (2).avi");
        QFile::remove(inputs + "/a (3).avi");
    }
}

TEST_F(ConvertRunTest, FailuresAreReportedAndTheRunGoesOn)
{
    AddInputs(3);
    // Deleted after loading, so the item is valid but its file is missing when the run gets to it.
    QFile::remove(items[0]->inputPath); // gone before its turn
    // Called for b.flv and c.flv, as the run fails a.flv before the engine. b reports position 50
    // and fails; c reports 50 and 100, which gives the expected list 50, 50, 100.
    engine.onConvert = [&](const CEncodeArgs& args, CConvertListener* listener) {
        listener->OnBegin();
        listener->OnProgress(PROGRESS_TOTAL, 100);
        listener->OnProgress(PROGRESS_POSITION, 50);
        listener->OnStatus(STATUS_TEXT, "b.flv");
        if (args.inputPath.endsWith("b.flv")) {
            listener->OnStatus(STATUS_ERROR, "Cannot decode b.flv: invalid data");
            return VXE_E_FAILED;
        }
        WriteFile(args.outputPath, "converted");
        listener->OnProgress(PROGRESS_POSITION, 100);
        listener->OnEnd();
        return 0;
    };
    RecordingListener listener;
    CConvertRun run(engine);
    run.SetListener(&listener);
    run.PrepareRun({.items = Items(), .outputFolder = outputs, .preset = avi});
    run.ConvertAll();

    EXPECT_EQ(RunStates(run), std::vector<int>({ITEMSTATE_ERROR, ITEMSTATE_ERROR, ITEMSTATE_DONE}));
    // the outcomes are the run's own: the user's items stay as they were
    for (const auto& item : items) {
        EXPECT_TRUE(item->outputPath.isEmpty());
        EXPECT_EQ(item->preset, nullptr);
        // Compared with a newly constructed item, so the check doesn't depend on which state is
        // the default.
        EXPECT_EQ(item->state, CConvertItem().state);
        EXPECT_TRUE(item->errorText.isEmpty());
    }
    EXPECT_TRUE(run.GetErrorText(0).contains(items[0]->inputPath));
    EXPECT_EQ(run.GetErrorText(1), "Cannot decode b.flv: invalid data");
    EXPECT_EQ(run.GetErrorText(2), "");
    EXPECT_EQ(engine.conversions.size(), 2u);
    // Holds just the error the engine sent. The missing a.flv shows up in its row's error text,
    // not as an error status, though that row was reported as started.
    EXPECT_EQ(listener.errors, QStringList({"Cannot decode b.flv: invalid data"}));
    EXPECT_EQ(listener.positions, std::vector<int64_t>({50, 50, 100}));
    EXPECT_EQ(listener.started, std::vector<int>({0, 1, 2}));
    EXPECT_EQ(listener.finishReasons[1], "Cannot decode b.flv: invalid data");

    // Prepares the same run again with the engine unavailable. Removing the hook leaves the fake
    // to its own behaviour.
    engine.available = false;
    engine.onConvert = nullptr;
    // The path still comes from the first run. With c.avi gone, the overwrite policy has no say in
    // how row 2 ends.
    QFile::remove(run.GetItem(2)->outputPath);
    run.PrepareRun({.items = Items(), .outputFolder = outputs, .preset = avi});
    run.ConvertAll();
    EXPECT_EQ(run.GetItem(2)->state, ITEMSTATE_ERROR);
    EXPECT_EQ(run.GetErrorText(2), "The encoder engine is not available.");
}

TEST_F(ConvertRunTest, CompletionData)
{
    AddInputs(2);
    CAppSettings settings;
    // Both start as the opposite of what the first run stores, so the checks show that they were
    // really written.
    settings.SameAsInput = true;
    settings.Overwrite = true;

    CConvertRun run(engine);
    run.PrepareRun({.items = Items(), .outputFolder = outputs, .preset = avi});
    EXPECT_EQ(run.GetOpenFolder(), outputs);
    run.StoreOutputSettings(settings);
    EXPECT_FALSE(settings.SameAsInput);
    EXPECT_FALSE(settings.Overwrite);
    EXPECT_EQ(settings.RecentFolders.GetEntries(), QStringList({outputs}));

    // With sameAsInput set, the given output folder is ignored: the folder to open is that of the
    // inputs, and "/elsewhere" doesn't enter the recent folders.
    run.PrepareRun({.items = Items(),
                    .outputFolder = "/elsewhere",
                    .sameAsInput = true,
                    .overwritePolicy = OVERWRITE_ALL,
                    .preset = avi});
    EXPECT_EQ(run.GetOpenFolder(), inputs);
    run.StoreOutputSettings(settings);
    EXPECT_TRUE(settings.SameAsInput);
    EXPECT_TRUE(settings.Overwrite);
    EXPECT_EQ(settings.RecentFolders.GetEntries(), QStringList({outputs}));

    // Without items there is no input folder to derive a path from, so the folder to open is
    // empty; converting nothing returns 0.
    run.PrepareRun({.items = {}, .sameAsInput = true, .preset = avi});
    EXPECT_EQ(run.GetOpenFolder(), "");
    EXPECT_EQ(run.ConvertAll(), 0);
}

} // namespace

// Rows restored from the saved list that an interrupted run converted: the run only tells
// they are done, while the output it would write is the one they wrote and is still there;
// any other row, a moved output or a different name included, is converted.
TEST_F(ConvertRunTest, RowsConvertedBeforeAreNotConvertedAgain)
{
    AddInputs(4);
    for (const char* name : {"a.avi", "b.avi", "c.avi"})
        WriteFile(outputs + "/" + name, "earlier");
    // State and output path are set by hand to play rows restored from a saved list. Row 3 is left
    // as loaded and stands for one not converted before.
    items[0]->state = ITEMSTATE_DONE; // done, output in place
    items[0]->outputPath = outputs + "/a.avi";
    items[1]->state = ITEMSTATE_DONE; // done into another folder then
    // The run would write b.avi to the output folder, which differs from this path, so the earlier
    // result doesn't count. The b.avi already there is replaced under the overwrite policy.
    items[1]->outputPath = folder + "/elsewhere/b.avi";
    items[2]->state = ITEMSTATE_DONE; // done, but its output is gone since
    items[2]->outputPath = outputs + "/c.avi";
    QFile::remove(outputs + "/c.avi");
    RecordingListener listener;
    CConvertRun run(engine);
    run.SetListener(&listener);
    run.PrepareRun({.items = Items(),
                    .outputFolder = outputs,
                    .overwritePolicy = OVERWRITE_ALL,
                    .preset = avi});
    run.ConvertAll();

    ASSERT_EQ(engine.conversions.size(), 3u);
    EXPECT_EQ(engine.conversions[0].outputPath, outputs + "/b.avi");
    EXPECT_EQ(engine.conversions[1].outputPath, outputs + "/c.avi");
    EXPECT_EQ(engine.conversions[2].outputPath, outputs + "/d.avi");
    // The old content proves that row 0 was left alone, even though the policy would have allowed
    // replacing it.
    EXPECT_EQ(ReadFile(outputs + "/a.avi"), QByteArray("earlier"));
    // Row 0 is not started, yet it is among the finished rows below and counts in the summary:
    // three conversions, four rows done.
    EXPECT_EQ(listener.started, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(
        listener.finished,
        (std::vector<std::pair<int, int>>{
            {0, ITEMSTATE_DONE}, {1, ITEMSTATE_DONE}, {2, ITEMSTATE_DONE}, {3, ITEMSTATE_DONE}}));
    EXPECT_EQ(run.GetSummary().done, 4);
    EXPECT_EQ(run.GetItem(0)->outputPath, outputs + "/a.avi");
}
