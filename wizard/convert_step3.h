#pragma once
// CConvertStep3: the wizard's third step. Showing it converts a job (the input list into
// the folder and format of the second step) on a worker thread, one file after another or
// several at once ("Convert up to N files at once"), with the list of files and their
// outcome (each converting row with its own percentage), the status line with the batch's
// time left and speed, the percentage and a progress bar (of the file, or of the batch
// when several convert at once). The worker never touches a widget: what it reports reaches the page as
// queued calls, and the questions it must have answered (replace a file? the engine's
// error box) wait for the user on the page's thread. When the run ends the page stores
// the choices and does what "When done:" asks (open the folder, close the wizard, power
// the computer off), or shows the last step.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include <QList>
#include <QMap>

#include "controls/image_list.h"
#include "engine/convert_job.h"
#include "engine/convert_listener.h"
#include "engine/sleep_inhibitor.h"
#include "frame/property_page_ex2.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class QThread;
class CAppSettings;
class CBatchNotifier;
class CConvertRun;
class CEncoderEngine;
class CItemListCtrl;

class CConvertStep3 : public CPropertyPageEx2, public CConvertListener
{
    Q_OBJECT
public:
    // Columns of the list.
    enum Column : int { COLUMN_INPUT = 0, COLUMN_OUTPUT = 1, COLUMN_STATE = 2 };

    // Gives the job each time the page is shown (the wizard builds it from its steps).
    using JobSource = std::function<CConvertJob()>;

    // settings and engine are not owned; without an engine nothing is converted.
    CConvertStep3(CAppSettings* settings, CEncoderEngine* engine);
    ~CConvertStep3() override;

    void SetJobSource(JobSource source) { m_jobSource = std::move(source); }
    // Prepares the run of job and starts the worker; nothing while a run is going on.
    void StartRun(const CConvertJob& job);
    bool IsRunning() const { return m_pThread != nullptr; }
    // Asks the run to stop (the Stop button).
    void RequestStop();
    bool IsStopRequested() const;
    // The row being converted, -1 when none (as the page shows it).
    int GetCurrentRow() const { return m_nCurrentRow; }

    // What powers the computer off after a run (the login manager by default); tests
    // replace it. The countdown before it takes seconds.
    void SetPowerOffAction(std::function<bool()> action) { m_powerOff = std::move(action); }
    void SetShutdownCountdown(int seconds) { m_nShutdownSeconds = seconds; }
    // The notification shown when a run ends while the wizard is not the active window,
    // and the sleep lock held while files convert (the desktop's by default; tests give
    // their own). Not owned.
    void SetNotifier(CBatchNotifier* notifier) { m_pNotifier = notifier; }
    void SetSleepInhibitor(CSleepInhibitor* inhibitor) { m_pInhibitor = inhibitor; }

    // Column widths for a list whose client area is clientWidth wide.
    static QList<int> ColumnWidths(int clientWidth, int scrollBarWidth);

    CItemListCtrl* GetList() const { return m_pList; }
    QProgressBar* GetProgressBar() const { return m_pProgress; }
    QLabel* GetStatusLabel() const { return m_pStatus; }
    QLabel* GetPercentLabel() const { return m_pPercent; }
    QLabel* GetTimeLeftLabel() const { return m_pTimeLeft; }
    QCheckBox* GetOpenFolderBox() const { return m_pOpenFolderBox; }
    QCheckBox* GetCloseWizardBox() const { return m_pCloseWizardBox; }
    QCheckBox* GetShutdownBox() const { return m_pShutdownBox; }

    int OnCreate() override;
    bool OnInitDialog() override;
    bool OnSetActive() override;
    int OnWizardNext() override;
    bool OnQueryCancel() override;

    // The run's listener (the worker thread calls these).
    int OnBegin() override;
    int OnEnd() override;
    int OnProgress(int code, int64_t value) override;
    int OnStatus(int code, const QString& text) override;
    void OnRowProgress(int row, int64_t position, int64_t total) override;
    OverwriteAnswer AskOverwrite(const CConvertItem& item) override;
    void OnItemStarted(int row, CConvertItem& item) override;
    void OnItemFinished(int row, CConvertItem& item, const QString& errorText) override;

protected:
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The run has ended and its when-done action is about to run (for observers).
    void runFinished();

private:
    void PrepareRun(const CConvertJob& job);
    void OnConvertDone();
    void WaitForWorker();
    void DoWhenDone();
    // Runs ask on the page's thread and waits for its answer; fallback when the run is
    // stopped or the page goes away meanwhile.
    int AskOnPageThread(std::function<int()> ask, int fallback);
    void ShowPosition();
    // The batch's time left and speed, and each converting row's percentage.
    void ShowBatch();
    void NotifyEnd();
    void SetRowFinished(int row, int state);
    void SetRowBold(int row, bool bold);
    void SizeColumns();
    QString GetApplicationTitle() const;

    CAppSettings* m_pSettings;
    CEncoderEngine* m_pEngine;
    JobSource m_jobSource;
    CConvertJob m_job; // of the last run, whose output choices are stored when it ends
    std::unique_ptr<CConvertRun> m_run;
    QThread* m_pThread = nullptr;
    int m_nRunSerial = 0;
    bool m_bRunPending = false; // started, its end not handled yet
    bool m_bClosing = false;
    int m_nCurrentRow = -1;
    bool m_bOpenFolder = false;
    bool m_bCloseWizard = false;
    bool m_bShutdown = false;
    std::function<bool()> m_powerOff;
    int m_nShutdownSeconds;

    // progress from the worker: the latest values, shown by one queued call at a time
    std::atomic<int64_t> m_progressTotal{0};
    std::atomic<int64_t> m_progressPosition{0};
    std::atomic<bool> m_bPositionPending{false};

    // several files convert at once: the bar and percentage are the batch's
    bool m_bParallel = false;
    std::mutex m_rowProgressLock;
    QMap<int, QPair<int64_t, int64_t>> m_rowProgress; // row -> position, total (converting)
    CBatchNotifier* m_pNotifier = nullptr;
    std::unique_ptr<CBatchNotifier> m_ownNotifier;
    CSleepInhibitor m_noSleep;
    CSleepInhibitor* m_pInhibitor = &m_noSleep;

    CItemListCtrl* m_pList = nullptr;
    QLabel* m_pStatus = nullptr;
    QLabel* m_pTimeLeft = nullptr;
    QLabel* m_pPercent = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QCheckBox* m_pOpenFolderBox = nullptr;
    QCheckBox* m_pCloseWizardBox = nullptr;
    QCheckBox* m_pShutdownBox = nullptr;
    CImageList m_stateImages;
};
