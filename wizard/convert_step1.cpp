/*
 * Runs the wizard's first page: a list of input files beside a player, with commands to add,
 * remove, move and edit the rows. Every new path goes through the input list, which answers with
 * OnItemAdded for a new item or with one of the callbacks that record why nothing was added. The
 * model holds pointers to these items and a sorting proxy stands between it and the view, so row
 * numbers here are view rows unless converted. An addition starts with BeginAddition and ends with
 * ReportRejectedPaths. OnCreate must have built the controls before OnInitDialog connects them.
 */
#include "wizard/convert_step1.h"

#include <algorithm>

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QShortcut>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include "catalog/value_text.h"
#include "controls/system_image_list.h"
#include "core/app_settings.h"
#include "core/convert_item.h"
#include "core/dialog_folders.h"
#include "core/file_filter.h"
#include "core/file_system.h"
#include "core/saved_list.h"
#include "core/shared_functions.h"
#include "core/wizard_session.h"
#include "frame/accelerator_table.h"
#include "frame/cmd_ui.h"
#include "frame/command_ids.h"
#include "frame/command_table.h"
#include "frame/idle_updater.h"
#include "frame/menu_resource.h"
#include "frame/property_sheet_ex2.h"
#include "frame/ui_resources.h"
#include "item_ui/input_sheet.h"
#include "item_ui/shared_settings.h"
#include "options/folder_dialog.h"
#include "player/crop_dlg.h"
#include "player/player_wnd.h"
#include "resources/resource_images.h"
#include "wizard/app.h"
#include "wizard/product_info.h"

namespace {

// Room around the controls inside the page, in pixels.
constexpr int kMargin = 8;
constexpr int kGap = 4;

// "All Files (*.*)|*.*|Flash Videos (*.flv)|*.flv||" as the file dialog's name filters.
// "*.*" means every file, also one without an extension.
QStringList NameFilters(const QString& filterText)
{
    QStringList filters;
    const QStringList parts = filterText.split(QLatin1Char('|'));
    // Parts are read in pairs of name and pattern, and an empty name ends the list. "Flash Videos
    // (*.flv)|*.flv||" splits into the name, the pattern and two empty parts: index 0 gives a
    // filter, index 2 stops the loop.
    for (int index = 0; index + 1 < parts.size(); index += 2) {
        if (parts[index].isEmpty())
            break;
        QString patterns = parts[index + 1];
        // Qt separates the patterns inside the brackets with blanks, so "*.avi;*.mp4" has to
        // become "*.avi *.mp4".
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        if (patterns == QLatin1String("*.*"))
            patterns = QStringLiteral("*");
        QString name = parts[index];
        // The pattern list that the name already carries is cut off, as a new one is appended
        // below. Only the last bracket goes: "Clips (old) (*.flv)" keeps "Clips (old)".
        const qsizetype open = name.lastIndexOf(QLatin1String(" ("));
        if (open >= 0)
            name.truncate(open);
        filters << QStringLiteral("%1 (%2)").arg(name, patterns);
    }
    return filters;
}

// Returns the dragged local files and folders and silently drops other URLs, such as web links. An
// empty result, also for null data, is what the drag and drop handlers take as "nothing for this
// page".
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

// The model exists from here on, while the view and the input list come only with OnCreate. The
// session may call the two functions set here at any time until the destructor clears them;
// GetInputItems answers with an empty list while there is no view.
CConvertStep1::CConvertStep1(CWizardSession& session, CAppSettings* settings,
                             CEncoderEngine* encoder, CPlayerEngine* player)
    : CListPlayerPage(tr("Input Settings"),
                      tr("Add files you want to convert and set conversion options")),
      m_session(session), m_pSettings(settings), m_pEncoder(encoder), m_pPlayerEngine(player)
{
    setObjectName(QStringLiteral("convertStep1"));
    m_pModel = new CWizardItemModel(this);
    m_session.SetInputSource([this] { return GetInputItems(); });
    // every change of the rows (added, removed, moved, settings edited) reaches the list kept
    // for the next start
    const auto changed = [this] { m_session.NotifyChanged(); };
    connect(m_pModel, &QAbstractItemModel::rowsInserted, this, changed);
    connect(m_pModel, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(m_pModel, &QAbstractItemModel::rowsMoved, this, changed);
    connect(m_pModel, &QAbstractItemModel::dataChanged, this, changed);
    connect(m_pModel, &QAbstractItemModel::layoutChanged, this, changed);
    connect(m_pModel, &QAbstractItemModel::modelReset, this, changed);
    m_session.SetInputAdder([this](CWizardSession::Addition how, const QStringList& paths) {
        return AddForSession(how, paths);
    });
}

CConvertStep1::~CConvertStep1()
{
    // Both functions captured this page. They are cleared before the rows go, so the session
    // cannot ask a half-destroyed page for its items.
    m_session.SetInputSource({});
    m_session.SetInputAdder({});
    // the player goes first: it must never see an item after the items are gone
    delete m_pPlayer;
    m_pPlayer = nullptr;
    // Keeps OnSelectionChanged quiet while the rows vanish. The model is emptied before the input
    // list is released, so that no row is left pointing at an item that is gone.
    m_bDeletingRows = true;
    m_pModel->Clear();
    m_pInputList.reset();
}

// Returns 0, or -1 when a toolbar is missing or an image strip holds fewer than two images. A
// player that cannot be created is no such failure: the page then goes on with the list alone.
int CConvertStep1::OnCreate()
{
    // Without an encoder the list gets the page's own m_noEncoder, so m_pInputList is set from
    // here on in either case. Before this line the adding methods return at once, with 0 or -1.
    m_pInputList = std::make_unique<CInputList>(m_pEncoder ? *m_pEncoder : m_noEncoder);
    m_pInputList->SetObserver(this);

    m_pFileBar = CreateCommandToolBar(RES_TOOLBAR_STEP1);
    m_pPlayerBar = CreateCommandToolBar(RES_TOOLBAR_PLAYER_PANE);
    if (!m_pFileBar || !m_pPlayerBar)
        return -1;
    m_pFileBar->setFont(CUiResources::Get().GetNormalFont());
    m_pPlayerBar->setFont(CUiResources::Get().GetNormalFont());
    m_pFileBar->setObjectName(QStringLiteral("fileToolBar"));
    m_pFileBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_pPlayerBar->setObjectName(QStringLiteral("playerToolBar"));
    m_pPlayerBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    if (QAction* showPlayer = GetCommandAction(ID_PLAYER_SHOW_HIDE))
        showPlayer->setCheckable(true);
    // the buttons are reached by Tab and name their keys
    for (QToolBar* bar : {m_pFileBar, m_pPlayerBar}) {
        for (QAction* action : bar->actions()) {
            if (QWidget* button = bar->widgetForAction(action))
                button->setFocusPolicy(Qt::TabFocus);
            if (const QKeySequence key = CCommandTable::GetKey(GetCommandId(action));
                !key.isEmpty())
                action->setToolTip(QStringLiteral("%1 (%2)").arg(
                    action->toolTip(), key.toString(QKeySequence::NativeText)));
        }
    }

    m_pList = new CItemListView(this);
    m_pList->setObjectName(QStringLiteral("inputList"));
    // The proxy shows three of the model's columns and sorts without touching the model's own
    // order. From here on a view row and a model row can differ; GetModelRow and GetViewRow
    // convert between them.
    m_pProxy = new CWizardItemProxy(*m_pModel,
                                    {CWizardItemModel::COLUMN_INPUT_FILE,
                                     CWizardItemModel::COLUMN_INPUT_LENGTH,
                                     CWizardItemModel::COLUMN_INPUT_FOLDER},
                                    m_pList);
    m_pList->setModel(m_pProxy);

    m_pPlayer = new CPlayerWnd(m_pPlayerEngine, m_pSettings);
    m_pPlayer->setObjectName(QStringLiteral("player"));
    if (!m_pPlayer->Create(CPlayerWnd::MODE_INPUT, this)) {
        // the page works without its player: the list takes the whole width
        delete m_pPlayer;
        m_pPlayer = nullptr;
        m_bPlayerShown = false;
    } else {
        m_pPlayer->SetObserver(this);
        m_pPlayer->SetStillEngine(m_pEncoder);
    }

    const qreal ratio = devicePixelRatioF();
    m_stateImages.Add(CResourceImages::ImageStrip(RES_BITMAP_STEP1_STATES, ratio));
    m_headerImages.Add(CResourceImages::ImageStrip(RES_BITMAP_SORT_ARROWS, ratio));
    if (m_stateImages.GetImageCount() < 2 || m_headerImages.GetImageCount() < 2)
        return -1;

    RegisterCommands();
    return 0;
}

// Pairs each command with the rule that enables it. The rules are asked again and again by the
// idle update, so they only look at the present state, and they test m_pList and m_pPlayer because
// either can be null when they are asked.
void CConvertStep1::RegisterCommands()
{
    const auto hasSelection = [this](CCmdUI& cmdUI) {
        cmdUI.Enable(m_pList && m_pList->GetSelectedCount() > 0);
    };
    OnCommand(ID_INPUT_ADD_FILES, [this] { OnAddFiles(); });
    OnUpdateCommandUI(ID_INPUT_ADD_FILES, [](CCmdUI& cmdUI) { cmdUI.Enable(true); });
    OnCommand(ID_INPUT_ADD_FOLDER, [this] { OnAddFolder(); });
    OnUpdateCommandUI(ID_INPUT_ADD_FOLDER, [](CCmdUI& cmdUI) { cmdUI.Enable(true); });
    OnCommand(ID_INPUT_DELETE, [this] { OnDelete(); });
    OnUpdateCommandUI(ID_INPUT_DELETE, hasSelection);
    OnCommand(ID_INPUT_CLEAR, [this] { OnClear(); });
    OnUpdateCommandUI(ID_INPUT_CLEAR, [this](CCmdUI& cmdUI) {
        cmdUI.Enable(m_pList && m_pList->GetItemCount() > 0);
    });
    OnCommand(ID_ITEM_SETTINGS, [this] { OnSettings(); });
    OnUpdateCommandUI(ID_ITEM_SETTINGS, hasSelection);
    OnCommand(ID_INPUT_CROP, [this] { OnCrop(); });
    OnUpdateCommandUI(ID_INPUT_CROP, [this](CCmdUI& cmdUI) {
        // Cropping works on the first selected row alone, whatever else is selected, and needs a
        // video stream in that file. OnCrop repeats both tests before it opens its dialog.
        const CConvertItem* item = m_pList ? GetRowItem(m_pList->GetFirstSelected()) : nullptr;
        cmdUI.Enable(item && item->inputInfo.GetFirstVideoStream() != nullptr);
    });
    OnCommand(ID_INPUT_MOVE_UP, [this] { MoveSelectedRows(-1); });
    OnUpdateCommandUI(ID_INPUT_MOVE_UP,
                      [this](CCmdUI& cmdUI) { cmdUI.Enable(CanMoveSelectedRows(-1)); });
    OnCommand(ID_INPUT_MOVE_DOWN, [this] { MoveSelectedRows(1); });
    OnUpdateCommandUI(ID_INPUT_MOVE_DOWN,
                      [this](CCmdUI& cmdUI) { cmdUI.Enable(CanMoveSelectedRows(1)); });
    OnCommand(ID_PLAYER_SHOW_HIDE, [this] { OnShowHidePlayer(); });
    OnUpdateCommandUI(ID_PLAYER_SHOW_HIDE, [this](CCmdUI& cmdUI) {
        cmdUI.Enable(m_pPlayer != nullptr);
        cmdUI.SetCheck(m_bPlayerShown ? 1 : 0);
    });

    // the player's own commands, reached from the context menu and Ctrl+P
    for (const int id : {int(ID_PLAYER_PREVIEW), int(ID_PLAYER_PLAY_INPUT)}) {
        // The id is captured by value, since the loop variable is gone when the command runs. The
        // player itself decides whether its command is enabled; without a player, or when it does
        // not answer for the id, the command is disabled.
        OnCommand(id, [this, id] {
            if (m_pPlayer)
                m_pPlayer->ExecuteCommand(id);
        });
        OnUpdateCommandUI(id, [this](CCmdUI& cmdUI) {
            if (!m_pPlayer || !m_pPlayer->UpdateCommandUI(cmdUI))
                cmdUI.Enable(false);
        });
    }
}

bool CConvertStep1::OnInitDialog()
{
    // The list's keys work anywhere in the window while this step shows (a hidden page's
    // keys are off), Ctrl+O as Add Files' second key. A text box with the focus keeps a
    // key it uses (Delete, Shift+Insert): Qt offers it the key before any shortcut.
    QList<QShortcut*> shortcuts =
        CAcceleratorTable::Install(CAcceleratorTable::kInputTable, this, this);
    auto* open = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), this);
    connect(open, &QShortcut::activated, this, [this] { ExecuteIfEnabled(ID_INPUT_ADD_FILES); });
    shortcuts << open;
    for (QShortcut* shortcut : shortcuts)
        shortcut->setContext(Qt::WindowShortcut);

    m_pList->SetSmallImageList(CUiResources::Get().GetImageList(CUiResources::ImageListSmall));
    m_pList->SetStateImageList(&m_stateImages);
    m_pList->SetIconPathRole(CWizardItemModel::kPathRole);
    m_pList->SetStateImageCallback([this](int row) { return GetRowStateImage(row); });
    m_pList->SetHeaderImageList(&m_headerImages);
    // The direction passed on is fixed to ascending, so CompareRows does not reverse anything
    // here; turning the order for a descending sort is left to the proxy.
    m_pProxy->SetCompareFunction(
        [](const CConvertItem& item1, const CConvertItem& item2, int column) {
            return CompareRows(&item1, &item2, {column, CItemListView::SORT_ASCENDING});
        });
    // a row restored from the saved list that an interrupted run converted already
    m_pProxy->SetDataFunction([this](const CConvertItem& item, int, int, int role) {
        // Only rows that are done get an answer of their own: grey text, and a tooltip naming the
        // file they were converted to. Other rows and roles return an invalid QVariant.
        if (item.state != ITEMSTATE_DONE)
            return QVariant();
        if (role == Qt::ForegroundRole)
            return QVariant(palette().brush(QPalette::Disabled, QPalette::Text));
        if (role == Qt::ToolTipRole)
            return QVariant(tr("Converted already: %1").arg(GetDisplayFileName(item.outputPath)));
        return QVariant();
    });
    CreateColumns(*m_pProxy);
    // rows are dragged within the list to move them; the drop is the page's (eventFilter)
    m_pModel->SetRowsDraggable(true);
    m_pList->setDragDropMode(QAbstractItemView::InternalMove);
    m_pList->setDefaultDropAction(Qt::MoveAction);
    m_pList->setDropIndicatorShown(true);
    connect(m_pList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CConvertStep1::OnSelectionChanged);
    connect(m_pList, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { OnRowDoubleClicked(index.row()); });

    // files dropped anywhere on the page land here, the list's own area included: the list
    // takes only its own rows (InternalMove ignores other drags, which go on to the page)
    setAcceptDrops(true);
    m_pList->setAcceptDrops(true);
    m_pList->viewport()->setAcceptDrops(true);
    // Both objects are watched because Qt sends a menu request from the keyboard to the focused
    // list, but mouse requests and drops to its viewport.
    m_pList->installEventFilter(this);
    m_pList->viewport()->installEventFilter(this);

    // Runs before m_bInitialized is set, so the first layout uses kPlayerWidth and does not ask
    // the splitter for a width it has not been given yet.
    PlaceControls();
    m_bInitialized = true;
    UpdateCountCaption();
    return true;
}

void CConvertStep1::PlaceControls()
{
    // the file buttons across the top, "Show/Hide Player" at the top right; below them the
    // list on the left and the player on the right, with the splitter's bar between
    const int width = this->width();
    const int playerBarWidth = m_pPlayerBar->sizeHint().width();
    const int barHeight =
        std::max(m_pFileBar->sizeHint().height(), m_pPlayerBar->sizeHint().height());
    // With a page 800 wide and a player bar of 100, that bar starts at 800 - 8 - 100 = 692. The
    // file bar starts at 8 and is 800 - 16 - 100 - 4 = 680 wide, so it ends at 688, one kGap
    // before the other.
    m_pPlayerBar->setGeometry(width - kMargin - playerBarWidth, kGap, playerBarWidth, barHeight);
    m_pFileBar->setGeometry(kMargin, kGap, width - 2 * kMargin - playerBarWidth - kGap, barHeight);

    const int top = kGap + barHeight + kGap;
    // On a very low page the bottom is held at the top, which gives panes of no height instead of
    // a negative one.
    const int bottom = std::max(top, height() - kGap);
    const int right = width - kMargin;
    int playerWidth = kPlayerWidth;
    // A later layout keeps the player width that the splitter has now, so resizing the window does
    // not undo the user's dragging. A right pane without width falls back to kPlayerWidth.
    if (m_bInitialized && GetSplitter().GetRightPane().Width() > 0)
        playerWidth = GetSplitter().GetRightPane().Width();
    InitPanes(kMargin, top, right, bottom, playerWidth);
}

void CConvertStep1::resizeEvent(QResizeEvent* event)
{
    CListPlayerPage::resizeEvent(event);
    // Qt can send a resize before OnInitDialog has finished, when PlaceControls may not yet have
    // all the controls it reads.
    if (m_bInitialized)
        PlaceControls();
}

bool CConvertStep1::OnSetActive()
{
    if (CPropertySheetEx2* wizard = GetWizard())
        wizard->SetNextText(tr("&Next >"));
    UpdateWizardButtons();
    const bool active = CListPlayerPage::OnSetActive();
    // the keys of the list (Insert first of all) work at once
    if (m_pList) {
        m_pList->setFocus(Qt::OtherFocusReason);
        // A list that has rows but no current one gets its first row as current, so the keys have
        // a place to start from.
        if (m_pList->GetCurrentRow() < 0 && m_pList->GetItemCount() > 0)
            m_pList->SetCurrentRow(0);
    }
    return active;
}

// Offers Next only while the list has a row. The active page is checked because rows can also be
// added from another step during a run: OnItemAdded ends up here through UpdateCountCaption, and
// would otherwise overwrite that step's buttons.
void CConvertStep1::UpdateWizardButtons()
{
    CPropertySheetEx2* wizard = GetWizard();
    if (!wizard || wizard->GetActivePage() != this)
        return;
    wizard->SetWizardButtons(m_pList && m_pList->GetItemCount() > 0 ? int(PSWIZB_NEXT) : 0);
}

bool CConvertStep1::OnKillActive()
{
    // The player stops before the base class is asked, so nothing goes on playing behind another
    // step.
    if (m_pPlayer)
        m_pPlayer->Stop();
    return CListPlayerPage::OnKillActive();
}

void CConvertStep1::OnIdleUpdateCmdUI(bool disableIfNoHandler)
{
    if (m_pFileBar)
        UpdateActions(m_pFileBar->actions(), disableIfNoHandler);
    if (m_pPlayerBar)
        UpdateActions(m_pPlayerBar->actions(), disableIfNoHandler);
    SendIdleUpdateCmdUI(this, true);
}

QAction* CConvertStep1::GetCommandAction(int id) const
{
    for (QToolBar* bar : {m_pFileBar, m_pPlayerBar}) {
        if (!bar)
            continue;
        for (QAction* action : bar->actions()) {
            if (GetCommandId(action) == id)
                return action;
        }
    }
    return nullptr;
}

// ---- adding files

void CConvertStep1::AddPaths(const QStringList& paths, bool includeSubfolders)
{
    // An existing folder is walked with the default filter, or with the video filter when there
    // are no settings. Everything else, also a path that does not exist, goes to AddPath, where no
    // filter applies: a file named outright is tried whatever its extension. The subfolder choice
    // matters for folders only.
    BeginAddition();
    const QString filter = m_pSettings ? m_pSettings->DefaultFilter : GetVideoFileFilter();
    for (const QString& path : paths) {
        if (!path.isEmpty() && QFileInfo(path).isDir())
            AddFolder(path, filter, includeSubfolders);
        else
            AddPath(path);
    }
    ReportRejectedPaths();
}

// This callback and the next two only take notes while an addition runs. ReportRejectedPaths turns
// the notes into a single box at the end, so a folder with many unusable files does not raise one
// box for each.
void CConvertStep1::OnPathRejected(const QString& path, InputRejection reason)
{
    m_rejectedPaths.append({path, reason});
}

void CConvertStep1::OnAlreadyListed(const QString&)
{
    ++m_nAlreadyListed;
}

void CConvertStep1::OnFilteredOut(const QString&)
{
    ++m_nFilteredOut;
}

// Has to run before the first path of an addition, or the report would also count what an earlier
// one left behind. The folder filter is emptied here and set again by AddFolder, for the report's
// text.
void CConvertStep1::BeginAddition()
{
    m_rejectedPaths.clear();
    m_nAlreadyListed = 0;
    m_nFilteredOut = 0;
    m_strFolderFilter.clear();
}

void CConvertStep1::ReportRejectedPaths()
{
    // No box appears when everything was added without a remark.
    if (m_rejectedPaths.isEmpty() && m_nAlreadyListed == 0 && m_nFilteredOut == 0)
        return;
    const auto reasonText = [](InputRejection reason) {
        switch (reason) {
        case InputRejection::NotFound:
            return tr("the file does not exist or is no regular file");
        case InputRejection::EngineUnavailable:
            return tr("the encoder engine is not available");
        case InputRejection::NoVideo:
            return tr("no video stream");
        case InputRejection::NotProbed:
            return tr("not a media file the engine can read");
        case InputRejection::UnreadablePlaylist:
            return tr("the playlist cannot be read");
        case InputRejection::UnreadableFolder:
            return tr("the folder cannot be read");
        case InputRejection::NotLocalFile:
            return tr("not a local file");
        }
        return QString();
    };
    // a long list is cut short: the box must still fit on the screen
    constexpr int kShownPaths = 15;
    QStringList lines;
    for (int index = 0; index < m_rejectedPaths.size() && index < kShownPaths; ++index) {
        const auto& [path, reason] = m_rejectedPaths[index];
        lines << tr("%1: %2").arg(QDir::toNativeSeparators(path), reasonText(reason));
    }
    // With 18 rejected paths, 15 are listed and the last line says "and 3 more".
    if (m_rejectedPaths.size() > kShownPaths)
        lines << tr("and %1 more").arg(m_rejectedPaths.size() - kShownPaths);

    // what was not added on purpose, in one line each
    QStringList notes;
    if (m_nFilteredOut > 0) {
        // the factory filter's long list of extensions says less than its name
        const QString filter =
            m_strFolderFilter == GetVideoFileFilter() ? tr("\"Video Files\"") : m_strFolderFilter;
        // tr() itself puts the number in for %n and picks the plural form; only then does arg()
        // fill %1 with the filter.
        notes << tr("%n file(s) did not match the filter %1.", nullptr, m_nFilteredOut).arg(filter);
    }
    if (m_nAlreadyListed > 0)
        notes << tr("%n file(s) were already in the list.", nullptr, m_nAlreadyListed);

    QString text;
    QString details;
    if (!m_rejectedPaths.isEmpty()) {
        text = tr("%n file(s) could not be added:", nullptr, int(m_rejectedPaths.size()));
        details = lines.join(QLatin1Char('\n'));
        if (!notes.isEmpty())
            details += QStringLiteral("\n\n") + notes.join(QLatin1Char('\n'));
    } else {
        text = notes.join(QLatin1Char('\n'));
    }
    const QMessageBox::Icon icon =
        m_rejectedPaths.isEmpty() ? QMessageBox::Information : QMessageBox::Warning;
    // The notes are cleared before the box opens, as its event loop can let another addition
    // start. The texts are complete by now and no longer need them.
    m_rejectedPaths.clear();
    m_nAlreadyListed = 0;
    m_nFilteredOut = 0;

    // Everything shown is captured by value, because the timer below may run this after the method
    // has returned.
    const auto show = [this, icon, text, details] {
        QMessageBox box(icon, QString::fromUtf8(kProductName), text, QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("rejectedPathsBox"));
        box.setInformativeText(details);
        box.exec();
    };
    // Files from the command line are added before the window first shows: the box
    // waits for it, or it would stand alone on the screen.
    if (QWidget* top = window(); top && !top->isVisible())
        QTimer::singleShot(0, this, show);
    else
        show();
}

// Returns how many rows the path brought, measured at the list because one path need not mean one
// row: 3 rows before and 5 after give 2, and a rejected path gives 0.
int CConvertStep1::AddPath(const QString& path)
{
    if (!m_pInputList)
        return 0;
    const int before = m_pList->GetItemCount();
    m_pInputList->AddPath(path);
    return m_pList->GetItemCount() - before;
}

// Returns the view row of the new file, or -1 when no row was added. The input list calls
// OnItemAdded before its AddFile returns, and that call overwrites the -1 set here.
int CConvertStep1::AddFile(const QString& path)
{
    if (!m_pInputList)
        return -1;
    m_nLastAddedRow = -1;
    m_pInputList->AddFile(path);
    return m_nLastAddedRow;
}

int CConvertStep1::AddPlaylist(const QString& path)
{
    return m_pInputList ? m_pInputList->AddPlaylist(path) : 0;
}

// The filter is kept so that ReportRejectedPaths can name it when files did not match.
int CConvertStep1::AddFolder(const QString& folder, const QString& filterText,
                             bool includeSubfolders)
{
    m_strFolderFilter = filterText;
    return m_pInputList ? m_pInputList->AddFolder(folder, filterText, includeSubfolders) : 0;
}

// Each saved file is added anew through AddFile, so its media data come from the file as it is
// now, and then gets its saved settings back. A file that yields no row is skipped. When
// ApplySavedSettings returns false the row stays, and its audio path is reported as not found.
// Rows that come back as done are made known to the session, so it can tell them from rows still
// to convert.
void CConvertStep1::RestoreRows(const std::vector<CConvertItem>& rows)
{
    if (!m_pInputList)
        return;
    BeginAddition();
    for (const CConvertItem& saved : rows) {
        const int row = AddFile(saved.inputPath);
        CConvertItem* item = GetRowItem(row);
        if (!item)
            continue;
        if (!ApplySavedSettings(*item, saved, m_pEncoder ? *m_pEncoder : m_noEncoder))
            m_rejectedPaths.append({saved.audioPath, InputRejection::NotFound});
        if (item->state == ITEMSTATE_DONE)
            m_session.MarkRestoredDone(item);
        UpdateRow(row);
    }
    ReportRejectedPaths();
}

// Called by the input list while an addition is still running. The item is always the model's last
// row, but a sorted view may show it anywhere, for example model row 4 as view row 0, so the row
// is converted before it is used. That view row is also what AddFile hands back through
// m_nLastAddedRow.
void CConvertStep1::OnItemAdded(int, CConvertItem& item)
{
    m_pModel->AppendItem(&item);
    const int row = m_pProxy->GetViewRow(m_pModel->rowCount() - 1);
    m_pList->EnsureVisible(row);
    // files joining a run are added from another step, which keeps the focus
    if (!m_session.IsRunning())
        m_pList->setFocus();
    // a list without a selection selects its first new row: the player shows that file,
    // and the row with the focus frame is the one the keys act on (Home or Space would
    // otherwise find no file to play)
    if (m_pList->GetFirstSelected() < 0) {
        m_pList->SetCurrentRow(row);
        m_pList->SelectItem(row, true, true);
    }
    // rows appear one by one while a long addition blocks the window
    m_pList->viewport()->repaint();
    UpdateCountCaption();
    m_nLastAddedRow = row;
}

// To be called after an item was edited in place: the model holds only a pointer and cannot notice
// the change by itself. A row without an item, such as the -1 of a failed FindRow, is ignored.
void CConvertStep1::UpdateRow(int row)
{
    if (!GetRowItem(row))
        return;
    m_pModel->ItemChanged(m_pProxy->GetModelRow(row));
    if (m_pPlayer)
        m_pPlayer->RefreshDisplay(PLAY_INPUT);
}

// Has to follow every change in the number of rows, as it updates both the count in the column
// header and the Next button.
void CConvertStep1::UpdateCountCaption()
{
    if (m_pProxy)
        m_pProxy->SetHeaderText(COLUMN_FILE, tr("File (%1)").arg(m_pList->GetItemCount()));
    UpdateWizardButtons();
}

CConvertItem* CConvertStep1::GetRowItem(int row) const
{
    return m_pProxy ? m_pProxy->GetItem(row) : nullptr;
}

// The reverse of GetRowItem: from an item to its view row. Callers have to expect -1, which is
// also the answer while there is no proxy.
int CConvertStep1::FindRow(const CConvertItem* item) const
{
    return m_pProxy ? m_pProxy->GetViewRow(m_pModel->FindRow(item)) : -1;
}

// The items come in the order shown, so sorting the list also changes the order the session
// receives. The pointers hold only until their row is deleted.
QList<CConvertItem*> CConvertStep1::GetInputItems() const
{
    QList<CConvertItem*> items;
    const int count = m_pList ? m_pList->GetItemCount() : 0;
    for (int row = 0; row < count; ++row)
        items.append(GetRowItem(row));
    return items;
}

// ---- commands

void CConvertStep1::OnAddFiles()
{
    QFileDialog dialog(this, tr("Add Files"));
    dialog.setObjectName(QStringLiteral("addFilesDialog"));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    const QStringList filters = NameFilters(CWizardApp::GetFileFilter());
    dialog.setNameFilters(filters);
    // the stored index counts from 1; 0 is the first filter as well
    const int stored = m_pSettings ? m_pSettings->FilterIndex : 0;
    // With three filters, a stored 0 or 1 picks the first, 3 the last, and a stale 9 is held at 3,
    // again the last. The bounds are applied before 1 is taken off, so the index stays within the
    // list.
    dialog.selectNameFilter(filters.value(std::clamp(stored, 1, int(filters.size())) - 1));
    // the folder of the last files added, in this run or an earlier one
    dialog.setDirectory(dialog_folders::Get(dialog_folders::kAddFiles));
    if (dialog.exec() != QDialog::Accepted)
        return;
    dialog_folders::Remember(dialog_folders::kAddFiles, dialog.directory().absolutePath());
    const QStringList paths = dialog.selectedFiles();
    RepaintAfterDialog();
    BeginAddition();
    for (const QString& path : paths)
        AddPath(path);
    ReportRejectedPaths();
    // Stored counting from 1. A filter that is not found gives -1 + 1 = 0, which the next call
    // reads as the first one.
    if (m_pSettings)
        m_pSettings->FilterIndex = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
}

void CConvertStep1::OnAddFolder()
{
    QStringList choices;
    if (m_pSettings) {
        for (const QString& entry : m_pSettings->RecentFilters.GetEntries()) {
            // The recent filters end at the first empty entry. When there are none, the program's
            // fixed folder filters are offered instead.
            if (entry.isEmpty())
                break;
            choices << entry;
        }
    }
    const QString filterList =
        choices.isEmpty() ? CWizardApp::GetFolderFilters() : choices.join(QLatin1Char('|'));

    CFolderDialog dialog(this);
    dialog.m_strCaption = tr("Add Folder");
    dialog.m_strPrompt = tr("Select a folder to convert");
    dialog.m_strStartFolder = m_pSettings ? m_pSettings->RecentFolder : QString();
    dialog.m_strFilterList = filterList;
    dialog.m_bSubfolders = m_pSettings && m_pSettings->IncludeSubfolders;
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString filter = dialog.m_strFilter;
    RepaintAfterDialog();
    BeginAddition();
    AddFolder(dialog.m_strFolder, filter, dialog.m_bSubfolders);
    ReportRejectedPaths();
    if (m_pSettings) {
        // OK without a selected folder adds nothing and keeps the folder remembered before
        if (!dialog.m_strFolder.isEmpty())
            m_pSettings->RecentFolder = dialog.m_strFolder;
        m_pSettings->IncludeSubfolders = dialog.m_bSubfolders;
        if (!filter.isEmpty())
            m_pSettings->RecentFilters.Add(filter);
    }
}

// The order matters. The player lets go of the item first, then the row leaves the model, then the
// session forgets it, and only then does the input list remove it, so nothing still points at the
// item by that time. The callers set m_bDeletingRows and refresh the count and the player
// afterwards.
void CConvertStep1::DeleteRow(int row)
{
    CConvertItem* item = GetRowItem(row);
    if (m_pPlayer && item && m_pPlayer->GetItem() == item)
        m_pPlayer->SetItem(nullptr);
    m_pModel->RemoveRow(m_pProxy->GetModelRow(row));
    m_session.ForgetItem(item);
    if (item && m_pInputList)
        m_pInputList->Remove(item);
}

void CConvertStep1::OnDelete()
{
    const int firstRow = m_pList->GetFirstSelected();
    m_bDeletingRows = true;
    // The first selected row is asked for again after each removal, because the rows below move
    // up. With rows 1 and 3 of five selected, row 1 goes, the old row 3 is now row 2 and goes
    // next.
    for (int row = m_pList->GetFirstSelected(); row >= 0; row = m_pList->GetFirstSelected())
        DeleteRow(row);
    m_bDeletingRows = false;
    // the row that took the first removed one's place is selected, so Delete goes on
    const int count = m_pList->GetItemCount();
    if (firstRow >= 0 && count > 0) {
        // Three rows left after rows 3 and 4 of five were deleted give min(3, 2) = 2, the new last
        // row. After deleting row 1 of five, min(1, 3) = 1 selects the row that moved up.
        const int next = std::min(firstRow, count - 1);
        m_bDeletingRows = true; // one selection update, below
        m_pList->SelectItem(next, true, true);
        m_pList->SetCurrentRow(next);
        m_bDeletingRows = false;
    }
    UpdateCountCaption();
    OnSelectionChanged();
}

void CConvertStep1::OnClear()
{
    m_bDeletingRows = true;
    // Removing from the end leaves the numbers of the remaining rows as they are. The final
    // OnSelectionChanged then leaves the player without an item.
    while (m_pList->GetItemCount() > 0)
        DeleteRow(m_pList->GetItemCount() - 1);
    m_bDeletingRows = false;
    UpdateCountCaption();
    OnSelectionChanged();
}

void CConvertStep1::OnSettings()
{
    const int row = m_pList->GetFirstSelected();
    CConvertItem* item = GetRowItem(row);
    if (!item)
        return;
    CInputSheet sheet(
        row, [this](int sheetRow) { return GetRowItem(sheetRow); }, m_pEncoder, QString(), this, 0);
    const QList<int> rows = m_pList->GetSelectedRows();
    // With several rows selected the sheet edits what they share, and ApplyToRows carries the
    // changes out. With one row, the sheet holds an item of its own that is copied back below.
    if (rows.size() > 1)
        sheet.SetRows(rows);
    if (sheet.DoModal() != IDOK)
        return;
    if (sheet.IsMulti()) {
        ApplyToRows(rows, sheet.GetChanges());
        return;
    }
    // OK without a real change leaves the item alone, so a file converted already keeps that mark.
    // After a change ForgetConverted drops it, since the output no longer fits the settings.
    if (!sheet.GetItem().IsEqual(*item)) {
        item->CopyFrom(sheet.GetItem());
        m_session.ForgetConverted(item);
        UpdateRow(row);
    }
}

// The changes are made in the items themselves, so a copy of each is taken first and compared
// afterwards: only items that really differ lose their converted mark and are redrawn. Their rows
// are looked up anew with FindRow, because updating one row may re-sort the list and make the
// given numbers stale. Files too short for the chosen part are named in one box at the end.
void CConvertStep1::ApplyToRows(const QList<int>& rows, const CSharedSettings& changes)
{
    std::vector<CConvertItem*> items;
    std::vector<CConvertItem> before;
    for (const int row : rows) {
        if (CConvertItem* item = GetRowItem(row)) {
            items.push_back(item);
            before.push_back(*item);
        }
    }
    const QStringList tooShort = changes.Apply(items);
    for (size_t index = 0; index < items.size(); ++index) {
        if (!items[index]->IsEqual(before[index])) {
            m_session.ForgetConverted(items[index]);
            UpdateRow(FindRow(items[index]));
        }
    }
    if (!tooShort.isEmpty()) {
        QMessageBox::information(
            this, QString::fromUtf8(kProductName),
            tr("The selected part does not fit into these files, which keep their own:\n%1")
                .arg(tooShort.join(QStringLiteral("\n"))));
    }
}

void CConvertStep1::OnCrop()
{
    const int row = m_pList->GetFirstSelected();
    CConvertItem* item = GetRowItem(row);
    if (!item || !item->inputInfo.GetFirstVideoStream())
        return;
    const CROPRECT& crop = item->cropRect;
    CCropDlg dialog(m_pEncoder, item->inputPath, crop.left, crop.top, crop.right, crop.bottom,
                    this);
    if (dialog.DoModal() != IDOK)
        return;
    // The flag is taken off first and set again only when a margin remains. Confirming the dialog
    // without margins thus switches cropping off, and the old cropRect stays behind without its
    // flag.
    item->flags &= ~ITEM_CROP;
    if (dialog.GetMargins().HasMargin()) {
        item->cropRect = dialog.GetMargins();
        item->flags |= ITEM_CROP;
    }
    m_session.ForgetConverted(item);
    UpdateRow(row);
}

// Serves additions asked for by the session and returns just the new items. It counts model rows,
// not view rows: with 3 before and 5 after, model rows 3 and 4 are new, however the view is
// sorted. A cancelled dialog gives an empty list.
QList<CConvertItem*> CConvertStep1::AddForSession(CWizardSession::Addition how,
                                                  const QStringList& paths)
{
    // new rows go to the model's end
    const int before = m_pModel->rowCount();
    switch (how) {
    case CWizardSession::Addition::FilesDialog:
        OnAddFiles();
        break;
    case CWizardSession::Addition::FolderDialog:
        OnAddFolder();
        break;
    case CWizardSession::Addition::Paths:
        AddPaths(paths, false);
        break;
    }
    QList<CConvertItem*> added;
    for (int row = before; row < m_pModel->rowCount(); ++row)
        added.append(m_pModel->GetItem(row));
    return added;
}

// Makes a sorted view's order the model's own, so that moving rows by hand starts from what the
// user sees. The order is collected before sort(-1), which returns the view to the model's order.
// With A, B, C shown as C, A, B the list is 2, 0, 1. An unsorted list is left as it is.
void CConvertStep1::KeepShownOrder()
{
    if (m_pProxy->sortColumn() < 0)
        return;
    QList<int> order;
    for (int row = 0; row < m_pProxy->rowCount(); ++row)
        order.append(m_pProxy->GetModelRow(row));
    m_pModel->Reorder(order);
    m_pProxy->sort(-1);
    m_pList->ClearSortMark();
}

// In a list of five, moving up is refused for rows 0 and 1, which fill the top, but allowed for 0
// and 2, as row 2 can still close up. Moving down compares with 5 - 2 = 3, so rows 3 and 4 are
// stuck. The test relies on GetSelectedRows giving ascending numbers.
bool CConvertStep1::CanMoveSelectedRows(int delta) const
{
    if (!m_pList)
        return false;
    const QList<int> rows = m_pList->GetSelectedRows();
    if (rows.isEmpty() || delta == 0)
        return false;
    // stuck only when the selection fills that end of the list
    const int count = m_pList->GetItemCount();
    const int edge = delta < 0 ? 0 : count - int(rows.size());
    for (int index = 0; index < rows.size(); ++index) {
        if (rows[index] != edge + index)
            return true;
    }
    return false;
}

void CConvertStep1::MoveSelectedRows(int delta)
{
    if (!CanMoveSelectedRows(delta))
        return;
    KeepShownOrder();
    // unsorted, the view's rows are the model's
    const QList<int> places = m_pModel->MoveRows(m_pList->GetSelectedRows(), delta);
    // Scrolls to the end of the selection that leads the movement: its first row going up, its
    // last going down.
    if (!places.isEmpty())
        m_pList->EnsureVisible(delta < 0 ? places.first() : places.last());
}

// The target is the place to insert before, counted before the move, so the row count itself means
// the end of the list. The selected rows can be read before KeepShownOrder, since that leaves
// every row where it is shown.
void CConvertStep1::MoveSelectedRowsTo(int viewRow)
{
    const QList<int> rows = m_pList ? m_pList->GetSelectedRows() : QList<int>();
    if (rows.isEmpty())
        return;
    KeepShownOrder();
    const QList<int> places = m_pModel->MoveRowsTo(rows, viewRow);
    if (!places.isEmpty())
        m_pList->EnsureVisible(places.first());
}

// User input stays queued during this call, so a click or key cannot start a second command
// between the closed dialog and the addition.
void CConvertStep1::RepaintAfterDialog()
{
    // the files are probed on this thread, which paints nothing until they all are: the
    // window is painted now, or the closed dialog's picture stays over the player
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (QWidget* top = window())
        top->repaint();
}

// ---- selection, player and sorting

void CConvertStep1::OnSelectionChanged()
{
    // The player follows the first selected row and gets null when nothing is selected. While rows
    // are being deleted this is skipped, or the player would load each row that is selected for a
    // moment; the deleting methods call it once at the end.
    if (m_bDeletingRows || !m_pPlayer)
        return;
    CConvertItem* item = GetRowItem(m_pList->GetFirstSelected());
    m_pPlayer->SetItem(item);
}

void CConvertStep1::OnRowDoubleClicked(int row)
{
    CConvertItem* item = GetRowItem(row);
    if (!m_pPlayer || !item)
        return;
    // Set explicitly, because with several rows selected the player may hold the first of them and
    // not the one clicked.
    m_pPlayer->SetItem(item);
    m_pPlayer->ExecuteCommand(ID_PLAYER_PREVIEW);
}

// Only the row whose item is in the player can have a mark: 1 while it plays, 2 while it is
// paused, 0 for none. The view asks through the callback set in OnInitDialog, so a change of state
// shows once RedrawPlayerRow has the row painted again.
int CConvertStep1::GetRowStateImage(int row) const
{
    if (!m_pPlayer)
        return 0;
    const CConvertItem* item = GetRowItem(row);
    if (!item || item != m_pPlayer->GetItem())
        return 0;
    if (m_pPlayer->IsPlaying())
        return 1;
    if (m_pPlayer->IsPaused())
        return 2;
    return 0;
}

void CConvertStep1::RedrawPlayerRow()
{
    // An item that is not in the list, or no player, gives -1 and nothing is redrawn.
    const int row = m_pPlayer ? FindRow(m_pPlayer->GetItem()) : -1;
    if (row >= 0)
        m_pList->RedrawItems(row, row);
}

void CConvertStep1::OnPlayStarted()
{
    RedrawPlayerRow();
}

void CConvertStep1::OnPlayPaused()
{
    RedrawPlayerRow();
}

void CConvertStep1::OnPlayStopped()
{
    RedrawPlayerRow();
}

int CConvertStep1::CompareRows(const CConvertItem* item1, const CConvertItem* item2,
                               const SORTPARAM& sort)
{
    // A missing item counts as equal to anything, so it does not decide the order.
    if (!item1 || !item2)
        return 0;
    return CListPlayerPage::CompareRows(item1->inputPath, item1->inputInfo.record.duration,
                                        item2->inputPath, item2->inputInfo.record.duration, sort);
}

// ---- context menu and drops

void CConvertStep1::OpenContextMenu(bool fromKeyboard, const QPoint& globalPoint)
{
    std::unique_ptr<QMenu> menu(CMenuResource::LoadPopup(QStringLiteral("_Step1_"), this));
    if (!menu)
        return;
    for (QAction* action : menu->actions()) {
        // The entry marked as default is the command that a double click on a row runs.
        if (GetCommandId(action) == ID_PLAYER_PREVIEW)
            menu->setDefaultAction(action);
    }
    // A request from the keyboard has no useful pointer position, so the menu opens near the
    // page's top left corner. The menu is freed on return and must not be needed after this call.
    TrackPopupMenu(*menu, fromKeyboard ? mapToGlobal(QPoint(5, 5)) : globalPoint);
}

// Takes over the list's context menu and the drop of its own rows. Returning true keeps both from
// the view, whose own drop handling would otherwise run as well; all other events go on to the
// base class.
bool CConvertStep1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ContextMenu && m_pList &&
        (watched == m_pList || watched == m_pList->viewport())) {
        auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        OpenContextMenu(menuEvent->reason() == QContextMenuEvent::Keyboard, menuEvent->globalPos());
        return true;
    }
    if (event->type() == QEvent::Drop && m_pList && watched == m_pList->viewport()) {
        auto* drop = static_cast<QDropEvent*>(event);
        if (drop->source() == m_pList) {
            // the rows go before the row under the pointer, or after it in its lower half
            const QPoint point = drop->position().toPoint();
            const QModelIndex index = m_pList->indexAt(point);
            int target = m_pList->GetItemCount();
            // For a row that covers y 40 to 59 the centre is 49: a drop at 45 inserts before it,
            // one at 55 after it. A drop below the last row keeps the row count as target, which
            // is the end.
            if (index.isValid())
                target =
                    index.row() + (point.y() > m_pList->visualRect(index).center().y() ? 1 : 0);
            // A drop on a selected row moves nothing, as the selection would land on itself.
            if (!index.isValid() || !m_pList->IsSelected(index.row()))
                MoveSelectedRowsTo(target);
            // moved here: the model removes no rows after a move (it has no removeRows)
            drop->setDropAction(Qt::MoveAction);
            drop->accept();
            m_pList->viewport()->update();
            return true;
        }
    }
    return CListPlayerPage::eventFilter(watched, event);
}

void CConvertStep1::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag without local files is not accepted, so the pointer already shows that a drop would
    // do nothing.
    if (!LocalPaths(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CConvertStep1::dragMoveEvent(QDragMoveEvent* event)
{
    if (!LocalPaths(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CConvertStep1::dropEvent(QDropEvent* event)
{
    // The paths are copied out now, because the event and its data are gone when the timer runs.
    // As the timer is bound to this page, it does not fire once the page has been destroyed.
    const QStringList paths = LocalPaths(event->mimeData());
    if (paths.isEmpty())
        return;
    // Ctrl held at the drop walks dropped folders into their subfolders
    const bool includeSubfolders = event->modifiers().testFlag(Qt::ControlModifier);
    event->acceptProposedAction();
    if (QWidget* top = window()) {
        top->raise();
        top->activateWindow();
    }
    // the drop is finished first: probing the files can take a while and the dragging
    // program must not wait for it
    QTimer::singleShot(0, this,
                       [this, paths, includeSubfolders] { AddPaths(paths, includeSubfolders); });
}
