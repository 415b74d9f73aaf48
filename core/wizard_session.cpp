#include "core/wizard_session.h"

#include "core/app_settings.h"
#include "core/convert_run.h"

QList<CConvertItem*> CWizardSession::GetInputItems() const
{
    QList<CConvertItem*> items = m_inputSource ? m_inputSource() : QList<CConvertItem*>();
    items.removeAll(nullptr);
    return items;
}

CConvertJob CWizardSession::MakeJob(const CAppSettings* settings, const WIZARDOUTPUT& output) const
{
    CConvertJob job;
    job.items = GetInputItems();
    job.outputFolder = output.folder;
    job.sameAsInput = output.sameAsInput;
    job.overwritePolicy = output.overwrite ? OVERWRITE_ALL : OVERWRITE_ASK;
    job.preset = output.preset;
    job.nameTemplate = output.nameTemplate;
    if (settings) {
        job.hardware = settings->UseHardwareEncoding;
        job.parallelJobs = settings->ParallelJobs;
    }
    return job;
}

void CWizardSession::BeginRun(const CConvertJob& job)
{
    m_running = true;
    m_results.clear();
    m_runItems.clear();
    // the run's rows are the job's items without the null ones
    for (const CConvertItem* item : job.items) {
        if (!item)
            continue;
        m_runItems.append(item);
        m_converted.insert(item);
        // converted again by this run, unless it is a restored row the run leaves as it is
        if (item->state != ITEMSTATE_DONE)
            m_outputs.remove(item);
    }
}

void CWizardSession::RowFinished(int row, bool done, const QString& outputPath)
{
    const CConvertItem* item = m_runItems.value(row);
    if (!item)
        return;
    if (done)
        m_outputs.insert(item, outputPath);
    else
        m_outputs.remove(item);
    NotifyChanged(true);
}

void CWizardSession::MarkRestoredDone(const CConvertItem* item)
{
    m_converted.insert(item);
    m_outputs.insert(item, item->outputPath);
}

void CWizardSession::ForgetConverted(CConvertItem* item)
{
    if (item->state == ITEMSTATE_DONE)
        item->state = ITEMSTATE_WAITING;
    m_outputs.remove(item);
    m_converted.remove(item);
}

bool CWizardSession::IsConverted(const CConvertItem* item) const
{
    return m_outputs.contains(item);
}

void CWizardSession::AddRunItems(const QList<CConvertItem*>& items)
{
    for (const CConvertItem* item : items) {
        if (!item)
            continue;
        m_runItems.append(item);
        m_converted.insert(item);
    }
}

void CWizardSession::EndRun(const CConvertRun& run)
{
    m_running = false;
    m_results.clear();
    m_results.reserve(run.GetRowCount());
    for (int row = 0; row < run.GetRowCount(); ++row) {
        m_results.push_back(*run.GetItem(row));
        // failed, skipped or not reached: closing would lose work still to do
        if (row < m_runItems.size() && m_results.back().state != ITEMSTATE_DONE)
            m_converted.remove(m_runItems[row]);
        if (row < m_runItems.size() && m_results.back().state == ITEMSTATE_DONE)
            m_outputs.insert(m_runItems[row], m_results.back().outputPath);
    }
    // A batch that reached its end leaves nothing to take up again: the restored rows'
    // marks go, and a new run converts every row. A stopped one keeps them.
    if (!run.IsStopRequested() && run.GetSummary().notConverted == 0) {
        for (CConvertItem* item : GetInputItems()) {
            if (item->state == ITEMSTATE_DONE && m_runItems.contains(item))
                item->state = ITEMSTATE_ERROR;
        }
    }
    m_runItems.clear();
    NotifyChanged(true);
}

int CWizardSession::GetUnconvertedCount() const
{
    int count = 0;
    for (const CConvertItem* item : GetInputItems())
        count += m_converted.contains(item) ? 0 : 1;
    return count;
}
