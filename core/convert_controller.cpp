#include "core/convert_controller.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSemaphore>
#include <QThread>

#include "core/app_settings.h"
#include "core/wizard_session.h"

namespace {

// How long the worker sleeps between looks at the stop request while it waits for the
// user.
constexpr int kAnswerPollMs = 50;

} // namespace

CConvertController::CConvertController(CWizardSession& session, CAppSettings* settings,
                                       CEncoderEngine* engine, QObject* parent)
    : QObject(parent), m_session(session), m_pSettings(settings), m_pEngine(engine)
{}

CConvertController::~CConvertController()
{
    // the worker reports to this object until it ends
    if (m_pThread) {
        RequestStop();
        m_pThread->wait();
        delete m_pThread;
        m_pThread = nullptr;
    }
    // the run's destructor waits for its files; the sleep lock it holds outlives it
    m_run.reset();
}

void CConvertController::Start()
{
    if (m_pThread)
        return;
    m_job = m_session.MakeJob(m_pSettings);
    // a new run object each time: nothing of a previous run's policy or stop survives
    m_run = std::make_unique<CConvertRun>(m_pEngine ? *m_pEngine : m_noEngine);
    m_run->SetListener(this);
    m_run->SetSleepInhibitor(m_pInhibitor);
    m_progressTotal = 0;
    m_progressPosition = 0;
    {
        std::lock_guard lock(m_rowProgressLock);
        m_rowProgress.clear();
    }
    m_run->PrepareRun(m_job);
    m_bParallel = m_pEngine && m_run->GetParallelPlan().jobs > 1;
    m_session.BeginRun(m_job);

    const int serial = ++m_nRunSerial;
    m_bRunPending = true;
    if (!m_pEngine) {
        // nothing can convert: the run ends at once with every row waiting
        Post([this, serial] {
            if (serial == m_nRunSerial)
                OnWorkerEnded();
        });
        return;
    }
    CConvertRun* run = m_run.get();
    m_pThread = QThread::create([run] { run->ConvertAll(); });
    m_pThread->setObjectName(QStringLiteral("conversion"));
    connect(
        m_pThread, &QThread::finished, this,
        [this, serial] {
            if (serial == m_nRunSerial)
                OnWorkerEnded();
        },
        Qt::QueuedConnection);
    m_pThread->start();
}

void CConvertController::RequestStop()
{
    if (m_run)
        m_run->RequestStop();
}

int CConvertController::AppendItems(const QList<CConvertItem*>& items)
{
    if (!m_pThread || !m_run)
        return -1;
    const int first = m_run->AppendRows(items);
    if (first >= 0)
        m_session.AddRunItems(items);
    return first;
}

bool CConvertController::IsStopRequested() const
{
    return m_run && m_run->IsStopRequested();
}

void CConvertController::Pause()
{
    if (m_pThread && m_run)
        m_run->Pause();
}

void CConvertController::Resume()
{
    if (m_run)
        m_run->Resume();
}

bool CConvertController::IsPaused() const
{
    return m_pThread && m_run && m_run->IsPaused();
}

void CConvertController::StopAndWait()
{
    RequestStop();
    WaitForWorker();
    OnWorkerEnded();
}

BATCHPROGRESS CConvertController::GetBatchProgress() const
{
    return m_run ? m_run->GetBatchProgress() : BATCHPROGRESS();
}

QList<int> CConvertController::GetRunningRows() const
{
    return m_run ? m_run->GetRunningRows() : QList<int>();
}

CONVERTSUMMARY CConvertController::GetSummary() const
{
    return m_run ? m_run->GetSummary() : CONVERTSUMMARY();
}

QString CConvertController::GetOpenFolder() const
{
    return m_run ? m_run->GetOpenFolder() : QString();
}

QMap<int, QPair<int64_t, int64_t>> CConvertController::GetRowProgress() const
{
    std::lock_guard lock(m_rowProgressLock);
    return m_rowProgress;
}

void CConvertController::Post(std::function<void()> call)
{
    QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
}

// --- the listener: worker thread ------------------------------------------------------

int CConvertController::OnBegin()
{
    // files side by side: the progress is the batch's, not one file's
    if (m_bParallel)
        return 0;
    m_progressTotal = 0;
    m_progressPosition = 0;
    Post([this] { emit fileBegun(); });
    return 0;
}

int CConvertController::OnEnd()
{
    if (!m_bParallel)
        Post([this] { emit fileEnded(); });
    return 0;
}

void CConvertController::PostProgress()
{
    // one queued call shows the latest values; the engine may report faster than the
    // screen needs
    if (!m_bPositionPending.exchange(true))
        Post([this] {
            m_bPositionPending = false;
            emit progressChanged();
        });
}

int CConvertController::OnProgress(int code, int64_t value)
{
    if (m_bParallel)
        return 0;
    if (code == PROGRESS_TOTAL) {
        m_progressTotal = value;
        m_progressPosition = 0;
        Post([this, value] { emit fileTotalKnown(value); });
    } else if (code == PROGRESS_POSITION) {
        m_progressPosition = value;
        PostProgress();
    }
    return 0;
}

void CConvertController::OnRowProgress(int row, int64_t position, int64_t total)
{
    {
        std::lock_guard lock(m_rowProgressLock);
        m_rowProgress.insert(row, {position, total});
    }
    PostProgress();
}

int CConvertController::OnStatus(int code, const QString& text)
{
    // several files at once: the view names the converting files instead. An error text is
    // the failed row's reason (OnItemFinished): the run goes on without waiting for anyone.
    if (code == STATUS_TEXT && !m_bParallel)
        Post([this, text] { emit statusText(text); });
    return 0;
}

OverwriteAnswer CConvertController::AskOverwrite(const CConvertItem& item)
{
    const QString path = item.outputPath;
    const int answer = AskOnOwnThread(
        [this, path] {
            if (IsStopRequested() || !m_askOverwrite)
                return int(OverwriteAnswer::NoToAll);
            return int(m_askOverwrite(path));
        },
        int(OverwriteAnswer::NoToAll));
    return static_cast<OverwriteAnswer>(answer);
}

void CConvertController::OnItemStarted(int row, const CConvertItem&)
{
    Post([this, row] { emit rowStarted(row); });
}

void CConvertController::OnItemFinished(int row, const CConvertItem& item, const QString& errorText)
{
    // the outcome as it is now: the row's own may be ahead of this queued call
    CRowOutcome outcome;
    outcome.state = item.state;
    outcome.outputPath = item.outputPath;
    outcome.errorText = errorText;
    outcome.cutSize = item.cutSize;
    {
        std::lock_guard lock(m_rowProgressLock);
        m_rowProgress.remove(row);
    }
    Post([this, row, outcome] {
        // kept before anything else is shown: a crash right after must find the row done
        m_session.RowFinished(row, outcome.state == ITEMSTATE_DONE, outcome.outputPath);
        emit rowFinished(row, outcome);
    });
}

int CConvertController::AskOnOwnThread(std::function<int()> ask, int fallback)
{
    struct Pending
    {
        QSemaphore answered;
        std::atomic<int> answer{0};
    };
    auto pending = std::make_shared<Pending>();
    pending->answer = fallback;
    Post([pending, ask] {
        pending->answer = ask();
        pending->answered.release();
    });
    // the controller's thread may be waiting for this one to stop: never wait for it
    // blindly
    while (!pending->answered.tryAcquire(1, kAnswerPollMs)) {
        if (IsStopRequested())
            return fallback;
    }
    return pending->answer;
}

// --- the end of a run: the controller's thread -------------------------------------------

void CConvertController::WaitForWorker()
{
    if (!m_pThread)
        return;
    if (!m_pThread->isFinished()) {
        // the worker may still need this thread (a queued question): serve it
        QEventLoop loop;
        connect(m_pThread, &QThread::finished, &loop, &QEventLoop::quit);
        if (!m_pThread->isFinished())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // the run's end may have been handled while the loop ran
    if (!m_pThread)
        return;
    m_pThread->wait();
    delete m_pThread;
    m_pThread = nullptr;
}

void CConvertController::OnWorkerEnded()
{
    if (!m_bRunPending)
        return;
    WaitForWorker();
    // the end may have been handled while the worker was waited for
    if (!m_bRunPending)
        return;
    m_bRunPending = false;
    // the rows' last reports were queued before the end: they reach the view first
    QCoreApplication::sendPostedEvents(this);
    m_session.EndRun(*m_run);
    if (m_pSettings)
        m_job.StoreOutputSettings(*m_pSettings);
    emit runEnded();
}
