#include "core/convert_run.h"

#include <algorithm>
#include <chrono>

#include <QCoreApplication>
#include <QFileInfo>
#include <QSet>

#include "core/convert_item.h"
#include "core/convert_listener.h"
#include "core/encode_args.h"
#include "core/encoder_engine.h"
#include "core/file_system.h"
#include "core/output_names.h"
#include "core/shared_functions.h"
#include "core/sleep_inhibitor.h"

namespace {

QString CanonicalPath(const QString& path)
{
    return GetCanonicalPath(path); // by bytes: input names need not be UTF-8
}

// The media time a row converts, as far as the probe knows it (0 when unknown).
int64_t ExpectedDurationMs(const CConvertItem& item)
{
    const int64_t length = item.inputInfo.GetDurationMs();
    if (!(item.flags & ITEM_CLIP))
        return length;
    const int64_t end = item.clipEnd > 0 ? item.clipEnd : length;
    return std::max<int64_t>(end - item.clipStart, 0);
}

QString SleepLockReason()
{
    return QCoreApplication::translate("CConvertRun", "Morvane is converting video files");
}

} // namespace

// Hands the engine's progress to the front end's listener, keeps the engine's error text
// for the row, and stops the engine when the run is asked to stop.
class CConvertRun::EngineListener : public CConvertListener
{
public:
    EngineListener(CConvertRun& run, int row) : m_run(run), m_row(row) {}

    int OnBegin() override { return m_run.m_listener ? m_run.m_listener->OnBegin() : 0; }
    int OnEnd() override { return m_run.m_listener ? m_run.m_listener->OnEnd() : 0; }
    int OnProgress(int code, int64_t value) override
    {
        if (code == PROGRESS_TOTAL) {
            m_total = std::max<int64_t>(value, 0);
            m_run.m_batch.SetRowTotal(m_row, m_total);
        } else if (code == PROGRESS_POSITION) {
            m_run.m_batch.SetRowPosition(m_row, value, NowMs());
        }
        if (!m_run.m_listener)
            return 0;
        if (code == PROGRESS_TOTAL || code == PROGRESS_POSITION)
            m_run.m_listener->OnRowProgress(m_row, code == PROGRESS_TOTAL ? 0 : value, m_total);
        return m_run.m_listener->OnProgress(code, value);
    }
    int OnStatus(int code, const QString& text) override
    {
        if (code == STATUS_ERROR && !text.isEmpty())
            errorText = text;
        if (code == STATUS_CUT)
            cutText = text;
        if (code == STATUS_RENAMED) {
            renamedPath = text;
            return 0; // the row's outcome says so
        }
        if (code == STATUS_NOTE) {
            noteText = text;
            return 0; // the row's outcome says so
        }
        return m_run.m_listener ? m_run.m_listener->OnRowStatus(m_row, code, text) : 0;
    }
    void WaitWhilePaused() override { m_run.WaitWhilePaused(m_row); }
    int IsCancelled() override
    {
        if (m_run.IsStopRequested())
            return 1;
        if (m_run.m_listener && m_run.m_listener->IsCancelled()) {
            cancelledByListener = true;
            return 1;
        }
        return 0;
    }

    QString errorText;
    QString cutText;
    QString renamedPath; // where the output went when its name was taken meanwhile
    QString noteText;    // how the output differs from the request
    bool cancelledByListener = false;

private:
    CConvertRun& m_run;
    const int m_row;
    int64_t m_total = 0;
};

CConvertRun::CConvertRun(CEncoderEngine& engine) : m_engine(engine)
{}

CConvertRun::~CConvertRun()
{
    // a run dropped while files convert: they stop before the objects they use go
    RequestStop();
    WaitForSlots();
}

int64_t CConvertRun::NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

PARALLELPLAN CConvertRun::PlanParallel(int parallelJobs, int rows, int cores)
{
    cores = std::max(cores, 1);
    PARALLELPLAN plan;
    // Automatic: one file per processor, each file's codecs on its share of them; the
    // codecs of one file never keep every processor busy (the muxer, the filters and
    // single-threaded audio codecs run in turn), so files side by side fill the gaps.
    plan.jobs = parallelJobs > 0 ? parallelJobs : cores;
    plan.jobs = std::clamp(std::min(plan.jobs, rows), 1, PARALLEL_MAX);
    if (plan.jobs > 1)
        plan.threadsPerFile = std::max(1, cores / plan.jobs);
    return plan;
}

void CConvertRun::PrepareRun(const CConvertJob& job)
{
    WaitForSlots();
    m_job = job;
    m_job.items.clear();
    m_overwritePolicy = job.overwritePolicy;
    m_errors.clear();
    // The run converts copies: its outputs and outcomes never reach the user's items.
    m_rows.clear();
    m_replace.clear();
    for (const CConvertItem* item : job.items) {
        if (!item)
            continue;
        m_rows.push_back(std::make_unique<CConvertItem>(*item));
        m_rows.back()->SetOutput(job.outputFolder, job.sameAsInput, job.preset);
        m_job.items.append(m_rows.back().get());
        m_errors.append(QString());
        m_replace.append(false);
    }
    // Two rows never write one file, and no row writes over a file the run reads; the
    // ffmpeg commands and the size prediction name the outputs the same way.
    const QList<OUTPUTNAME> names = NameOutputs(m_job);
    qsizetype source = 0;
    for (qsizetype row = 0; row < names.size(); ++row) {
        while (!job.items[source])
            ++source;
        const CConvertItem& given = *job.items[source++];
        m_job.items[row]->outputPath = names[row].path;
        // A row an interrupted run converted already (restored from the saved list) is
        // not converted again while its output is still the one this run would write.
        if (given.state == ITEMSTATE_DONE && given.outputPath == names[row].path &&
            GetFileKind(given.outputPath) == EFileKind::File)
            m_job.items[row]->state = ITEMSTATE_DONE;
    }
    m_plan = PlanParallel(job.parallelJobs, static_cast<int>(m_job.items.size()),
                          static_cast<int>(std::thread::hardware_concurrency()));
    std::vector<int64_t> durations;
    durations.reserve(m_job.items.size());
    for (const CConvertItem* item : std::as_const(m_job.items))
        durations.push_back(item->state == ITEMSTATE_DONE ? 0 : ExpectedDurationMs(*item));
    m_batch.Start(durations, NowMs());
    m_stopRequested.store(0);
    m_currentRow.store(-1);
    {
        std::lock_guard lock(m_rowLock);
        m_bClosed = false;
    }
    std::lock_guard lock(m_pauseLock);
    m_paused = false;
}

int CConvertRun::AppendRows(const QList<CConvertItem*>& items)
{
    std::vector<int64_t> durations;
    std::lock_guard lock(m_rowLock);
    if (m_bClosed || IsStopRequested())
        return -1;
    const int first = static_cast<int>(m_job.items.size());
    for (const CConvertItem* item : items) {
        if (!item)
            continue;
        m_rows.push_back(std::make_unique<CConvertItem>(*item));
        m_rows.back()->SetOutput(m_job.outputFolder, m_job.sameAsInput, m_job.preset);
        m_job.items.append(m_rows.back().get());
        m_errors.append(QString());
        m_replace.append(false);
        durations.push_back(ExpectedDurationMs(*m_rows.back()));
    }
    if (durations.empty())
        return -1;
    // the rows there keep their outputs: the new ones are named clear of them
    const QList<OUTPUTNAME> names = NameAddedOutputs(m_job, first);
    for (qsizetype index = 0; index < names.size(); ++index)
        m_job.items[first + index]->outputPath = names[index].path;
    m_batch.AddRows(durations);
    // ConvertAll may be waiting for rows while the last files convert
    m_slotFreed.notify_all();
    return first;
}

int CConvertRun::GetRowCount() const
{
    std::lock_guard lock(m_rowLock);
    return static_cast<int>(m_job.items.size());
}

CConvertItem* CConvertRun::RowItem(int row) const
{
    std::lock_guard lock(m_rowLock);
    return row >= 0 && row < m_job.items.size() ? m_job.items[row] : nullptr;
}

void CConvertRun::RequestStop()
{
    m_stopRequested.store(1);
    {
        // taken so a file that is about to wait for the resume sees the stop
        std::lock_guard lock(m_pauseLock);
    }
    m_resumed.notify_all();
}

void CConvertRun::Pause()
{
    std::lock_guard lock(m_pauseLock);
    if (m_paused)
        return;
    m_paused = true;
    m_batch.Pause(NowMs());
    if (m_inhibitor && m_sleepLockWanted)
        m_inhibitor->Release();
}

void CConvertRun::Resume()
{
    {
        std::lock_guard lock(m_pauseLock);
        if (!m_paused)
            return;
        m_paused = false;
        m_batch.Resume(NowMs());
        if (m_inhibitor && m_sleepLockWanted && !m_inhibitor->IsHeld())
            m_inhibitor->Acquire(SleepLockReason());
    }
    m_resumed.notify_all();
}

bool CConvertRun::IsPaused() const
{
    std::lock_guard lock(m_pauseLock);
    return m_paused;
}

void CConvertRun::WaitWhilePaused(int row)
{
    std::unique_lock lock(m_pauseLock);
    if (!m_paused || IsStopRequested())
        return;
    lock.unlock();
    if (m_listener && row >= 0)
        m_listener->OnRowHeld(row, true);
    lock.lock();
    m_resumed.wait(lock, [this] { return !m_paused || IsStopRequested(); });
    lock.unlock();
    if (m_listener && row >= 0)
        m_listener->OnRowHeld(row, false);
}

void CConvertRun::WantSleepLock(bool wanted)
{
    std::lock_guard lock(m_pauseLock);
    m_sleepLockWanted = wanted;
    if (!m_inhibitor)
        return;
    if (!wanted)
        m_inhibitor->Release();
    else if (!m_paused && !m_inhibitor->IsHeld())
        m_inhibitor->Acquire(SleepLockReason());
}

const CConvertItem* CConvertRun::GetItem(int row) const
{
    return RowItem(row);
}

CRowOutcome CConvertRun::GetOutcome(int row) const
{
    CRowOutcome outcome;
    std::lock_guard lock(m_rowLock);
    if (row < 0 || row >= m_job.items.size())
        return outcome;
    const CConvertItem& item = *m_job.items[row];
    outcome.state = item.state;
    outcome.outputPath = item.outputPath;
    outcome.errorText = m_errors[row];
    outcome.cutSize = item.cutSize;
    return outcome;
}

QString CConvertRun::GetErrorText(int row) const
{
    std::lock_guard lock(m_rowLock);
    return row >= 0 && row < m_errors.size() ? m_errors[row] : QString();
}

QList<int> CConvertRun::GetRunningRows() const
{
    std::lock_guard lock(m_rowLock);
    QList<int> rows = m_running;
    std::sort(rows.begin(), rows.end());
    return rows;
}

void CConvertRun::Report(int code, const QString& text)
{
    if (m_listener)
        m_listener->OnStatus(code, text);
}

void CConvertRun::FinishRow(int row, int state, const QString& errorText)
{
    CConvertItem* item = RowItem(row);
    {
        std::lock_guard lock(m_rowLock);
        item->state = state;
        item->errorText = errorText;
        m_errors[row] = errorText;
        m_running.removeOne(row);
    }
    int current = row;
    m_currentRow.compare_exchange_strong(current, -1);
    m_batch.FinishRow(row, state == ITEMSTATE_DONE, NowMs());
    if (m_listener)
        m_listener->OnItemFinished(row, *item, errorText);
}

bool CConvertRun::PrepareOutputFolder()
{
    if (m_job.sameAsInput)
        return true;
    QString error;
    if (m_job.outputFolder.isEmpty()) {
        error = QCoreApplication::translate("CConvertRun", "No output folder was chosen.");
    } else {
        QString reason;
        if (!CreateFolderPath(m_job.outputFolder, reason)) {
            error =
                QCoreApplication::translate("CConvertRun", "Cannot create the output folder '%1'")
                    .arg(m_job.outputFolder);
            error += reason.isEmpty() ? QStringLiteral(".") : QStringLiteral(": %1.").arg(reason);
        }
    }
    if (error.isEmpty())
        return true;

    // Shown once; every file of the run fails with it, and the run takes no more.
    Report(STATUS_ERROR, error);
    int rows = 0;
    {
        std::lock_guard lock(m_rowLock);
        m_bClosed = true;
        rows = static_cast<int>(m_job.items.size());
    }
    for (int row = 0; row < rows; ++row)
        FinishRow(row, ITEMSTATE_ERROR, error);
    return false;
}

bool CConvertRun::SettleOutput(int row, const QSet<QString>& inputFiles)
{
    CConvertItem* item = RowItem(row);
    if (!QFileInfo::exists(item->outputPath))
        return true;
    if (inputFiles.contains(CanonicalPath(item->outputPath))) {
        FinishRow(row, ITEMSTATE_ERROR,
                  QCoreApplication::translate("CConvertRun",
                                              "The output file '%1' is an input of the conversion.")
                      .arg(item->outputPath));
        return false;
    }
    if (m_overwritePolicy == OVERWRITE_ASK) {
        const OverwriteAnswer answer =
            m_listener ? m_listener->AskOverwrite(*item) : OverwriteAnswer::No;
        if (answer == OverwriteAnswer::YesToAll)
            m_overwritePolicy = OVERWRITE_ALL;
        else if (answer == OverwriteAnswer::NoToAll)
            m_overwritePolicy = OVERWRITE_NONE;
        if (answer == OverwriteAnswer::No || answer == OverwriteAnswer::NoToAll) {
            FinishRow(row, ITEMSTATE_SKIPPED, QString());
            return false;
        }
    } else if (m_overwritePolicy == OVERWRITE_NONE) {
        FinishRow(row, ITEMSTATE_SKIPPED, QString());
        return false;
    }
    std::lock_guard lock(m_rowLock);
    m_replace[row] = true;
    return true;
}

void CConvertRun::StartInSlot(int row)
{
    std::unique_lock lock(m_rowLock);
    m_slotFreed.wait(lock, [this] { return m_running.size() < m_plan.jobs; });
    // stopped while waiting: the row stays waiting, as one the run did not reach
    if (IsStopRequested())
        return;
    // taken before the thread starts, so the next row waits for this one's slot too
    m_running.append(row);
    m_workers.emplace_back([this, row] {
        ConvertOne(row);
        {
            std::lock_guard done(m_rowLock);
            m_running.removeOne(row);
        }
        m_slotFreed.notify_all();
    });
}

void CConvertRun::WaitForSlots()
{
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(m_rowLock);
        workers.swap(m_workers);
    }
    for (std::thread& worker : workers)
        worker.join();
}

void CConvertRun::CollectInputs(QSet<QString>& files, int& known) const
{
    QList<const CConvertItem*> added;
    {
        std::lock_guard lock(m_rowLock);
        for (qsizetype row = known; row < m_job.items.size(); ++row)
            added.append(m_job.items[row]);
        known = static_cast<int>(m_job.items.size());
    }
    // a row's input never changes: it is read without the lock
    for (const CConvertItem* item : std::as_const(added)) {
        files.insert(CanonicalPath(item->inputPath));
        if (item->flags & ITEM_AUDIO)
            files.insert(CanonicalPath(item->audioPath));
    }
    files.remove(QString());
}

bool CConvertRun::WaitForRow(int row)
{
    std::unique_lock lock(m_rowLock);
    // past the last row: rows added while files still convert join the run
    m_slotFreed.wait(lock, [this, row] {
        return row < m_job.items.size() || m_running.isEmpty() || IsStopRequested();
    });
    if (row < m_job.items.size() && !IsStopRequested())
        return true;
    m_bClosed = true;
    return false;
}

int CConvertRun::ConvertAll()
{
    // Every file the run reads, rows added later included. An output that is one of them
    // is never replaced: its own input would be destroyed while it is read, another row's
    // input (a.flv and a.avi converted to AVI in their folder) before or after its own
    // conversion.
    QSet<QString> inputFiles;
    int inputsKnown = 0;

    for (int row = 0;; ++row) {
        WaitWhilePaused(-1);
        if (IsStopRequested() || !WaitForRow(row))
            break;
        CollectInputs(inputFiles, inputsKnown);
        if (row == 0 && !PrepareOutputFolder())
            break;
        if (RowItem(row)->state == ITEMSTATE_DONE) {
            FinishRow(row, ITEMSTATE_DONE, QString()); // converted before: only told
            continue;
        }
        if (!SettleOutput(row, inputFiles))
            continue;
        WantSleepLock(true);
        if (m_plan.jobs > 1) {
            StartInSlot(row);
            continue;
        }
        ConvertOne(row);
    }
    {
        std::lock_guard lock(m_rowLock);
        m_bClosed = true;
    }
    WaitForSlots();
    WantSleepLock(false);
    return 0;
}

void CConvertRun::ConvertOne(int row)
{
    CConvertItem* item = RowItem(row);
    if (!item)
        return;
    {
        std::lock_guard lock(m_rowLock);
        if (!m_running.contains(row))
            m_running.append(row);
    }
    m_currentRow.store(row);
    if (m_listener)
        m_listener->OnItemStarted(row, *item);

    CEncodeArgs args;
    if (!item->FillArgs(args)) {
        QString error;
        if (item->HasInvertedClip())
            error = QCoreApplication::translate("CConvertRun",
                                                "The clip of '%1' ends before it starts.")
                        .arg(item->inputPath);
        else if (item->inputPath.isEmpty() || GetFileKind(item->inputPath) != EFileKind::File)
            error =
                QCoreApplication::translate("CConvertRun", "The input file '%1' no longer exists.")
                    .arg(item->inputPath);
        else if (!item->preset)
            error = QCoreApplication::translate("CConvertRun", "No output format was chosen.");
        else
            error = QCoreApplication::translate("CConvertRun",
                                                "The output format cannot be applied to '%1'.")
                        .arg(item->inputPath);
        FinishRow(row, ITEMSTATE_ERROR, error);
        return;
    }
    args.threads = m_plan.threadsPerFile;
    {
        // Only the file the user agreed to replace is replaced: one that appears under the
        // name meanwhile is kept, and the engine gives the output a free name.
        std::lock_guard lock(m_rowLock);
        args.overwrite = m_replace[row];
    }

    args.hardware = m_job.hardware;
    args.burnSubtitles = m_job.burnSubtitles;
    EngineListener engineListener(*this, row);
    const int result = m_engine.Convert(args, &engineListener);
    QString error;
    if (result != 0) {
        if (IsStopRequested() || engineListener.cancelledByListener)
            error = QCoreApplication::translate("CConvertRun", "Cancelled");
        else if (!engineListener.errorText.isEmpty())
            error = engineListener.errorText;
        else if (result == ENGINE_E_NOTLOADED)
            error =
                QCoreApplication::translate("CConvertRun", "The encoder engine is not available.");
        else
            error = QCoreApplication::translate("CConvertRun", "The conversion of '%1' failed.")
                        .arg(item->inputPath);
    }
    QString renamedNote;
    if (result == 0 && !engineListener.renamedPath.isEmpty()) {
        const QString taken = item->outputPath;
        {
            std::lock_guard lock(m_rowLock);
            item->outputPath = engineListener.renamedPath;
        }
        renamedNote =
            QCoreApplication::translate(
                "CConvertRun", "Saved as '%1': '%2' appeared during the conversion and was "
                               "kept.")
                .arg(GetFileNamePart(item->outputPath), GetFileNamePart(taken));
    }
    if (result == 0 && !engineListener.cutText.isEmpty()) {
        item->cutSize = std::max<int64_t>(QFileInfo(item->outputPath).size(), 1);
        error = engineListener.cutText;
    }
    if (!renamedNote.isEmpty())
        error = error.isEmpty() ? renamedNote : error + u' ' + renamedNote;
    if (result == 0 && !engineListener.noteText.isEmpty()) {
        // "Scaled to 640x360 to fit 1,000 KB."
        QString note = engineListener.noteText;
        note[0] = note[0].toUpper();
        note += u'.';
        error = error.isEmpty() ? note : error + u' ' + note;
    }
    FinishRow(row, result == 0 ? ITEMSTATE_DONE : ITEMSTATE_ERROR, error);
}

CONVERTSUMMARY CConvertRun::GetSummary() const
{
    CONVERTSUMMARY summary;
    std::lock_guard lock(m_rowLock);
    for (const CConvertItem* item : m_job.items) {
        switch (item->state) {
        case ITEMSTATE_DONE:
            ++summary.done;
            if (item->cutSize > 0)
                ++summary.cut;
            break;
        case ITEMSTATE_SKIPPED:
            ++summary.skipped;
            break;
        case ITEMSTATE_WAITING:
            ++summary.notConverted;
            break;
        default:
            ++summary.failed;
            break;
        }
    }
    summary.stopped = IsStopRequested();
    return summary;
}

QString CConvertRun::GetOpenFolder() const
{
    if (!m_job.sameAsInput)
        return m_job.outputFolder;
    std::lock_guard lock(m_rowLock);
    return m_job.items.isEmpty() ? QString() : GetFolderPart(m_job.items.first()->outputPath);
}
