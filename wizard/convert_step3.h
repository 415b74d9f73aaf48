#pragma once
// CConvertStep3: the wizard's third step, the view of a CConvertController. Showing it
// converts the session's files (the input list into the folder and format of the second
// step), one file after another or several at once ("Convert up to N files at once"),
// with the list of files and their outcome (each converting row with its own percentage),
// the status line with the batch's time left and speed, the percentage and a progress bar
// (of the file, or of the batch when several convert at once). Pause holds the run until
// Resume, and the status line says it is paused meanwhile. The controller's question
// (replace a file?) is asked here; a file that fails only marks its row, with the reason in
// its tooltip. When the run ends the status line says how many files converted and failed,
// the page stores its choices and does what "When done:" asks (open the folder, close the
// wizard, power the computer off), or shows the last step. While files convert, "Add to this
// batch" and files dropped on the page join the run after the rows waiting.
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include <QList>

#include "controls/image_list.h"
#include "core/convert_controller.h"
#include "core/convert_item.h"
#include "core/wizard_session.h"
#include "frame/property_page_ex2.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class CAppSettings;
class CBatchNotifier;
class CEncoderEngine;
class CItemListView;
class CSleepInhibitor;
class CWizardItemModel;
class CWizardItemProxy;

class CConvertStep3 : public CPropertyPageEx2
{
    Q_OBJECT
public:
    // Columns of the list.
    enum Column : int { COLUMN_INPUT = 0, COLUMN_OUTPUT = 1, COLUMN_STATE = 2 };

    // session is the wizard's and outlives the page; settings and engine are not owned,
    // and without an engine nothing is converted.
    CConvertStep3(CWizardSession& session, CAppSettings* settings, CEncoderEngine* engine);
    ~CConvertStep3() override;

    CConvertController& GetController() { return *m_controller; }
    bool IsRunning() const { return m_controller->IsRunning(); }
    // Asks the run to stop (the Stop button).
    void RequestStop() { m_controller->RequestStop(); }
    bool IsStopRequested() const { return m_controller->IsStopRequested(); }
    // Pauses the run, or resumes a paused one (the Pause button, which then says Resume).
    void TogglePause();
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
    void SetSleepInhibitor(CSleepInhibitor* inhibitor)
    {
        m_controller->SetSleepInhibitor(inhibitor);
    }

    // Column widths for a list whose client area is clientWidth wide.
    static QList<int> ColumnWidths(int clientWidth, int scrollBarWidth);

    // The list's rows are the run's rows, in the run's order.
    CItemListView* GetList() const { return m_pList; }
    // The state image a row shows (converting, done, failed; 0 for none).
    int GetRowStateImage(int row) const;
    QProgressBar* GetProgressBar() const { return m_pProgress; }
    QLabel* GetStatusLabel() const { return m_pStatus; }
    QLabel* GetPercentLabel() const { return m_pPercent; }
    QLabel* GetTimeLeftLabel() const { return m_pTimeLeft; }
    QCheckBox* GetOpenFolderBox() const { return m_pOpenFolderBox; }
    QCheckBox* GetCloseWizardBox() const { return m_pCloseWizardBox; }
    QCheckBox* GetShutdownBox() const { return m_pShutdownBox; }
    QPushButton* GetAddButton() const { return m_pAddButton; }
    // Adds files to the run under way through the session's first step, as that step adds
    // them (its dialog for FilesDialog and FolderDialog; paths for Paths), and lists the
    // rows the run takes. The number of rows added.
    int AddToBatch(CWizardSession::Addition how, const QStringList& paths = {});
    QPushButton* GetPauseButton() const { return m_pPauseButton; }

    int OnCreate() override;
    bool OnInitDialog() override;
    bool OnSetActive() override;
    int OnWizardNext() override;
    bool OnQueryCancel() override;

protected:
    void hideEvent(QHideEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The run has ended and its when-done action is about to run (for observers).
    void runFinished();

private:
    void ConnectController();
    // Lists the controller's rows for the run that starts.
    void ShowNewRun();
    // Lists the controller's rows from first on, which the run took after the others.
    void ShowAddedRows(int first);
    // Files can join the run: it goes on and is not stopping.
    bool CanAddToBatch() const;
    void OnRowStarted(int row);
    void OnRunEnded();
    void DoWhenDone();
    void ShowPosition();
    // The batch's time left and speed, and each converting row's percentage.
    void ShowBatch();
    void NotifyEnd();
    void SetRowFinished(int row, const CRowOutcome& outcome);
    void SizeColumns();
    // The status line; while paused it says so and keeps the text for the resume.
    void ShowStatus(const QString& text);
    // The Pause button and the status line for a run that is (not) paused.
    void ShowPaused(bool paused);
    QString GetApplicationTitle() const;

    CWizardSession& m_session;
    CAppSettings* m_pSettings;
    std::unique_ptr<CConvertController> m_controller;
    bool m_bClosing = false;
    int m_nCurrentRow = -1;
    bool m_bOpenFolder = false;
    bool m_bCloseWizard = false;
    bool m_bShutdown = false;
    std::function<bool()> m_powerOff;
    int m_nShutdownSeconds;
    CBatchNotifier* m_pNotifier = nullptr;
    std::unique_ptr<CBatchNotifier> m_ownNotifier;

    // The list shows the page's copies of the run's rows: the worker writes the run's own
    // items while they convert, so a row takes the outcome the controller hands over. A
    // deque: rows added to the run go at its end while the model points to the others.
    std::deque<CConvertItem> m_rowItems;
    std::vector<int> m_rowStateImages;
    CWizardItemModel* m_pModel = nullptr;
    CWizardItemProxy* m_pProxy = nullptr;
    CItemListView* m_pList = nullptr;
    QLabel* m_pStatus = nullptr;
    QLabel* m_pTimeLeft = nullptr;
    QLabel* m_pPercent = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QCheckBox* m_pOpenFolderBox = nullptr;
    QCheckBox* m_pCloseWizardBox = nullptr;
    QCheckBox* m_pShutdownBox = nullptr;
    QPushButton* m_pAddButton = nullptr;
    QPushButton* m_pPauseButton = nullptr;
    bool m_bPausedShown = false;
    QString m_sStatusBeforePause;
    CImageList m_stateImages;
};
