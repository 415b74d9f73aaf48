/*
 * Converts the rows of a job in order and records a state and an error text for each row it
 * settles. PrepareRun must come first: it fills the row list that the other methods index.
 * ConvertAll then decides for each row whether its output may be written, and ConvertOne passes
 * the row to the engine. Rows are settled through FinishRow, which updates the item and tells the
 * listener. The stop flag and the current row are atomic because other threads use them during the
 * run.
 */
#include "engine/convert_run.h"

#include <cerrno>

#include <QFileInfo>
#include <QSet>

#include "engine/convert_item.h"
#include "engine/convert_listener.h"
#include "engine/encode_args.h"
#include "engine/encoder_engine.h"
#include "engine/output_names.h"
#include "engine/shared_functions.h"

namespace {

QString CanonicalPath(const QString& path)
{
    // Gives one spelling for a file reached through links or relative paths, and an empty string
    // for a file that does not exist.
    return path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
}

} // namespace

// Hands the engine's progress to the front end's listener, keeps the engine's error text
// for the row, and stops the engine when the run is asked to stop.
class CConvertRun::EngineListener : public CConvertListener
{
public:
    explicit EngineListener(CConvertRun& run) : m_run(run) {}

    int OnBegin() override { return m_run.m_listener ? m_run.m_listener->OnBegin() : 0; }
    int OnEnd() override { return m_run.m_listener ? m_run.m_listener->OnEnd() : 0; }
    int OnProgress(int code, int64_t value) override
    {
        return m_run.m_listener ? m_run.m_listener->OnProgress(code, value) : 0;
    }
    int OnStatus(int code, const QString& text) override
    {
        // A later error text replaces an earlier one, so the row shows the last; empty texts are
        // passed on but not kept.
        if (code == STATUS_ERROR && !text.isEmpty())
            errorText = text;
        return m_run.m_listener ? m_run.m_listener->OnStatus(code, text) : 0;
    }
    int IsCancelled() override
    {
        if (m_run.IsStopRequested())
            return 1;
        if (m_run.m_listener && m_run.m_listener->IsCancelled()) {
            // Remembered because the engine's result alone does not tell ConvertOne that this was
            // a cancel. It ends this file only: ConvertAll goes on to the next row unless
            // RequestStop was called too.
            cancelledByListener = true;
            return 1;
        }
        return 0;
    }

    QString errorText;
    bool cancelledByListener = false;

private:
    CConvertRun& m_run;
};

CConvertRun::CConvertRun(CEncoderEngine& engine) : m_engine(engine)
{}

CConvertRun::~CConvertRun() = default;

void CConvertRun::PrepareRun(const CConvertJob& job)
{
    m_job = job;
    // The list is rebuilt without null items, so a row number here can differ from the position in
    // the caller's job. m_errors grows in step, which lets FinishRow index both lists unchecked.
    m_job.items.clear();
    m_overwritePolicy = job.overwritePolicy;
    m_errors.clear();
    for (CConvertItem* item : job.items) {
        if (!item)
            continue;
        item->SetOutput(job.outputFolder, job.sameAsInput, job.preset);
        m_job.items.append(item);
        m_errors.append(QString());
    }
    // Two rows never write one file, and no row writes over a file the run reads.
    AssignFreeOutputNames(m_job.items);
    // Cleared here and not in ConvertAll, so a stop requested after preparation but before the
    // worker starts still counts.
    m_stopRequested.store(0);
    m_currentRow.store(-1);
}

CConvertItem* CConvertRun::GetItem(int row) const
{
    return row >= 0 && row < m_job.items.size() ? m_job.items[row] : nullptr;
}

QString CConvertRun::GetErrorText(int row) const
{
    return row >= 0 && row < m_errors.size() ? m_errors[row] : QString();
}

void CConvertRun::Report(int code, const QString& text)
{
    if (m_listener)
        m_listener->OnStatus(code, text);
}

void CConvertRun::FinishRow(int row, int state, const QString& errorText)
{
    CConvertItem* item = m_job.items[row];
    // The item, its error and the current row are all updated before the listener is called, so a
    // listener that asks the run from OnItemFinished sees the row as finished and no row as
    // current.
    item->state = state;
    item->errorText = errorText;
    m_errors[row] = errorText;
    m_currentRow.store(-1);
    if (m_listener)
        m_listener->OnItemFinished(row, *item, errorText);
}

bool CConvertRun::PrepareOutputFolder()
{
    if (m_job.sameAsInput)
        return true;
    QString error;
    if (m_job.outputFolder.isEmpty()) {
        error = QStringLiteral("No output folder was chosen.");
    } else {
        errno = 0;
        if (!CreateFolderPath(m_job.outputFolder)) {
            const int reason = errno;
            error = QStringLiteral("Cannot create the output folder '%1'").arg(m_job.outputFolder);
            error +=
                reason ? QStringLiteral(": %1.").arg(GetErrorText(reason)) : QStringLiteral(".");
        }
    }
    if (error.isEmpty())
        return true;

    // Shown once; every file of the run fails with it.
    Report(STATUS_ERROR, error);
    // These rows get OnItemFinished without an OnItemStarted. As they are marked as errors,
    // GetSummary counts them as failed and not as unconverted.
    for (int row = 0; row < m_job.items.size(); ++row)
        FinishRow(row, ITEMSTATE_ERROR, error);
    return false;
}

int CConvertRun::ConvertAll()
{
    // Every file the run reads. An output that is one of them is never replaced: its own
    // input would be destroyed while it is read, another row's input (a.flv and a.avi
    // converted to AVI in their folder) before or after its own conversion.
    QSet<QString> inputFiles;
    for (const CConvertItem* item : std::as_const(m_job.items)) {
        inputFiles.insert(CanonicalPath(item->inputPath));
        if (item->flags & ITEM_AUDIO)
            inputFiles.insert(CanonicalPath(item->audioPath));
    }
    // Missing inputs put an empty path into the set, which must not match an output whose
    // canonical path is also empty.
    inputFiles.remove(QString());

    for (int row = 0; row < m_job.items.size(); ++row) {
        if (IsStopRequested())
            break;
        // Done at the first row, after the stop check, so an empty run or one stopped at once
        // creates no folder.
        if (row == 0 && !PrepareOutputFolder())
            break;
        CConvertItem* item = m_job.items[row];
        if (QFileInfo::exists(item->outputPath)) {
            // Tested before the overwrite policy, so not even OVERWRITE_ALL or a "yes" from the
            // user can replace an input.
            if (inputFiles.contains(CanonicalPath(item->outputPath))) {
                FinishRow(row, ITEMSTATE_ERROR,
                          QStringLiteral("The output file '%1' is an input of the conversion.")
                              .arg(item->outputPath));
                continue;
            }
            if (m_overwritePolicy == OVERWRITE_ASK) {
                // With no listener to ask, the existing file is kept. Yes and No settle this row
                // only. YesToAll also changes the policy, so later rows go straight to ConvertOne;
                // NoToAll makes them skip in the branch below without a question.
                const OverwriteAnswer answer =
                    m_listener ? m_listener->AskOverwrite(*item) : OverwriteAnswer::No;
                if (answer == OverwriteAnswer::YesToAll)
                    m_overwritePolicy = OVERWRITE_ALL;
                else if (answer == OverwriteAnswer::NoToAll)
                    m_overwritePolicy = OVERWRITE_NONE;
                if (answer == OverwriteAnswer::No || answer == OverwriteAnswer::NoToAll) {
                    FinishRow(row, ITEMSTATE_SKIPPED, QString());
                    continue;
                }
            } else if (m_overwritePolicy == OVERWRITE_NONE) {
                FinishRow(row, ITEMSTATE_SKIPPED, QString());
                continue;
            }
        }
        ConvertOne(row);
    }
    return 0;
}

void CConvertRun::ConvertOne(int row)
{
    CConvertItem* item = GetItem(row);
    if (!item)
        return;
    m_currentRow.store(row);
    // Announced before the arguments are checked, so a row that fails below still has both a start
    // and a finish.
    if (m_listener)
        m_listener->OnItemStarted(row, *item);

    CEncodeArgs args;
    if (!item->FillArgs(args)) {
        QString error;
        // FillArgs only says that it failed, so the likely reason is looked for here, from the
        // most specific to the general one.
        if (item->HasInvertedClip())
            error = QStringLiteral("The clip of '%1' ends before it starts.").arg(item->inputPath);
        else if (item->inputPath.isEmpty() || !QFileInfo(item->inputPath).isFile())
            error = QStringLiteral("The input file '%1' no longer exists.").arg(item->inputPath);
        else if (!item->preset)
            error = QStringLiteral("No output format was chosen.");
        else
            error =
                QStringLiteral("The output format cannot be applied to '%1'.").arg(item->inputPath);
        FinishRow(row, ITEMSTATE_ERROR, error);
        return;
    }

    // A new listener for each file keeps an error text or a cancel from carrying over to the next
    // row.
    EngineListener engineListener(*this);
    const int result = m_engine.Convert(args, &engineListener);
    QString error;
    if (result != 0) {
        // Cancelling comes first, since a stopped engine may have reported an error text as well.
        // A result of 0 counts as done even if a stop was requested meanwhile.
        if (IsStopRequested() || engineListener.cancelledByListener)
            error = QStringLiteral("Cancelled.");
        else if (!engineListener.errorText.isEmpty())
            error = engineListener.errorText;
        else if (result == ENGINE_E_NOTLOADED)
            error = QStringLiteral("The encoder engine is not available.");
        else
            error = QStringLiteral("The conversion of '%1' failed.").arg(item->inputPath);
    }
    FinishRow(row, result == 0 ? ITEMSTATE_DONE : ITEMSTATE_ERROR, error);
}

CONVERTSUMMARY CConvertRun::GetSummary() const
{
    CONVERTSUMMARY summary;
    for (const CConvertItem* item : m_job.items) {
        switch (item->state) {
        case ITEMSTATE_DONE:
            ++summary.done;
            break;
        case ITEMSTATE_SKIPPED:
            ++summary.skipped;
            break;
        case ITEMSTATE_WAITING:
            ++summary.notConverted;
            break;
        default:
            // Takes in cancelled files too, as ConvertOne marks them ITEMSTATE_ERROR. For example,
            // a stop during row 2 of 5, after row 1 was converted, gives done 1, failed 1 and
            // notConverted 3.
            ++summary.failed;
            break;
        }
    }
    // Can be true with notConverted at 0, when the stop came during the last row.
    summary.stopped = IsStopRequested();
    return summary;
}

QString CConvertRun::GetOpenFolder() const
{
    if (!m_job.sameAsInput)
        return m_job.outputFolder;
    // first() needs no null check because PrepareRun dropped the null items.
    return m_job.items.isEmpty() ? QString() : GetFolderPart(m_job.items.first()->outputPath);
}
