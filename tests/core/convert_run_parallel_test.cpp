// Several files converting at once: the same outcomes, questions and stop as one at a
// time, and the batch's progress, speed and time left.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <QDir>
#include <QFile>

#include "catalog_test.h"
#include "core/batch_progress.h"
#include "core/convert_item.h"
#include "core/convert_listener.h"
#include "core/convert_run.h"
#include "fake_engine.h"
#include "run_states.h"
#include "test_env.h"

namespace {

using namespace std::chrono_literals;

void WriteFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Thread-safe: conversions report from several threads.
class ParallelListener : public CConvertListener
{
public:
    std::mutex lock;
    std::vector<OverwriteAnswer> answers;
    QStringList asked;
    std::vector<int> runningWhenAsked; // conversions going on at each question
    std::vector<std::pair<int, int>> finished;
    const CConvertRun* run = nullptr;

    OverwriteAnswer AskOverwrite(const CConvertItem& item) override
    {
        std::lock_guard guard(lock);
        asked.append(QFileInfo(item.outputPath).fileName());
        runningWhenAsked.push_back(run ? static_cast<int>(run->GetRunningRows().size()) : 0);
        if (answers.empty())
            return OverwriteAnswer::No;
        const OverwriteAnswer answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    void OnItemFinished(int row, const CConvertItem& item, const QString&) override
    {
        std::lock_guard guard(lock);
        finished.emplace_back(row, item.state);
    }
};

class ParallelRunTest : public morvane::test::CatalogTest
{
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = QString::fromStdString(
            morvane::test::MakeTempFolder(std::string("parallel-") + info->name()).string());
        QDir(folder).removeRecursively();
        inputs = folder + "/in";
        outputs = folder + "/out";
        QDir().mkpath(inputs);
        QDir().mkpath(outputs);
        avi = catalog->FindFormat("AVI")->GetPreset(0);
        // every conversion takes a while, polls for a cancel and counts how many run at once
        engine.onConvert = [this](const CEncodeArgs& args, CConvertListener* listener) {
            int now = 0;
            {
                std::lock_guard guard(runningLock);
                now = ++running;
                runningChanged.notify_all();
            }
            int seen = maxRunning.load();
            while (now > seen && !maxRunning.compare_exchange_weak(seen, now)) {
            }
            // the first file waits until the others it should run beside have started (a
            // minute at most: a run that never starts them fails on the counts instead)
            if (args.inputPath.endsWith("/a.flv") && holdFirstUntil > 1) {
                std::unique_lock guard(runningLock);
                runningChanged.wait_for(guard,
                                        morvane::test::ScaledTimeout(std::chrono::minutes(1)),
                                        [this] { return running.load() >= holdFirstUntil; });
            }
            listener->OnProgress(PROGRESS_TOTAL, 1000);
            int result = 0;
            // a "slow" file converts until it is cancelled
            const int steps = args.inputPath.contains("slow") ? 1'000'000 : 10;
            for (int step = 1; step <= steps; ++step) {
                std::this_thread::sleep_for(stepTime);
                if (listener->IsCancelled()) {
                    result = VXE_E_CANCELLED;
                    break;
                }
                listener->OnProgress(PROGRESS_POSITION, std::min(step * 100, 1000));
            }
            if (result == 0 && args.inputPath.endsWith("bad.flv")) {
                listener->OnStatus(STATUS_ERROR, "Cannot decode bad.flv");
                result = VXE_E_FAILED;
            }
            // like the engine, the output appears only when the file converted
            if (result == 0)
                WriteFile(args.outputPath, "converted");
            {
                std::lock_guard guard(runningLock);
                --running;
            }
            return result;
        };
    }

    void AddInputs(const QStringList& names)
    {
        for (const QString& name : names) {
            const QString path = inputs + "/" + name;
            WriteFile(path, "input");
            auto item = std::make_unique<CConvertItem>();
            ASSERT_TRUE(item->Load(path, engine));
            items.push_back(std::move(item));
        }
    }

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
    std::atomic<int> running{0};
    std::atomic<int> maxRunning{0};
    std::mutex runningLock;
    std::condition_variable runningChanged;
    int holdFirstUntil = 1; // conversions a.flv waits for, itself included
    std::chrono::milliseconds stepTime = 20ms;
};

TEST(ParallelPlan, JobsAndThreadsFromTheMachine)
{
    struct Case
    {
        int asked, rows, cores, jobs, threads;
    };
    const Case cases[] = {
        {PARALLEL_AUTO, 8, 2, 2, 1},
        {PARALLEL_AUTO, 8, 8, 8, 1},
        {PARALLEL_AUTO, 1, 8, 1, 0},
        {PARALLEL_AUTO, 8, 1, 1, 0},
        {PARALLEL_AUTO, 8, 0, 1, 0},
        {1, 8, 8, 1, 0},
        {2, 8, 8, 2, 4},
        {3, 2, 8, 2, 4},
        {99, 99, 4, PARALLEL_MAX, 1},
    };
    for (const Case& c : cases) {
        const PARALLELPLAN plan = CConvertRun::PlanParallel(c.asked, c.rows, c.cores);
        EXPECT_EQ(plan.jobs, c.jobs) << c.asked << " " << c.rows << " " << c.cores;
        EXPECT_EQ(plan.threadsPerFile, c.threads) << c.asked << " " << c.rows << " " << c.cores;
    }
}

// An existing output in the middle, a failing file, several at once: every row ends as it
// would one at a time, the question comes once per file, in order, while others convert.
TEST_F(ParallelRunTest, OutcomesAndQuestionsAsOneAtATime)
{
    AddInputs({"a.flv", "b.flv", "bad.flv", "d.flv", "e.flv", "f.flv"});
    WriteFile(outputs + "/b.avi", "earlier b");
    WriteFile(outputs + "/e.avi", "earlier e");
    const int D = ITEMSTATE_DONE, S = ITEMSTATE_SKIPPED, E = ITEMSTATE_ERROR;
    for (const int jobs : {1, 3}) {
        SCOPED_TRACE(jobs);
        QFile::remove(outputs + "/a.avi");
        QFile::remove(outputs + "/d.avi");
        QFile::remove(outputs + "/f.avi");
        WriteFile(outputs + "/b.avi", "earlier b");
        WriteFile(outputs + "/e.avi", "earlier e");
        maxRunning = 0;
        holdFirstUntil = jobs; // a, bad and d side by side; b asked while a converts
        engine.conversions.clear();
        ParallelListener listener;
        listener.answers = {OverwriteAnswer::No, OverwriteAnswer::Yes};
        CConvertRun run(engine);
        listener.run = &run;
        run.SetListener(&listener);
        run.PrepareRun(
            {.items = Items(), .outputFolder = outputs, .preset = avi, .parallelJobs = jobs});
        EXPECT_EQ(run.GetParallelPlan().jobs, jobs);
        run.ConvertAll();

        EXPECT_EQ(RunStates(run), std::vector<int>({D, S, E, D, D, D}));
        EXPECT_EQ(listener.asked, QStringList({"b.avi", "e.avi"}));
        EXPECT_EQ(ReadFile(outputs + "/b.avi"), "earlier b");
        EXPECT_EQ(ReadFile(outputs + "/e.avi"), "converted");
        EXPECT_EQ(run.GetErrorText(2), "Cannot decode bad.flv");
        EXPECT_EQ(ReadFile(outputs + "/bad.avi"), "");
        EXPECT_EQ(listener.finished.size(), items.size());
        EXPECT_EQ(maxRunning.load(), jobs);
        if (jobs > 1) {
            // b's question came while a was converting
            EXPECT_GE(listener.runningWhenAsked.at(0), 1);
            for (const CEncodeArgs& args : engine.conversions)
                EXPECT_GE(args.threads, 1);
        }
        const CONVERTSUMMARY summary = run.GetSummary();
        EXPECT_EQ(summary.done, 4);
        EXPECT_EQ(summary.failed, 1);
        EXPECT_EQ(summary.skipped, 1);
        const BATCHPROGRESS progress = run.GetBatchProgress();
        EXPECT_EQ(progress.percent, 100);
        EXPECT_EQ(progress.timeLeftMs, 0);
        EXPECT_TRUE(run.GetRunningRows().isEmpty());
    }
}

TEST_F(ParallelRunTest, StopCancelsEveryRunningFile)
{
    AddInputs({"a.flv", "b-slow.flv", "c-slow.flv", "d.flv", "e.flv"});
    stepTime = 1ms;
    ParallelListener listener;
    CConvertRun run(engine);
    run.SetListener(&listener);
    run.PrepareRun({.items = Items(), .outputFolder = outputs, .preset = avi, .parallelJobs = 2});
    std::thread worker([&] { run.ConvertAll(); });
    // a.flv and b convert side by side, then b and c
    while (run.GetRunningRows() != QList<int>({1, 2}) || running.load() != 2)
        std::this_thread::sleep_for(1ms);
    run.RequestStop();
    // the slow files convert until they hear the cancel: the run ends only through it
    worker.join();

    EXPECT_EQ(RunStates(run), std::vector<int>({ITEMSTATE_DONE, ITEMSTATE_ERROR, ITEMSTATE_ERROR,
                                                ITEMSTATE_WAITING, ITEMSTATE_WAITING}));
    EXPECT_EQ(run.GetErrorText(1), "Cancelled");
    EXPECT_EQ(run.GetErrorText(2), "Cancelled");
    EXPECT_EQ(QDir(outputs).entryList(QDir::Files), QStringList({"a.avi"}));
    EXPECT_EQ(ReadFile(outputs + "/a.avi"), "converted");
    const CONVERTSUMMARY summary = run.GetSummary();
    EXPECT_TRUE(summary.stopped);
    EXPECT_EQ(summary.failed, 2);
    EXPECT_EQ(summary.notConverted, 2);
}

// Rows added while the first file converts run after the rows waiting, one at a time and
// several at once, with outputs named clear of the rows there; a run that has ended takes no
// more rows.
TEST_F(ParallelRunTest, RowsAddedWhileRunningConvertAfterTheWaitingOnes)
{
    AddInputs({"a.flv", "b.flv", "c.flv"});
    QDir().mkpath(inputs + "/more");
    AddInputs({"more/b.flv", "d.flv"});
    const QList<CConvertItem*> all = Items();
    const int userState = all[3]->state;
    for (const int jobs : {1, 2}) {
        SCOPED_TRACE(jobs);
        for (const QString& name : QDir(outputs).entryList(QDir::Files))
            QFile::remove(outputs + "/" + name);
        // a.flv converts until the rows are added
        std::mutex lock;
        std::condition_variable changed;
        bool aStarted = false;
        bool added = false;
        QStringList converted;
        CConvertRun* current = nullptr;
        bool handedOutFirst = true; // every earlier row was before an added one started
        engine.onConvert = [&](const CEncodeArgs& args, CConvertListener*) {
            if (args.inputPath.contains("/more/") || args.inputPath.endsWith("/d.flv")) {
                const QList<int> running = current->GetRunningRows();
                for (int row = 0; row < 3; ++row) {
                    if (current->GetOutcome(row).state == ITEMSTATE_WAITING &&
                        !running.contains(row))
                        handedOutFirst = false;
                }
            }
            std::unique_lock guard(lock);
            converted.append(QDir(inputs).relativeFilePath(args.inputPath));
            if (args.inputPath.endsWith("/a.flv")) {
                aStarted = true;
                changed.notify_all();
                changed.wait_for(guard, morvane::test::ScaledTimeout(std::chrono::minutes(1)),
                                 [&] { return added; });
            }
            WriteFile(args.outputPath, "converted");
            return 0;
        };
        ParallelListener listener;
        CConvertRun run(engine);
        current = &run;
        run.SetListener(&listener);
        run.PrepareRun(
            {.items = all.mid(0, 3), .outputFolder = outputs, .preset = avi, .parallelJobs = jobs});
        std::thread worker([&] { run.ConvertAll(); });
        {
            std::unique_lock guard(lock);
            ASSERT_TRUE(changed.wait_for(guard,
                                         morvane::test::ScaledTimeout(std::chrono::minutes(1)),
                                         [&] { return aStarted; }));
        }
        EXPECT_EQ(run.AppendRows({nullptr, all[3], all[4]}), 3);
        {
            std::lock_guard guard(lock);
            added = true;
            changed.notify_all();
        }
        worker.join();

        // side by side, the threads of the rows handed out reach the engine in any order
        EXPECT_TRUE(handedOutFirst);
        QStringList order{"a.flv", "b.flv", "c.flv", "more/b.flv", "d.flv"};
        if (jobs > 1) {
            converted.sort();
            order.sort();
        }
        EXPECT_EQ(converted, order);
        EXPECT_EQ(RunStates(run), std::vector<int>(5, ITEMSTATE_DONE));
        EXPECT_EQ(run.GetOutcome(3).outputPath, outputs + "/b (2).avi");
        EXPECT_EQ(run.GetOutcome(4).outputPath, outputs + "/d.avi");
        EXPECT_TRUE(QFileInfo::exists(outputs + "/b (2).avi"));
        EXPECT_EQ(run.GetSummary().done, 5);
        EXPECT_EQ(run.GetBatchProgress().percent, 100);
        // the run has ended: nothing more joins it, and the user's items are untouched
        EXPECT_EQ(run.AppendRows({all[4]}), -1);
        EXPECT_EQ(run.GetRowCount(), 5);
        EXPECT_EQ(all[3]->state, userState);
        EXPECT_TRUE(all[3]->outputPath.isEmpty());
    }
}

TEST(BatchProgress, PercentSpeedAndTimeLeft)
{
    CBatchProgress batch;
    batch.Start({10'000, 10'000, 20'000}, 0);
    EXPECT_EQ(batch.Get().percent, 0);
    EXPECT_EQ(batch.Get().timeLeftMs, -1); // no speed yet

    // two files at once, each at real time: 2x (too early for a time left)
    batch.SetRowPosition(0, 1000, 999);
    batch.SetRowPosition(1, 1000, 1000);
    EXPECT_DOUBLE_EQ(batch.Get().speed, 2.0);
    EXPECT_EQ(batch.Get().percent, 5);

    // a burst of one second does not swing the estimate far
    batch.SetRowPosition(0, 9000, 2000);
    batch.SetRowPosition(1, 9000, 2000);
    const double speed = batch.Get().speed;
    EXPECT_GT(speed, 2.0);
    EXPECT_LT(speed, 4.0);

    // a failed file leaves the work left, it adds nothing converted
    batch.FinishRow(1, false, 3500);
    batch.FinishRow(0, true, 3500);
    EXPECT_EQ(batch.Get().percent, 50);
    batch.SetRowTotal(2, 8000); // the engine knows the clip's length
    EXPECT_EQ(batch.Get().percent, 71);
    EXPECT_NEAR(static_cast<double>(batch.Get().timeLeftMs), 8000 / batch.Get().speed, 1.0);
    batch.FinishRow(2, true, 6000);
    EXPECT_EQ(batch.Get().percent, 100);
    EXPECT_EQ(batch.Get().timeLeftMs, 0);

    // unknown durations: the share of rows ended
    batch.Start({0, 0, 0, 0}, 0);
    batch.FinishRow(0, true, 10);
    EXPECT_EQ(batch.Get().percent, 25);
    EXPECT_EQ(batch.Get().timeLeftMs, -1);

    EXPECT_EQ(CBatchProgress::FormatSpeed(3.24), "3.2x");
    EXPECT_EQ(CBatchProgress::FormatSpeed(12.6), "13x");
    EXPECT_EQ(CBatchProgress::FormatSpeed(0), "");
    EXPECT_EQ(CBatchProgress::FormatTimeLeft(61'001), "1:02");
    EXPECT_EQ(CBatchProgress::FormatTimeLeft(3'600'000), "1:00:00");
}

// The time left is given once the batch has run 3 s and reached 2 %, not before: the
// speed alone is known from the first second.
TEST(BatchProgress, TimeLeftOnlyOnceSettled)
{
    const struct
    {
        int64_t atMs;
        int64_t positionMs; // of a 100 s file
        bool shown;
    } cases[] = {
        {1000, 10'000, false},                      // far, but too early
        {2999, 10'000, false}, {3000, 1000, false}, // long enough, but not far enough
        {20'000, 1999, false}, {3000, 2000, true},  {60'000, 50'000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.atMs << " ms, " << c.positionMs << " ms converted");
        CBatchProgress batch;
        batch.Start({100'000}, 0);
        batch.SetRowPosition(0, c.positionMs / 2, c.atMs / 2);
        batch.SetRowPosition(0, c.positionMs, c.atMs);
        const BATCHPROGRESS progress = batch.Get();
        EXPECT_GT(progress.speed, 0);
        EXPECT_EQ(progress.timeLeftMs >= 0, c.shown);
        if (c.shown) {
            EXPECT_NEAR(static_cast<double>(progress.timeLeftMs),
                        (100'000 - c.positionMs) / progress.speed, 1.0);
        }
    }
    // a batch that ends early says so at once
    CBatchProgress batch;
    batch.Start({1000}, 0);
    batch.FinishRow(0, true, 500);
    EXPECT_EQ(batch.Get().timeLeftMs, 0);
}

// A paused batch's clock stands still: a long pause neither slows the speed nor moves the
// time left, while converting on afterwards counts as before.
TEST(BatchProgress, PauseStopsTheClock)
{
    CBatchProgress batch;
    batch.Start({100'000}, 0);
    for (int64_t at = 1000; at <= 5000; at += 1000)
        batch.SetRowPosition(0, at * 2, at); // twice real time
    const BATCHPROGRESS before = batch.Get();
    ASSERT_DOUBLE_EQ(before.speed, 2.0);
    ASSERT_EQ(before.timeLeftMs, 45'000);

    batch.Pause(5000);
    // a position the engine still sends after the pause counts at the pause's time
    batch.SetRowPosition(0, 10'000, 600'000);
    EXPECT_EQ(batch.Get().timeLeftMs, 45'000);
    batch.Resume(600'000);
    batch.SetRowPosition(0, 12'000, 601'000);
    batch.SetRowPosition(0, 14'000, 602'000);
    EXPECT_DOUBLE_EQ(batch.Get().speed, 2.0);
    EXPECT_EQ(batch.Get().timeLeftMs, 43'000);

    // settling counts converting time only: a pause early in a batch does not settle it
    batch.Start({100'000}, 0);
    batch.SetRowPosition(0, 2500, 1000);
    batch.Pause(1000);
    batch.Resume(60'000);
    batch.SetRowPosition(0, 5000, 61'000);
    EXPECT_EQ(batch.Get().timeLeftMs, -1);
    batch.SetRowPosition(0, 7500, 62'000);
    EXPECT_GE(batch.Get().timeLeftMs, 0);
}

} // namespace
