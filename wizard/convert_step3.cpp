/*
 * Runs the wizard page that shows a conversion while it happens. OnSetActive starts the controller
 * and then lists its rows; from there on, the controller's signals, wired up in ConnectController,
 * drive the row texts, the status line, the progress bar and the window title. The page shows its
 * own copies of the rows, and the model, m_rowItems and m_rowStateImages have to stay equally long
 * and in the run's order. With one file at a time ShowPosition fills the bar, while with several
 * ShowBatch does. Every ending goes through OnRunEnded, where m_bClosing decides whether the
 * notification and the when-done actions still follow.
 */
#include "wizard/convert_step3.h"

#include <climits>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "controls/desktop_open.h"
#include "controls/item_list_view.h"
#include "controls/system_image_list.h"
#include "core/app_settings.h"
#include "core/batch_notifier.h"
#include "core/batch_progress.h"
#include "core/convert_item.h"
#include "core/file_system.h"
#include "core/shared_functions.h"
#include "core/wizard_item_model.h"
#include "core/wizard_session.h"
#include "frame/command_ids.h"
#include "frame/property_sheet_ex2.h"
#include "frame/ui_resources.h"
#include "resources/resource_images.h"
#include "wizard/overwrite_dlg.h"
#include "wizard/product_info.h"
#include "wizard/result_text.h"
#include "wizard/shutdown_dlg.h"
#include "wizard/system_power.h"

namespace {

// State images of the list (1-based, bitmap 403).
constexpr int STATEIMAGE_CONVERTING = 1;
constexpr int STATEIMAGE_DONE = 2;
constexpr int STATEIMAGE_FAILED = 3;

// Links that are not local files, such as web addresses, are dropped from the list. Null data or
// data without URLs gives an empty list, which the drag and drop handlers take as nothing to
// accept.
QStringList LocalPaths(const QMimeData* data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths << url.toLocalFile();
    }
    return paths;
}

} // namespace

// The three when-done choices come from the settings and stay false without any. The widgets are
// made only in OnCreate, and the controller's handlers use them unchecked, so no run may start
// before that.
CConvertStep3::CConvertStep3(CWizardSession& session, CAppSettings* settings,
                             CEncoderEngine* engine)
    : CPropertyPageEx2(tr("Converting"), tr("Converting files, please wait...")),
      m_session(session), m_pSettings(settings),
      m_controller(std::make_unique<CConvertController>(session, settings, engine)),
      m_powerOff(&RequestSystemPowerOff), m_nShutdownSeconds(CShutdownDlg::kDefaultSeconds)
{
    setObjectName(QStringLiteral("convertStep3"));
    m_pModel = new CWizardItemModel(this);
    if (m_pSettings) {
        m_bCloseWizard = m_pSettings->AutoClose;
        m_bShutdown = m_pSettings->AutoShutdown;
        m_bOpenFolder = m_pSettings->OpenFolder;
    }
    ConnectController();
}

// With m_bClosing set, an OnRunEnded that comes while the controller goes away returns before the
// notification and the when-done actions, so a page being destroyed opens no dialog or folder.
CConvertStep3::~CConvertStep3()
{
    // the controller stops its run before the page its questions come to goes
    m_bClosing = true;
    m_controller.reset();
    // the rows show m_rowItems, which goes before the model does
    m_pModel->Clear();
}

void CConvertStep3::ConnectController()
{
    CConvertController* controller = m_controller.get();
    // The question is a callback and not a signal because the controller needs its answer as a
    // return value. Whatever is not one of the three named buttons, such as a dialog closed
    // without choosing, counts as NoToAll.
    controller->SetOverwriteQuestion([this](const QString& outputPath) {
        switch (COverwriteDlg::Ask(GetFileNamePart(outputPath), this)) {
        case COverwriteDlg::IDC_YES:
            return OverwriteAnswer::Yes;
        case COverwriteDlg::IDC_YES_TO_ALL:
            return OverwriteAnswer::YesToAll;
        case COverwriteDlg::IDC_NO:
            return OverwriteAnswer::No;
        default:
            return OverwriteAnswer::NoToAll;
        }
    });
    connect(controller, &CConvertController::fileBegun, this, [this] {
        m_pProgress->setValue(0);
        m_pPercent->clear();
    });
    connect(controller, &CConvertController::fileEnded, this, [this] {
        m_pProgress->setValue(0);
        if (QWidget* window = GetSheet())
            window->setWindowTitle(GetApplicationTitle());
    });
    // The bar takes int values, so a 64-bit total is clamped: 3000000000 becomes INT_MAX, and a
    // negative total becomes 0. A range of 0 to 0 makes QProgressBar show a busy indicator instead
    // of a share.
    connect(controller, &CConvertController::fileTotalKnown, this, [this](qint64 total) {
        m_pProgress->setRange(
            0, static_cast<int>(qBound<int64_t>(0, int64_t(total), int64_t(INT_MAX))));
        m_pProgress->setValue(0);
    });
    connect(controller, &CConvertController::progressChanged, this, [this] { ShowPosition(); });
    // The text goes in last because arg() fills the lowest numbered marker left: a "%2" inside a
    // file name would otherwise be replaced by the row count. Rows count from 0, so row 0 of 5
    // reads "[1 / 5]".
    connect(controller, &CConvertController::statusText, this, [this](const QString& text) {
        ShowStatus(tr("[%1 / %2] Converting: %3")
                       .arg(m_nCurrentRow + 1)
                       .arg(m_pModel->rowCount())
                       .arg(text));
    });
    connect(controller, &CConvertController::rowStarted, this,
            [this](int row) { OnRowStarted(row); });
    connect(controller, &CConvertController::rowFinished, this,
            [this](int row, const CRowOutcome& outcome) {
                SetRowFinished(row, outcome);
                ShowBatch();
            });
    connect(controller, &CConvertController::runEnded, this, [this] { OnRunEnded(); });
}

// Builds the widgets and connects them, but leaves the values to OnInitDialog. The Add and Pause
// buttons start disabled; OnSetActive and ShowNewRun enable them once a run is under way.
int CConvertStep3::OnCreate()
{
    m_stateImages = CImageList(QSize(16, 16));
    m_stateImages.Add(CResourceImages::ImageStrip(RES_BITMAP_STEP3_STATES, devicePixelRatioF()));

    m_pList = new CItemListView(this);
    m_pList->setObjectName(QStringLiteral("convertList"));
    // The order of these columns must match the Column enum, whose values index the proxy's
    // columns for titles, alignment, eliding and widths.
    m_pProxy = new CWizardItemProxy(*m_pModel,
                                    {CWizardItemModel::COLUMN_INPUT_FILE,
                                     CWizardItemModel::COLUMN_OUTPUT_FILE,
                                     CWizardItemModel::COLUMN_STATUS},
                                    m_pList);
    m_pList->setModel(m_pProxy);
    m_pStatus = new QLabel(this);
    m_pStatus->setObjectName(QStringLiteral("statusText"));
    // Plain text keeps a file name that contains markup characters from being rendered as rich
    // text.
    m_pStatus->setTextFormat(Qt::PlainText);
    // With the Ignored policy a long file name does not widen the page; the label just takes the
    // space the row leaves it.
    m_pStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_pTimeLeft = new QLabel(this);
    m_pTimeLeft->setObjectName(QStringLiteral("timeLeftText"));
    m_pTimeLeft->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // wide enough for long batches, so the status line does not shift as the time changes
    m_pTimeLeft->setMinimumWidth(
        m_pTimeLeft->fontMetrics().horizontalAdvance(tr("%1 left").arg(QStringLiteral("00:00:00")) +
                                                     QStringLiteral(", 10.0x")) +
        4);
    m_pPercent = new QLabel(this);
    m_pPercent->setObjectName(QStringLiteral("percentText"));
    m_pPercent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pPercent->setMinimumWidth(
        m_pPercent->fontMetrics().horizontalAdvance(QStringLiteral("100%")) + 4);
    m_pProgress = new QProgressBar(this);
    m_pProgress->setObjectName(QStringLiteral("progressBar"));
    m_pProgress->setTextVisible(false);
    m_pProgress->setRange(0, 100);
    m_pProgress->setValue(0);
    auto* whenDone = new QLabel(tr("When done:"), this);
    m_pOpenFolderBox = new QCheckBox(tr("&Open the output folder"), this);
    m_pOpenFolderBox->setObjectName(QStringLiteral("openFolder"));
    m_pCloseWizardBox = new QCheckBox(tr("C&lose this dialog"), this);
    m_pCloseWizardBox->setObjectName(QStringLiteral("closeWizard"));
    m_pShutdownBox = new QCheckBox(tr("Shut&down the computer"), this);
    m_pShutdownBox->setObjectName(QStringLiteral("shutdown"));
    m_pAddButton = new QPushButton(tr("&Add to this batch"), this);
    m_pAddButton->setObjectName(QStringLiteral("addToBatch"));
    m_pAddButton->setToolTip(tr("Add files that convert after the files waiting"));
    auto* addMenu = new QMenu(m_pAddButton);
    addMenu->addAction(tr("Files..."), this,
                       [this] { AddToBatch(CWizardSession::Addition::FilesDialog); });
    addMenu->addAction(tr("Folder..."), this,
                       [this] { AddToBatch(CWizardSession::Addition::FolderDialog); });
    m_pAddButton->setMenu(addMenu);
    m_pAddButton->setEnabled(false);
    setAcceptDrops(true);
    m_pPauseButton = new QPushButton(tr("&Pause"), this);
    m_pPauseButton->setObjectName(QStringLiteral("pauseButton"));
    m_pPauseButton->setEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(m_pList, 1);
    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(m_pStatus, 1);
    statusRow->addWidget(m_pTimeLeft);
    statusRow->addSpacing(12);
    statusRow->addWidget(m_pPercent);
    layout->addLayout(statusRow);
    layout->addWidget(m_pProgress);
    auto* whenDoneRow = new QHBoxLayout;
    whenDoneRow->addWidget(whenDone);
    whenDoneRow->addSpacing(8);
    whenDoneRow->addWidget(m_pOpenFolderBox);
    whenDoneRow->addSpacing(16);
    whenDoneRow->addWidget(m_pCloseWizardBox);
    whenDoneRow->addSpacing(16);
    whenDoneRow->addWidget(m_pShutdownBox);
    whenDoneRow->addStretch(1);
    whenDoneRow->addWidget(m_pAddButton);
    whenDoneRow->addWidget(m_pPauseButton);
    layout->addSpacing(4);
    layout->addLayout(whenDoneRow);

    // a choice counts at once, so it can change while files convert
    connect(m_pOpenFolderBox, &QCheckBox::toggled, this, [this](bool on) { m_bOpenFolder = on; });
    connect(m_pCloseWizardBox, &QCheckBox::toggled, this, [this](bool on) { m_bCloseWizard = on; });
    connect(m_pShutdownBox, &QCheckBox::toggled, this, [this](bool on) { m_bShutdown = on; });
    connect(m_pPauseButton, &QPushButton::clicked, this, [this] { TogglePause(); });
    return 0;
}

// The input and output columns share what is left after 80 pixels for the state, and the state
// column also takes the odd pixel. With a client width of 617 and a scroll bar of 16, width is
// 601, half is 260 and the state gets 81, so the sum is again 601.
QList<int> CConvertStep3::ColumnWidths(int clientWidth, int scrollBarWidth)
{
    const int width = clientWidth - scrollBarWidth;
    const int half = (width - 80) / 2;
    return {half, half, width - 2 * half};
}

// The boxes are already connected, so ticking one here sends toggled, which only writes the same
// value back to its member.
bool CConvertStep3::OnInitDialog()
{
    m_pOpenFolderBox->setChecked(m_bOpenFolder);
    m_pCloseWizardBox->setChecked(m_bCloseWizard);
    m_pShutdownBox->setChecked(m_bShutdown);

    m_pList->setRootIsDecorated(false);
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    // the rows keep the run's order
    m_pList->header()->setSectionsClickable(false);
    m_pList->header()->setSectionsMovable(false);
    m_pList->SetSmallImageList(CUiResources::Get().GetImageList(CUiResources::ImageListSmall));
    m_pList->SetStateImageList(&m_stateImages);
    m_pList->SetIconPathRole(CWizardItemModel::kPathRole);
    // The list asks by view row, while the state images are kept by model row, hence the mapping
    // through the proxy.
    m_pList->SetStateImageCallback(
        [this](int row) { return GetRowStateImage(m_pProxy->GetModelRow(row)); });
    // names keep their beginning and extension; a reason reads from its start
    m_pList->setTextElideMode(Qt::ElideMiddle);
    m_pList->SetColumnElideMode(COLUMN_STATE, Qt::ElideRight);
    const QString titles[] = {tr("Input"), tr("Output"), tr("State")};
    for (const int column : {COLUMN_INPUT, COLUMN_OUTPUT, COLUMN_STATE}) {
        m_pProxy->SetHeaderText(column, titles[column]);
        m_pProxy->SetColumnAlignment(column, Qt::AlignLeft);
    }
    // the converting rows are bold; the tooltip of a failed row, or of a done one with a
    // note, is its whole result text, which the narrow column cuts short
    m_pProxy->SetDataFunction([this](const CConvertItem& item, int row, int, int role) {
        if (role == Qt::FontRole && GetRowStateImage(row) == STATEIMAGE_CONVERTING)
            return QVariant(CUiResources::Get().GetBoldFont());
        // Tooltips get an answer for each row: waiting and converting rows, and done rows without
        // a note, return an empty string, so only a cut-off reason or note pops up.
        if (role == Qt::ToolTipRole) {
            const int image = GetRowStateImage(row);
            const bool note = image == STATEIMAGE_DONE && !item.errorText.isEmpty();
            return QVariant(image == STATEIMAGE_FAILED || note ? m_pModel->GetStatusText(row)
                                                               : QString());
        }
        return QVariant();
    });
    // the columns share the list's width, which is known once the page is laid out
    m_pList->viewport()->installEventFilter(this);
    SizeColumns();
    return true;
}

// The width of a visible scroll bar is added back before ColumnWidths takes one off, so the
// columns keep their widths when the bar appears. With a bar of 16, a viewport of 616 without it
// and one of 600 beside it both give 260, 260 and 80.
void CConvertStep3::SizeColumns()
{
    const QList<int> widths =
        ColumnWidths(m_pList->viewport()->width() + m_pList->verticalScrollBar()->width() *
                                                        m_pList->verticalScrollBar()->isVisible(),
                     m_pList->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_pList));
    for (int column = 0; column < widths.size(); ++column)
        m_pList->setColumnWidth(column, widths[column]);
}

bool CConvertStep3::eventFilter(QObject* watched, QEvent* event)
{
    if (m_pList && watched == m_pList->viewport() && event->type() == QEvent::Resize)
        SizeColumns();
    return CPropertyPageEx2::eventFilter(watched, event);
}

// The Next button serves as Stop while this page is up. Coming back to the page during a run
// neither restarts it nor rebuilds the rows.
bool CConvertStep3::OnSetActive()
{
    if (CPropertySheetEx2* wizard = GetWizard()) {
        wizard->SetWizardButtons(PSWIZB_NEXT);
        wizard->SetNextText(tr("&Stop"));
    }
    if (!m_controller->IsRunning()) {
        // a close that was agreed to during the last run but then did not happen is over
        m_bClosing = false;
        // Start comes before ShowNewRun, which reads the rows and the running state from the
        // controller. Both buttons ask the controller afterwards too, so a run that did not get
        // going leaves them disabled.
        m_controller->Start();
        ShowNewRun();
    }
    m_pAddButton->setEnabled(CanAddToBatch());
    return CPropertyPageEx2::OnSetActive();
}

void CConvertStep3::TogglePause()
{
    if (!m_controller->IsRunning())
        return;
    if (m_controller->IsPaused())
        m_controller->Resume();
    else
        m_controller->Pause();
    // The state is read back from the controller rather than assumed, so the button shows what the
    // controller really did.
    ShowPaused(m_controller->IsPaused());
}

void CConvertStep3::ShowPaused(bool paused)
{
    m_pPauseButton->setText(paused ? tr("&Resume") : tr("&Pause"));
    // Only a change of state touches the status line. A second call with true would otherwise save
    // the word "Paused" as the text to restore, and a call with false while nothing is paused
    // would put back an old text.
    if (paused == m_bPausedShown)
        return;
    m_bPausedShown = paused;
    if (paused) {
        m_sStatusBeforePause = m_pStatus->text();
        m_pStatus->setText(tr("Paused"));
    } else {
        m_pStatus->setText(m_sStatusBeforePause);
    }
}

// A worker may still report while the pause is shown. Its text is then kept in
// m_sStatusBeforePause, so that resuming shows the latest status and not the one from the moment
// of the pause.
void CConvertStep3::ShowStatus(const QString& text)
{
    if (m_bPausedShown)
        m_sStatusBeforePause = text;
    else
        m_pStatus->setText(text);
}

// This only asks the run to stop; the page stays until runEnded arrives and DoWhenDone moves on.
// m_bClosing is left false, so after the Stop button the when-done choices apply as they do after
// a full run.
int CConvertStep3::OnWizardNext()
{
    RequestStop();
    m_pAddButton->setEnabled(false);
    return -1;
}

QString CConvertStep3::GetApplicationTitle() const
{
    return QString::fromUtf8(kProductName);
}

void CConvertStep3::ShowNewRun()
{
    // The model holds pointers into m_rowItems, so it is emptied before the items are.
    m_pModel->Clear();
    m_rowItems.clear();
    m_rowStateImages.clear();
    m_nCurrentRow = -1;
    m_pProgress->setRange(0, 100);
    m_pProgress->setValue(0);
    m_pPercent->clear();
    m_pStatus->clear();
    m_pTimeLeft->clear();
    ShowPaused(false);
    m_pPauseButton->setEnabled(m_controller->IsRunning());
    // only the input is read of the run's items: the worker is already writing the rest
    const int count = m_controller->GetRowCount();
    // The items get their final places before their addresses are collected for the model below.
    m_rowItems.resize(size_t(count));
    m_rowStateImages.assign(size_t(count), 0);
    QList<CConvertItem*> rows;
    for (int row = 0; row < count; ++row) {
        CConvertItem& item = m_rowItems[size_t(row)];
        item.inputPath = m_controller->GetRowItem(row)->inputPath;
        item.state = ITEMSTATE_WAITING;
        rows.append(&item);
    }
    m_pModel->SetItems(rows);
}

bool CConvertStep3::CanAddToBatch() const
{
    return m_controller->IsRunning() && !m_controller->IsStopRequested();
}

// Returns 0 when nothing joined the run. Otherwise the count comes from the controller: with 5
// rows listed and 2 files taken, first is 5, the row count is 7 and the result is 2.
int CConvertStep3::AddToBatch(CWizardSession::Addition how, const QStringList& paths)
{
    if (!CanAddToBatch())
        return 0;
    // the first step probes the files and says what it refused; the run may end meanwhile
    const QList<CConvertItem*> items = m_session.AddInputs(how, paths);
    if (items.isEmpty())
        return 0;
    // AddInputs can take a while, with a dialog open or files being probed, so the check at the
    // top may be out of date by now. A negative row means the run no longer takes files.
    const int first = m_controller->AppendItems(items);
    if (first < 0) {
        // the files stay in the input list for the next run
        QMessageBox::information(this, GetApplicationTitle(),
                                 tr("The batch has ended: the files added are in the list for "
                                    "the next conversion."));
        return 0;
    }
    ShowAddedRows(first);
    return m_controller->GetRowCount() - first;
}

void CConvertStep3::ShowAddedRows(int first)
{
    const int count = m_controller->GetRowCount();
    // The new rows must continue exactly where the list stops; otherwise the page's row numbers
    // would no longer match the controller's, and later outcomes would land on the wrong rows.
    if (first != int(m_rowItems.size()))
        return;
    for (int row = first; row < count; ++row) {
        CConvertItem& item = m_rowItems.emplace_back();
        item.inputPath = m_controller->GetRowItem(row)->inputPath;
        item.state = ITEMSTATE_WAITING;
        // The item is filled in and its state image stored before the model hears of the row,
        // because the view can ask for both as soon as the row is inserted.
        m_rowStateImages.push_back(0);
        m_pModel->AppendItem(&item);
    }
    ShowBatch();
}

int CConvertStep3::GetRowStateImage(int row) const
{
    return row >= 0 && row < int(m_rowStateImages.size()) ? m_rowStateImages[size_t(row)] : 0;
}

void CConvertStep3::SetRowFinished(int row, const CRowOutcome& outcome)
{
    // This check also covers m_rowStateImages and m_rowItems, which are indexed below, because
    // they have as many entries as the model has rows.
    if (row < 0 || row >= m_pModel->rowCount())
        return;
    // With several files at once the current row is the one started last: if rows 2 and 3 run and
    // row 2 finishes, m_nCurrentRow stays 3.
    if (m_nCurrentRow == row)
        m_nCurrentRow = -1;
    m_rowStateImages[size_t(row)] =
        outcome.state == ITEMSTATE_DONE ? STATEIMAGE_DONE : STATEIMAGE_FAILED;
    CConvertItem& shown = m_rowItems[size_t(row)];
    shown.state = outcome.state;
    shown.errorText = outcome.errorText;
    shown.outputPath = outcome.outputPath;
    shown.cutSize = outcome.cutSize;
    // GetResultText reads the copy, so the outcome's fields have to be stored in it first.
    m_pModel->SetStatusText(row, GetResultText(shown));
}

void CConvertStep3::OnRowStarted(int row)
{
    if (row < 0 || row >= m_pModel->rowCount())
        return;
    m_nCurrentRow = row;
    m_rowStateImages[size_t(row)] = STATEIMAGE_CONVERTING;
    m_pModel->SetStatusText(row, tr("Converting"));
    m_pList->EnsureVisible(m_pProxy->GetViewRow(row));
}

// Called for progress, for a finished row and for added rows. The row percentages and the time
// left are updated in both modes; the bar, the percentage and the caption only when files convert
// in parallel.
void CConvertStep3::ShowBatch()
{
    const QMap<int, QPair<int64_t, int64_t>> rows = m_controller->GetRowProgress();
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        // the state image and the bold row say "converting"; the narrow column its share
        const auto [position, total] = it.value();
        // A row whose total is unknown keeps the text it has. Otherwise the position is held
        // within the total, so 150 of 200 shows 75% and 210 of 200 shows 100%.
        if (total > 0)
            m_pModel->SetStatusText(
                it.key(),
                QStringLiteral("%1%").arg(qBound<int64_t>(0, position, total) * 100 / total));
    }
    const BATCHPROGRESS batch = m_controller->GetBatchProgress();
    QString timeLeft;
    // A negative time means there is no estimate and a speed of 0 or less none to show. Either
    // part can stand alone, and the comma appears only between two.
    if (batch.timeLeftMs >= 0)
        timeLeft = tr("%1 left").arg(CBatchProgress::FormatTimeLeft(batch.timeLeftMs));
    if (batch.speed > 0)
        timeLeft += (timeLeft.isEmpty() ? QString() : QStringLiteral(", ")) +
                    CBatchProgress::FormatSpeed(batch.speed);
    m_pTimeLeft->setText(timeLeft);
    if (!m_controller->IsParallel())
        return;

    // the bar, the percentage and the caption follow the batch
    m_pProgress->setRange(0, 100);
    // The range is set to percent each time because fileTotalKnown may have set it to the size of
    // a single file.
    m_pProgress->setValue(batch.percent);
    m_pPercent->setText(QStringLiteral("%1%").arg(batch.percent));
    const QList<int> running = m_controller->GetRunningRows();
    QStringList names;
    for (const int row : running)
        names << m_pModel->index(row, CWizardItemModel::COLUMN_INPUT_FILE).data().toString();
    // between files (and after the last) the caption and the status line stay as they are
    if (running.isEmpty())
        return;
    // The number shown is that of the last running row: with rows 2, 4 and 5 running out of 10,
    // the line reads "[6 / 10]" and names all three files.
    const int last = running.last();
    ShowStatus(tr("[%1 / %2] Converting: %3")
                   .arg(last + 1)
                   .arg(m_pModel->rowCount())
                   .arg(names.join(QStringLiteral(", "))));
    if (QWidget* window = GetSheet())
        window->setWindowTitle(QStringLiteral("%1% [%2/%3] - %4")
                                   .arg(batch.percent)
                                   .arg(last + 1)
                                   .arg(m_pModel->rowCount())
                                   .arg(GetApplicationTitle()));
}

// Once ShowBatch has handled the parts both modes share, this shows the position within the one
// file being converted. In a parallel run the bar already follows the batch and must not be
// overwritten here.
void CConvertStep3::ShowPosition()
{
    ShowBatch();
    if (m_controller->IsParallel())
        return;
    const int64_t total = m_controller->GetFileTotal();
    // An unknown total may be negative, and qBound needs its upper limit to be no lower than its
    // lower one, so the limit is raised to 0.
    const int64_t position =
        qBound<int64_t>(0, m_controller->GetFilePosition(), qMax<int64_t>(total, 0));
    m_pProgress->setValue(static_cast<int>(qMin<int64_t>(position, INT_MAX)));
    // without a total there is no percentage to show
    if (total <= 0) {
        m_pPercent->clear();
        return;
    }
    // The division is done in 64 bits and rounds down, so 2 of 3 gives 66, and files beyond the
    // int range still get a correct percentage.
    const int percent = static_cast<int>(position * 100 / total);
    m_pPercent->setText(QStringLiteral("%1%").arg(percent));
    if (QWidget* window = GetSheet())
        window->setWindowTitle(QStringLiteral("%1% [%2/%3] - %4")
                                   .arg(percent)
                                   .arg(m_nCurrentRow + 1)
                                   .arg(m_pModel->rowCount())
                                   .arg(GetApplicationTitle()));
}

// --- the end of a run ------------------------------------------------------------------

void CConvertStep3::OnRunEnded()
{
    m_nCurrentRow = -1;
    m_pAddButton->setEnabled(false);
    // rows a stop kept from starting say so
    const std::vector<CConvertItem>& results = m_session.GetResults();
    // The loop stops at the shorter of the two lists, since the session's results and the rows
    // shown are counted separately.
    for (int row = 0; row < m_pModel->rowCount() && row < static_cast<int>(results.size()); ++row) {
        if (results[row].state == ITEMSTATE_WAITING)
            m_pModel->SetStatusText(row, GetResultText(results[row]));
    }
    // The choices are stored before the m_bClosing check, so they are kept even when the wizard
    // closes in the middle of a run.
    if (m_pSettings) {
        m_pSettings->AutoClose = m_bCloseWizard;
        m_pSettings->AutoShutdown = m_bShutdown;
        m_pSettings->OpenFolder = m_bOpenFolder;
    }
    m_pTimeLeft->clear();
    // Leaving the paused state restores the saved status text, so this has to come before the
    // summary is written or it would replace the summary.
    ShowPaused(false);
    m_pPauseButton->setEnabled(false);
    // the caption loses the progress; the status line says how the batch ended
    if (QWidget* window = GetSheet())
        window->setWindowTitle(GetApplicationTitle());
    if (m_controller->GetRowCount() > 0)
        m_pStatus->setText(CBatchNotifier::SummaryText(m_controller->GetSummary()));
    // Observers hear of each ended run, including one that ends because the wizard is closing;
    // only what follows is skipped then.
    emit runFinished();
    if (m_bClosing)
        return;
    NotifyEnd();
    DoWhenDone();
}

void CConvertStep3::NotifyEnd()
{
    // someone looking at the wizard sees the end already
    const QWidget* window = GetSheet() ? GetSheet() : this->window();
    if (m_controller->GetRowCount() == 0 || (window && window->isActiveWindow()))
        return;
    // A notifier given through SetNotifier takes precedence. Without one, the page makes its own
    // the first time it is needed and reuses it for later runs.
    if (!m_pNotifier) {
        if (!m_ownNotifier)
            m_ownNotifier = std::make_unique<CBatchNotifier>([](const QString& folder) {
                QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
            });
        m_pNotifier = m_ownNotifier.get();
    }
    const QString folder = m_controller->GetOpenFolder();
    // The folder is passed on only if it exists at this moment; otherwise the notification gets an
    // empty path.
    m_pNotifier->Notify(CBatchNotifier::SummaryText(m_controller->GetSummary()),
                        QFileInfo(folder).isDir() ? folder : QString());
}

// The order matters: an accepted shutdown ends the method, so no folder is opened and no page
// changes. A declined countdown falls through to the other choices as if shutdown had not been
// ticked.
void CConvertStep3::DoWhenDone()
{
    auto* wizard = qobject_cast<CPropertySheetEx2*>(GetSheet());
    if (m_bShutdown) {
        // a person at the screen may still keep the computer on
        CShutdownDlg countdown(m_nShutdownSeconds, this);
        countdown.SetSummary(CBatchNotifier::SummaryText(m_controller->GetSummary()));
        if (countdown.exec() == QDialog::Accepted) {
            if (m_powerOff)
                m_powerOff();
            // the computer is going down (or refused): nothing else happens; only Close
            // stays useful on the page
            if (wizard)
                wizard->SetWizardButtons(0);
            return;
        }
    }
    if (m_bOpenFolder) {
        const QString folder = m_controller->GetOpenFolder();
        // The folder is checked again here because it can be missing, for example when it was
        // removed during the run.
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            desktop_open::Open(QUrl::fromLocalFile(folder), this, [this, folder] {
                QMessageBox::information(
                    this, GetApplicationTitle(),
                    tr("No file manager is set up to open the output folder %1.")
                        .arg(QDir::toNativeSeparators(folder)));
            });
    }
    if (!wizard)
        return;
    if (m_bCloseWizard)
        wizard->EndDialog(ID_WIZFINISH);
    else
        wizard->SetActivePage(3);
}

void CConvertStep3::hideEvent(QHideEvent* event)
{
    // the wizard is going away some other way than Close: the run ends with the page
    if (m_controller->IsRunning() && !event->spontaneous()) {
        m_bClosing = true;
        m_controller->StopAndWait();
    }
    CPropertyPageEx2::hideEvent(event);
}

void CConvertStep3::dragEnterEvent(QDragEnterEvent* event)
{
    if (CanAddToBatch() && !LocalPaths(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

// The same test as on entering is repeated, because the run can end or be stopped while the files
// are still held over the page.
void CConvertStep3::dragMoveEvent(QDragMoveEvent* event)
{
    if (CanAddToBatch() && !LocalPaths(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CConvertStep3::dropEvent(QDropEvent* event)
{
    const QStringList paths = LocalPaths(event->mimeData());
    if (paths.isEmpty() || !CanAddToBatch())
        return;
    event->acceptProposedAction();
    // the drop is finished first: the dragging program must not wait for the probing
    QTimer::singleShot(0, this,
                       [this, paths] { AddToBatch(CWizardSession::Addition::Paths, paths); });
}

bool CConvertStep3::OnQueryCancel()
{
    if (!m_controller->IsRunning())
        return true;
    const int answer =
        QMessageBox::question(this, GetApplicationTitle(), tr("Stop converting and close?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // The message box runs its own event loop, so the run may end while the question is open. Then
    // there is nothing left to stop and the answer alone decides: Yes closes, No stays.
    if (answer != QMessageBox::Yes || !m_controller->IsRunning())
        return answer == QMessageBox::Yes;
    // the engine drops the file it was writing when it is stopped
    m_bClosing = true;
    m_controller->StopAndWait();
    return true;
}
