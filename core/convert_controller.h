#pragma once
// CConvertController: the wizard's bridge to a conversion run. Start builds the job from
// the wizard's session (the one place it is built), prepares a CConvertRun and converts on
// a worker thread. The worker never reaches the UI: what it reports arrives on the
// controller's thread as signals, and the question it must have answered (replace a
// file?) is asked there through the view's callback while the worker waits. A file that
// fails never stops the run: its row ends failed with the reason. At the end of a run its
// rows, with their outcomes, go into the session.
// The wizard's third step is its view.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include <QMap>
#include <QObject>
#include <QPair>

#include "core/convert_listener.h"
#include "core/convert_run.h"
#include "core/encoder_engine.h"
#include "core/sleep_inhibitor.h"

class QThread;
class CAppSettings;
class CWizardSession;

class CConvertController : public QObject, public CConvertListener
{
    Q_OBJECT
public:
    // session outlives the controller; settings (may be null) give the run's machine
    // choices and take the output choices when a run ends. Without an engine nothing is
    // converted: a run ends at once with every row waiting.
    CConvertController(CWizardSession& session, CAppSettings* settings, CEncoderEngine* engine,
                       QObject* parent = nullptr);
    ~CConvertController() override;

    // The view's answer, given on the controller's thread while the worker waits. Without
    // it an existing output is kept.
    using OverwriteQuestion = std::function<OverwriteAnswer(const QString& outputPath)>;
    void SetOverwriteQuestion(OverwriteQuestion ask) { m_askOverwrite = std::move(ask); }
    // Held while files convert (the desktop's by default); not owned.
    void SetSleepInhibitor(CSleepInhibitor* inhibitor) { m_pInhibitor = inhibitor; }

    // Builds the job from the session, prepares its run and starts the worker; the rows are
    // known when it returns. Nothing while a run is going on.
    void Start();
    // The worker is converting.
    bool IsRunning() const { return m_pThread != nullptr; }
    // Started, and runEnded not emitted yet.
    bool IsPending() const { return m_bRunPending; }
    void RequestStop();
    bool IsStopRequested() const;
    // Adds the items to the run under way, to convert with its output choices after the
    // rows waiting; the session counts them as the run's. The first new row, -1 when no
    // run takes them (none going on, stopping, or past its last file).
    int AppendItems(const QList<CConvertItem*>& items);
    // Holds the converting files until Resume (CConvertRun::Pause); nothing without a
    // worker. A stop ends a paused run too.
    void Pause();
    void Resume();
    bool IsPaused() const;
    // Stops the run and waits for its worker, answering its questions meanwhile with the
    // view's callbacks; runEnded has been emitted when it returns.
    void StopAndWait();

    // The run's rows: the run's copies of the input items, with their outputs.
    int GetRowCount() const { return m_run ? m_run->GetRowCount() : 0; }
    const CConvertItem* GetRowItem(int row) const { return m_run ? m_run->GetItem(row) : nullptr; }
    // Several files convert at once: the progress that counts is the batch's.
    bool IsParallel() const { return m_bParallel; }
    BATCHPROGRESS GetBatchProgress() const;
    QList<int> GetRunningRows() const;
    CONVERTSUMMARY GetSummary() const;
    QString GetOpenFolder() const;
    // One file at a time: the engine's total and position of the file converting.
    int64_t GetFileTotal() const { return m_progressTotal; }
    int64_t GetFilePosition() const { return m_progressPosition; }
    // Every converting row's position and total (ms).
    QMap<int, QPair<int64_t, int64_t>> GetRowProgress() const;

    // The run's listener: the worker calls these.
    int OnBegin() override;
    int OnEnd() override;
    int OnProgress(int code, int64_t value) override;
    int OnStatus(int code, const QString& text) override;
    void OnRowProgress(int row, int64_t position, int64_t total) override;
    OverwriteAnswer AskOverwrite(const CConvertItem& item) override;
    void OnItemStarted(int row, const CConvertItem& item) override;
    void OnItemFinished(int row, const CConvertItem& item, const QString& errorText) override;

signals:
    // One file at a time: a file begins and ends, its total is known.
    void fileBegun();
    void fileEnded();
    void fileTotalKnown(qint64 total);
    // New positions (of the file or the rows) to show; at most one waits at a time.
    void progressChanged();
    // One file at a time: what the engine is doing.
    void statusText(const QString& text);
    void rowStarted(int row);
    void rowFinished(int row, const CRowOutcome& outcome);
    // The worker has ended; the session holds the results and the settings the output
    // choices.
    void runEnded();

private:
    // Runs ask on the controller's thread and waits for its answer; fallback when the run
    // is stopped meanwhile.
    int AskOnOwnThread(std::function<int()> ask, int fallback);
    // Queues a call on the controller's thread.
    void Post(std::function<void()> call);
    void PostProgress();
    void WaitForWorker();
    void OnWorkerEnded();

    CWizardSession& m_session;
    CAppSettings* m_pSettings;
    CEncoderEngine* m_pEngine;
    CEncoderEngine m_noEngine; // the run's engine when there is none: converts nothing
    OverwriteQuestion m_askOverwrite;
    CSleepInhibitor m_desktopSleep;
    CSleepInhibitor* m_pInhibitor = &m_desktopSleep;

    CConvertJob m_job; // of the last run, whose output choices are stored when it ends
    std::unique_ptr<CConvertRun> m_run;
    QThread* m_pThread = nullptr;
    int m_nRunSerial = 0;
    bool m_bRunPending = false;
    bool m_bParallel = false;

    // progress from the worker: the latest values, shown by one queued call at a time
    std::atomic<int64_t> m_progressTotal{0};
    std::atomic<int64_t> m_progressPosition{0};
    std::atomic<bool> m_bPositionPending{false};
    mutable std::mutex m_rowProgressLock;
    QMap<int, QPair<int64_t, int64_t>> m_rowProgress; // row -> position, total (converting)
};
