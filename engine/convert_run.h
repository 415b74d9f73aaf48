#pragma once
// CConvertRun: converts a job's items one after another into one folder and format.
// The front end (the wizard's Step 3, morvane-cli) prepares the run with its job on its own
// thread,
// runs ConvertAll on a worker thread and hears everything through its CConvertListener:
// progress, the question before an existing output is replaced, and error texts.
// RequestStop may be called from any thread (also from a signal handler).
#include <atomic>

#include <QList>
#include <QString>
#include <QStringList>

#include "engine/convert_job.h"

class CAppSettings;
class CConvertItem;
class CConvertListener;
class CEncoderEngine;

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

class CConvertRun
{
public:
    explicit CConvertRun(CEncoderEngine& engine);
    CConvertRun(const CConvertRun&) = delete;
    CConvertRun& operator=(const CConvertRun&) = delete;
    ~CConvertRun();

    // Not owned; may be null. Set before ConvertAll.
    void SetListener(CConvertListener* listener) { m_listener = listener; }

    // Before the worker starts: takes the job's rows in order, gives every item its output
    // (the output folder as typed, or each input's own folder), the preset and state
    // waiting; the overwrite policy starts as the job's.
    void PrepareRun(const CConvertJob& job);
    const CConvertJob& GetJob() const { return m_job; }
    // Worker thread: converts every row in order until the end or a stop. Returns 0.
    int ConvertAll();
    // Converts the item at row (its output question has been settled).
    void ConvertOne(int row);

    // Asks the run to stop: the engine's current file is cancelled and no further row
    // is started.
    void RequestStop() { m_stopRequested.store(1); }
    bool IsStopRequested() const { return m_stopRequested.load() != 0; }

    // The policy now: the job's, until an answer to the question changes it for the rest.
    int GetOverwritePolicy() const { return m_overwritePolicy; }
    // The row being converted, -1 when none.
    int GetCurrentRow() const { return m_currentRow.load(); }
    int GetRowCount() const { return static_cast<int>(m_job.items.size()); }
    CConvertItem* GetItem(int row) const;
    // Why the row failed ("" when it did not fail or no reason is known).
    QString GetErrorText(int row) const;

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
    void FinishRow(int row, int state, const QString& errorText);
    void Report(int code, const QString& text);

    CEncoderEngine& m_engine;
    CConvertListener* m_listener = nullptr;
    CConvertJob m_job; // without null items
    QStringList m_errors;
    int m_overwritePolicy = OVERWRITE_ASK;
    std::atomic<int> m_stopRequested{0};
    std::atomic<int> m_currentRow{-1};
};
