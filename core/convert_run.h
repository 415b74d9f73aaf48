#pragma once
// CConvertRun: converts a job's items into one folder and format, one after another or
// several at once (the job's parallelJobs). The front end (the wizard's Step 3,
// morvane-cli) prepares the run with its job on its own thread, runs ConvertAll on a
// worker thread and hears everything through its CConvertListener: progress, the question
// before an existing output is replaced, and error texts. Rows are started in list order
// and the question comes from ConvertAll's thread, in list order, while earlier files go
// on converting on threads of their own; the outcome of every row is the same as one at a
// time. RequestStop, Pause and Resume may be called from any thread (not from a signal
// handler). Rows may be added while the run goes on (AppendRows, any thread): they convert
// after the rows waiting.
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include "core/batch_progress.h"
#include "core/convert_item.h"
#include "core/convert_job.h"

class CAppSettings;
class CConvertItem;
class CConvertListener;
class CEncoderEngine;
class CSleepInhibitor;

// How many files convert at once and with how many codec threads each.
struct PARALLELPLAN
{
    int jobs = 1;
    int threadsPerFile = 0; // 0 = the engine's own choice
};

// How a run ended.
struct CONVERTSUMMARY
{
    int done = 0;
    int cut = 0; // of the done ones: cut short at the size limit
    int failed = 0;
    int skipped = 0;
    int notConverted = 0; // rows the run did not reach because it was stopped
    bool stopped = false;
};

// How one row of a run ended.
struct CRowOutcome
{
    int state = ITEMSTATE_WAITING;
    QString outputPath;
    // why the row failed, or for a done row where the size limit cut it (cutSize set) or
    // that it was saved under another name
    QString errorText;
    int64_t cutSize = 0; // done, but cut short at the size limit: the size it reached
};

class CConvertRun
{
public:
    explicit CConvertRun(CEncoderEngine& engine);
    CConvertRun(const CConvertRun&) = delete;
    CConvertRun& operator=(const CConvertRun&) = delete;
    ~CConvertRun();

    // Not owned; may be null. Set before ConvertAll.
    void SetListener(CConvertListener* listener) { m_listener = listener; }
    // Held from the first file to the end of the run (not owned; may be null).
    void SetSleepInhibitor(CSleepInhibitor* inhibitor) { m_inhibitor = inhibitor; }

    // The plan for parallelJobs (PARALLEL_AUTO or a count) over rows files on a machine
    // with cores processors.
    static PARALLELPLAN PlanParallel(int parallelJobs, int rows, int cores);

    // Before the worker starts: copies the job's rows in order and gives every copy its
    // output (the output folder as typed, or each input's own folder), the preset and state
    // waiting; the overwrite policy starts as the job's. The job's items are only read.
    void PrepareRun(const CConvertJob& job);
    // Not while the worker runs: rows may be added meanwhile.
    const CConvertJob& GetJob() const { return m_job; }
    // Adds copies of items after the run's rows, prepared as PrepareRun prepares its rows
    // (outputs named clear of every row's), to convert after the rows still waiting; the
    // batch's progress takes them in. Any thread, before or while ConvertAll runs. The
    // first new row; -1 when the run has ended or is stopping and takes no more rows (or
    // items holds none).
    int AppendRows(const QList<CConvertItem*>& items);
    // Worker thread: converts every row in order until the end or a stop, several at once
    // when the job says so, and returns when every file has ended. Returns 0.
    int ConvertAll();
    // Converts the item at row (its output question has been settled).
    void ConvertOne(int row);

    // Asks the run to stop: the engine's current file is cancelled and no further row
    // is started. A paused run stops as well.
    void RequestStop();
    bool IsStopRequested() const { return m_stopRequested.load() != 0; }
    // Holds every converting file between packets (the listener hears OnRowHeld) and
    // starts no further row until Resume. Meanwhile the sleep lock is given back and the
    // batch's time left stands still.
    void Pause();
    void Resume();
    bool IsPaused() const;

    // The policy now: the job's, until an answer to the question changes it for the rest.
    int GetOverwritePolicy() const { return m_overwritePolicy; }
    // The row being converted (the last one started), -1 when none.
    int GetCurrentRow() const { return m_currentRow.load(); }
    // Every row being converted, in list order.
    QList<int> GetRunningRows() const;
    // The plan ConvertAll follows (set by PrepareRun).
    const PARALLELPLAN& GetParallelPlan() const { return m_plan; }
    // The whole batch: percentage, speed and time left.
    BATCHPROGRESS GetBatchProgress() const { return m_batch.Get(); }
    int GetRowCount() const;
    // The run's copy of the row's item, with its output, preset and outcome.
    const CConvertItem* GetItem(int row) const;
    // Why the row failed ("" when it did not fail or no reason is known); for a done row,
    // where the size limit cut it or that its output was saved under a free name.
    QString GetErrorText(int row) const;
    // The row's outcome as it stands (any thread).
    CRowOutcome GetOutcome(int row) const;

    // Completion data.
    CONVERTSUMMARY GetSummary() const;
    // The folder "Open the output folder" opens: the output folder when one was chosen,
    // else the folder of the first row's output; empty without rows.
    QString GetOpenFolder() const;
    // Stores the job's output choices (CConvertJob::StoreOutputSettings).
    void StoreOutputSettings(CAppSettings& settings) const { m_job.StoreOutputSettings(settings); }

private:
    class EngineListener;

    bool PrepareOutputFolder();
    // The run's item at row under the lock (rows may be added on another thread), or null.
    CConvertItem* RowItem(int row) const;
    // ConvertAll's thread: true when row is there to convert, waiting for rows added while
    // files still convert; false (and no rows are taken from then on) when none will come.
    bool WaitForRow(int row);
    // Adds the files the rows from known on read to files; known becomes the row count.
    void CollectInputs(QSet<QString>& files, int& known) const;
    // The question before an existing output; false when the row ended without converting.
    bool SettleOutput(int row, const QSet<QString>& inputFiles);
    // Converts row on a thread of its own once fewer than the plan's jobs are running.
    void StartInSlot(int row);
    void WaitForSlots();
    static int64_t NowMs();
    void FinishRow(int row, int state, const QString& errorText);
    // Blocks while the run is paused and not stopped; a row (not -1) is told it is held.
    void WaitWhilePaused(int row);
    // The sleep lock is wanted from the first file to the end of the run, and held while
    // it is wanted and the run is not paused.
    void WantSleepLock(bool wanted);
    void Report(int code, const QString& text);

    CEncoderEngine& m_engine;
    CConvertListener* m_listener = nullptr;
    CConvertJob m_job; // without null items; they are m_rows'
    std::vector<std::unique_ptr<CConvertItem>> m_rows;
    QStringList m_errors;
    QList<bool> m_replace; // the row's existing output may be replaced (-y)
    int m_overwritePolicy = OVERWRITE_ASK;
    std::atomic<int> m_stopRequested{0};
    std::atomic<int> m_currentRow{-1};
    CSleepInhibitor* m_inhibitor = nullptr;
    mutable std::mutex m_pauseLock; // guards m_paused, m_sleepLockWanted and the inhibitor
    std::condition_variable m_resumed;
    bool m_paused = false;
    bool m_sleepLockWanted = false;
    PARALLELPLAN m_plan;
    CBatchProgress m_batch;

    // guards the rows' outcomes, m_running and m_workers, and the row lists (m_job.items,
    // m_rows, m_errors, m_replace) against rows added while the run goes on
    mutable std::mutex m_rowLock;
    std::condition_variable m_slotFreed;
    QList<int> m_running;
    std::vector<std::thread> m_workers;
    bool m_bClosed = false; // the run takes no more rows
};
