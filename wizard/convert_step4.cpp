/*
 * Presents the outcome of a conversion run as a sortable list next to a player pane and carries
 * out file commands on the selected rows. OnCreate builds the model, proxy, list and player,
 * OnInitDialog then configures and connects them, and OnSetActive refills the rows through Fill.
 * The page owns the items in m_rows, while the model and the player refer to those same objects by
 * pointer, so both must let go before the items are freed. Page methods take view rows, which
 * GetRowItem resolves through the proxy; calls on the model need GetModelRow first.
 */
#include "wizard/convert_step4.h"

#include "catalog/value_text.h"

#include <memory>

#include <QAbstractItemDelegate>
#include <QAction>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QShortcut>
#include <QToolBar>

#include "controls/item_list_view.h"
#include "controls/system_image_list.h"
#include "core/convert_item.h"
#include "core/dialog_folders.h"
#include "core/encoder_engine.h"
#include "core/file_system.h"
#include "core/output_rename.h"
#include "core/playlist.h"
#include "core/shared_functions.h"
#include "core/wizard_item_model.h"
#include "core/wizard_session.h"
#include "frame/accelerator_table.h"
#include "frame/cmd_ui.h"
#include "frame/command_ids.h"
#include "frame/command_table.h"
#include "frame/idle_updater.h"
#include "frame/menu_resource.h"
#include "frame/property_sheet_ex2.h"
#include "frame/ui_resources.h"
#include "item_ui/output_sheet.h"
#include "player/player_wnd.h"
#include "resources/resource_images.h"
#include "wizard/file_transfer.h"
#include "wizard/folder_browser.h"
#include "wizard/product_info.h"
#include "wizard/result_text.h"

namespace {

// After the list page's own columns: "OK" or why the row has no output.
constexpr int kResultColumn = CListPlayerPage::COLUMN_FOLDER + 1;
constexpr int kResultColumnWidth = 220;

// State images of the list (1-based, bitmap 404).
constexpr int STATEIMAGE_PLAYING = 1;
constexpr int STATEIMAGE_PAUSED = 2;
constexpr int STATEIMAGE_DONE = 3;
constexpr int STATEIMAGE_ERROR = 4;

// The order here is the order of the buttons on the bar, since OnCreate adds them in one pass over
// this array.
const int kToolBarButtons[] = {
    ID_OUTPUT_RENAME,        ID_OUTPUT_DELETE,  ID_ITEM_SETTINGS,
    ID_OUTPUT_SAVE_PLAYLIST, ID_OUTPUT_COPY_TO, ID_OUTPUT_MOVE_TO,
};

// Gives both bars of the page the same look: fixed in place, small icons, and no background or
// border of their own, so the page shows through.
QToolBar* MakeToolBar(QWidget* parent)
{
    auto* bar = new QToolBar(parent);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(16, 16));
    bar->setStyleSheet(QStringLiteral("QToolBar { background: transparent; border: none; }"));
    return bar;
}

} // namespace

// The model is created here and not in OnCreate, because the destructor clears it without a null
// check and must work even for a page whose window was never set up. List, proxy and player stay
// null until OnCreate.
CConvertStep4::CConvertStep4(CWizardSession& session, CAppSettings* settings,
                             CEncoderEngine* encoder, CPlayerEngine* player)
    : CListPlayerPage(tr("Converted"), tr("You may rename output files")), m_session(session),
      m_pSettings(settings), m_pEncoder(encoder), m_pPlayerEngine(player)
{
    setObjectName(QStringLiteral("convertStep4"));
    m_pModel = new CWizardItemModel(this);
}

CConvertStep4::~CConvertStep4()
{
    // the player goes first: its playback thread reports to this page
    delete m_pPlayer;
    m_pPlayer = nullptr;
    // the rows show m_rows, which goes before the model does
    m_pModel->Clear();
}

// Takes a view row, so the result follows the current sort order. The null check covers calls made
// before OnCreate has built the proxy. The pointer belongs to m_rows and is valid until the next
// Fill.
CConvertItem* CConvertStep4::GetRowItem(int row) const
{
    return m_pProxy ? m_pProxy->GetItem(row) : nullptr;
}

// Builds the child widgets and returns -1 if the player window can't be created; in that case no
// command is registered. The model is attached to the list here because OnInitDialog connects to
// the list's selection model, which has to be the one that belongs to this proxy.
int CConvertStep4::OnCreate()
{
    m_pToolBar = MakeToolBar(this);
    m_pToolBar->setObjectName(QStringLiteral("outputToolBar"));
    m_pToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_pToolBar->setFont(CUiResources::Get().GetNormalFont());
    for (const int id : kToolBarButtons) {
        const QString text = CCommandTable::GetText(id, CommandPlace::Output);
        QAction* action = CreateCommandAction(id, text, m_pToolBar);
        // the tooltip names the key; the button is reached by Tab
        if (const QKeySequence key = CCommandTable::GetKey(id); !key.isEmpty())
            action->setToolTip(
                QStringLiteral("%1 (%2)").arg(text, key.toString(QKeySequence::NativeText)));
        m_pToolBar->addAction(action);
        if (QWidget* button = m_pToolBar->widgetForAction(action))
            button->setFocusPolicy(Qt::TabFocus);
    }

    m_pPlayerBar = MakeToolBar(this);
    m_pPlayerBar->setObjectName(QStringLiteral("playerToolBar"));
    m_pPlayerBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    const QString showHideText = CCommandTable::GetText(ID_PLAYER_SHOW_HIDE);
    QAction* showHide = CreateCommandAction(ID_PLAYER_SHOW_HIDE, showHideText, this);
    showHide->setIcon(CCommandTable::GetIcon(ID_PLAYER_SHOW_HIDE));
    showHide->setToolTip(showHideText);
    showHide->setCheckable(true);
    m_pPlayerBar->addAction(showHide);

    m_stateImages = CImageList(QSize(16, 16));
    m_stateImages.Add(CResourceImages::ImageStrip(RES_BITMAP_STEP4_STATES, devicePixelRatioF()));
    m_headerImages = CImageList(QSize(9, 5));
    m_headerImages.Add(CResourceImages::ImageStrip(RES_BITMAP_SORT_ARROWS, devicePixelRatioF()));

    m_pList = new CItemListView(this);
    m_pList->setObjectName(QStringLiteral("outputList"));
    // The order of these columns is the order in the view. Status comes fourth, at index 3, and
    // has to match kResultColumn, which OnInitDialog uses for its header, width and alignment.
    m_pProxy = new CWizardItemProxy(
        *m_pModel,
        {CWizardItemModel::COLUMN_OUTPUT_FILE, CWizardItemModel::COLUMN_OUTPUT_LENGTH,
         CWizardItemModel::COLUMN_OUTPUT_FOLDER, CWizardItemModel::COLUMN_STATUS},
        m_pList);
    m_pList->setModel(m_pProxy);

    m_pPlayer = new CPlayerWnd(m_pPlayerEngine, m_pSettings);
    m_pPlayer->setObjectName(QStringLiteral("outputPlayer"));
    if (!m_pPlayer->Create(CPlayerWnd::MODE_OUTPUT, this))
        return -1;
    // From here on the player reports start, pause and stop to this page, whose handlers use
    // m_pList, so the list has to exist before the observer is set.
    m_pPlayer->SetObserver(this);
    m_pPlayer->SetStillEngine(m_pEncoder);

    RegisterCommands();
    return 0;
}

// Pairs each command with the handler that enables it, so toolbar, menu and keys share one
// condition. The file commands need just a selection; whether a selected row really has a file is
// tested when the command runs, so an enabled command may still find nothing to do.
void CConvertStep4::RegisterCommands()
{
    const auto selected = [this](CCmdUI& cmdUI) { cmdUI.Enable(HasSelection()); };
    OnCommand(ID_OUTPUT_RENAME, [this] { OnRename(); });
    OnUpdateCommandUI(ID_OUTPUT_RENAME, selected);
    // Shift is read from the keyboard at the moment the command runs, so one command id serves
    // both the trash and the permanent delete.
    OnCommand(ID_OUTPUT_DELETE,
              [this] { OnDelete(QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier); });
    OnUpdateCommandUI(ID_OUTPUT_DELETE, selected);
    OnCommand(ID_ITEM_SETTINGS, [this] { OnProperties(); });
    OnUpdateCommandUI(ID_ITEM_SETTINGS, selected);
    OnCommand(ID_OUTPUT_COPY_TO, [this] { OnCopyTo(); });
    OnUpdateCommandUI(ID_OUTPUT_COPY_TO, selected);
    OnCommand(ID_OUTPUT_MOVE_TO, [this] { OnMoveTo(); });
    OnUpdateCommandUI(ID_OUTPUT_MOVE_TO, selected);
    OnCommand(ID_OUTPUT_SAVE_PLAYLIST, [this] { OnSavePlaylist(); });
    OnUpdateCommandUI(ID_OUTPUT_SAVE_PLAYLIST,
                      [this](CCmdUI& cmdUI) { cmdUI.Enable(m_nDoneCount > 0); });
    OnCommand(ID_PLAYER_SHOW_HIDE, [this] { OnShowHidePlayer(); });
    OnUpdateCommandUI(ID_PLAYER_SHOW_HIDE, [this](CCmdUI& cmdUI) {
        cmdUI.Enable(true);
        cmdUI.SetCheck(m_bPlayerShown ? 1 : 0);
    });
    // the player's own commands, with the state the player gives them
    for (const int id : {ID_PLAYER_PLAY, ID_PLAYER_PLAY_INPUT}) {
        // m_bForwarding breaks a possible loop: should the player hand the command back to its
        // parent, this handler sees the flag and does nothing instead of sending it down again.
        OnCommand(id, [this, id] {
            if (m_pPlayer && !m_bForwarding) {
                m_bForwarding = true;
                m_pPlayer->ExecuteCommand(id);
                m_bForwarding = false;
            }
        });
        OnUpdateCommandUI(id, [this](CCmdUI& cmdUI) {
            if (!m_pPlayer || m_bForwarding) {
                cmdUI.Enable(false);
                return;
            }
            m_bForwarding = true;
            // A second CCmdUI with the same id asks the player for its state, so the player can't
            // touch the caller's object. Just the enabled flag is carried back; a check mark or
            // text set by the player is dropped.
            CCmdUI playerUI(cmdUI.m_nID, nullptr);
            playerUI.DoUpdate(*m_pPlayer, true);
            m_bForwarding = false;
            cmdUI.Enable(playerUI.m_bEnabled);
        });
    }
}

bool CConvertStep4::OnInitDialog()
{
    CAcceleratorTable::Install(CAcceleratorTable::kOutputTable, this, this);
    // Shift+Delete deletes without the trash, as in file managers
    auto* permanent = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Delete), this);
    // Limits the key to times when the focus is on this page or one of its children, so it doesn't
    // fire for the rest of the window.
    permanent->setContext(Qt::WidgetWithChildrenShortcut);
    connect(permanent, &QShortcut::activated, this, [this] {
        // A shortcut bypasses the action and its enabled state, so the update handler is asked
        // directly. Without a selection it answers disabled and the key does nothing.
        CCmdUI cmdUI(ID_OUTPUT_DELETE, nullptr);
        cmdUI.DoUpdate(*this, true);
        if (cmdUI.m_bEnabled)
            OnDelete(true);
    });

    m_pList->setRootIsDecorated(false);
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Clicks and keys on the list open no editor by themselves. The explicit edit() call in
    // OnRename works regardless of this setting.
    m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pList->SetSmallImageList(CUiResources::Get().GetImageList(CUiResources::ImageListSmall));
    // The list is handed the address of a member, as with the header images below, so both image
    // lists have to live as long as the list uses them.
    m_pList->SetStateImageList(&m_stateImages);
    m_pList->SetIconPathRole(CWizardItemModel::kPathRole);
    m_pList->SetHeaderImageList(&m_headerImages);
    m_pList->SetStateImageCallback([this](int row) { return GetRowStateImage(row); });
    CreateColumns(*m_pProxy);
    m_pProxy->SetHeaderText(kResultColumn, tr("Result"));
    m_pProxy->SetColumnAlignment(kResultColumn, Qt::AlignLeft);
    m_pList->setColumnWidth(kResultColumn, kResultColumnWidth);
    // a reason too long for the cell keeps its start (the whole text is the cell's tooltip)
    m_pList->SetColumnElideMode(kResultColumn, Qt::ElideRight);
    // Rows are compared by output path and output length, not by the input's values. The order
    // passed in is fixed to ascending, so reversing for a descending sort is not done in this
    // function.
    m_pProxy->SetCompareFunction(
        [](const CConvertItem& first, const CConvertItem& second, int column) {
            return CompareRows(first.outputPath, first.outputInfo.record.duration,
                               second.outputPath, second.outputInfo.record.duration,
                               {column, CItemListView::SORT_ASCENDING});
        });
    // the reason a row has no output as the row's tooltip, a converted row's tooltip is its
    // whole path, the Result cell's its whole text; rows without an output are grey
    m_pProxy->SetDataFunction([this](const CConvertItem& item, int row, int column, int role) {
        // A converted row shows its path on each column but Result, where the status text appears.
        // A row in another state shows the status text on each column. The row number goes
        // straight to the model, so it has to be a model row.
        if (role == Qt::ToolTipRole)
            return QVariant(item.state == ITEMSTATE_DONE &&
                                    column != CWizardItemModel::COLUMN_STATUS
                                ? QDir::toNativeSeparators(item.outputPath)
                                : m_pModel->GetStatusText(row));
        if (role == Qt::ForegroundRole && item.state < 0)
            return QVariant(QBrush(palette().color(QPalette::Dark)));
        return QVariant();
    });
    // a label edit renames the file; the cell shows the name the file has afterwards
    m_pModel->SetEditable(CWizardItemModel::COLUMN_OUTPUT_FILE,
                          [this](int row, int, const QString& text) {
                              // The model reports the edit with its own row number, while
                              // RenameRow expects a view row. In a sorted list the two differ, and
                              // without the conversion another file would be renamed.
                              return RenameRow(m_pProxy->GetViewRow(row), text);
                          });

    // The connection is tied to the selection model that exists now. Calling setModel on the list
    // later would create a new one and leave the player without selection changes.
    connect(m_pList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { OnSelectionChanged(); });
    connect(m_pList, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { OnDoubleClick(index.row()); });

    InitSplitter();
    return true;
}

void CConvertStep4::InitSplitter()
{
    // The taller bar decides where the panes begin, plus a gap of 2. With hints of 24 and 22 the
    // panes start at 26, and OnLayout takes the 2 off again to give both bars a height of 24.
    const int top = qMax(m_pToolBar->sizeHint().height(), m_pPlayerBar->sizeHint().height()) + 2;
    m_bSplitterReady = true;
    InitPanes(0, top, width(), height(), kPlayerWidth);
}

void CConvertStep4::resizeEvent(QResizeEvent* event)
{
    CListPlayerPage::resizeEvent(event);
    // Resizes can arrive before OnInitDialog, when the toolbars needed for the measurements may
    // not exist yet; the flag holds them off. During a splitter drag the panes are left alone so
    // the drag isn't overridden.
    if (m_bSplitterReady && !GetSplitter().IsDragging())
        InitSplitter();
}

void CConvertStep4::OnLayout()
{
    CListPlayerPage::OnLayout();
    // A layout can be requested before OnCreate has made the child widgets.
    if (!m_pList)
        return;
    const int top = GetSplitter().GetLeftPane().top;
    const QSize barSize = m_pPlayerBar->sizeHint();
    // The player bar keeps its natural width at the right edge and the file bar gets the rest less
    // a gap of 4. On a page 600 wide with a 30 wide player bar, that bar starts at 570 and the
    // file bar is 566 wide.
    m_pPlayerBar->setGeometry(width() - barSize.width(), 0, barSize.width(), top - 2);
    m_pToolBar->setGeometry(0, 0, width() - barSize.width() - 4, top - 2);
}

bool CConvertStep4::OnSetActive()
{
    if (CPropertySheetEx2* wizard = GetWizard()) {
        wizard->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
        wizard->SetNextText(tr("&Restart"));
    }
    Fill();
    return CListPlayerPage::OnSetActive();
}

// The page switches the sheet itself, to index 0, and returns -1 so that the sheet doesn't also
// advance. The player gives up its item first, so nothing goes on playing from a page that is no
// longer shown.
int CConvertStep4::OnWizardNext()
{
    if (m_pPlayer)
        m_pPlayer->SetItem(nullptr);
    if (CPropertySheet* wizard = GetSheet())
        wizard->SetActivePage(0);
    return -1;
}

// Works like OnWizardNext but jumps to the page at index 1 instead of stepping back by one.
int CConvertStep4::OnWizardBack()
{
    if (m_pPlayer)
        m_pPlayer->SetItem(nullptr);
    if (CPropertySheet* wizard = GetSheet())
        wizard->SetActivePage(1);
    return -1;
}

// Rebuilds the list from the session's results on each activation. The order matters: the player
// and the model drop their pointers before m_rows frees the items, otherwise both would be left
// pointing at deleted objects.
void CConvertStep4::Fill()
{
    if (m_pPlayer)
        m_pPlayer->SetItem(nullptr);
    // the page's own copies of the results: renaming and probing change them, not the session
    m_pModel->Clear();
    m_rows.clear();
    QList<CConvertItem*> items;
    for (const CConvertItem& result : m_session.GetResults()) {
        // Each item is allocated on its own, so its address stays the same while the vector grows
        // and the pointers collected in items remain valid.
        m_rows.push_back(std::make_unique<CConvertItem>(result));
        CConvertItem* item = m_rows.back().get();
        if (m_pEncoder)
            item->ProbeOutput(*m_pEncoder);
        items.append(item);
    }
    m_pModel->SetItems(items);
    // the reason a row has no output in its own column
    for (int row = 0; row < m_pModel->rowCount(); ++row)
        m_pModel->SetStatusText(row, GetResultText(*m_pModel->GetItem(row)));
    UpdateCountCaption();
}

// Recounts from the model instead of adjusting the old numbers, so it can be called after any
// change to the rows. With 5 rows, 3 done, 1 failed and 1 in another state, the header reads "File
// (3/5)" and the error count is 1. The done count also decides whether saving a playlist is
// enabled.
void CConvertStep4::UpdateCountCaption()
{
    // the rows left: deleted ones no longer count
    m_nDoneCount = 0;
    m_nErrorCount = 0;
    for (int row = 0; row < m_pModel->rowCount(); ++row) {
        const CConvertItem* item = m_pModel->GetItem(row);
        m_nDoneCount += item->state == ITEMSTATE_DONE ? 1 : 0;
        m_nErrorCount += item->state == ITEMSTATE_ERROR ? 1 : 0;
    }
    m_pProxy->SetHeaderText(COLUMN_FILE,
                            tr("File (%1/%2)").arg(m_nDoneCount).arg(m_pList->GetItemCount()));
}

// The list calls this for a row's mark. The player's item is recognised by its address, and
// playing or paused wins over done or error. A loaded item that is stopped falls through to its
// plain result mark, and 0 means no image.
int CConvertStep4::GetRowStateImage(int row) const
{
    const CConvertItem* item = GetRowItem(row);
    if (!item)
        return 0;
    if (m_pPlayer && m_pPlayer->GetItem() == item) {
        if (m_pPlayer->IsPlaying())
            return STATEIMAGE_PLAYING;
        if (m_pPlayer->IsPaused())
            return STATEIMAGE_PAUSED;
    }
    if (item->state == ITEMSTATE_DONE)
        return STATEIMAGE_DONE;
    if (item->state == ITEMSTATE_ERROR)
        return STATEIMAGE_ERROR;
    return 0;
}

bool CConvertStep4::HasSelection() const
{
    return m_pList && m_pList->GetSelectedCount() > 0;
}

// Looks at the disk each time, so a file that was removed or renamed outside the program drops
// out. The rows are view rows in the order GetSelectedRows gives them; OnDelete relies on that
// order being ascending.
QList<int> CConvertStep4::GetActionableRows() const
{
    QList<int> rows;
    for (const int row : m_pList->GetSelectedRows()) {
        const CConvertItem* item = GetRowItem(row);
        if (item && item->state == ITEMSTATE_DONE && QFileInfo(item->outputPath).isFile())
            rows << row;
    }
    return rows;
}

void CConvertStep4::OnSelectionChanged()
{
    if (!m_pPlayer)
        return;
    const int row = m_pList->GetFirstSelected();
    CConvertItem* item = row >= 0 ? GetRowItem(row) : nullptr;
    // Extending the selection often leaves its first row unchanged, for example when row 5 is
    // added to row 2. The player then keeps its item and isn't loaded again. An empty selection
    // gives it null.
    if (m_pPlayer->GetItem() != item)
        m_pPlayer->SetItem(item);
}

void CConvertStep4::OnDoubleClick(int row)
{
    CConvertItem* item = GetRowItem(row);
    if (!item || !m_pPlayer)
        return;
    if (m_pPlayer->GetItem() != item)
        m_pPlayer->SetItem(item);
    // The selection change has normally loaded the item already. The command goes straight to the
    // player, not through the page's own forwarding handler.
    m_pPlayer->ExecuteCommand(ID_PLAYER_PLAY);
}

void CConvertStep4::OnPlayStarted()
{
    // A repaint is enough, because the state image callback asks the player afresh for each row
    // drawn. The other two notices rely on the same thing.
    m_pList->viewport()->update();
}

void CConvertStep4::OnPlayPaused()
{
    m_pList->viewport()->update();
}

void CConvertStep4::OnPlayStopped()
{
    m_pList->viewport()->update();
}

void CConvertStep4::OnIdleUpdateCmdUI(bool disableIfNoHandler)
{
    UpdateActions(m_pToolBar->actions(), disableIfNoHandler);
    UpdateActions(m_pPlayerBar->actions(), disableIfNoHandler);
    if (m_pPlayer) {
        CIdleUpdateCmdUIEvent event(disableIfNoHandler);
        // sendEvent delivers at once, so the local event object is still alive while the player
        // handles it.
        QCoreApplication::sendEvent(m_pPlayer, &event);
    }
}

void CConvertStep4::contextMenuEvent(QContextMenuEvent* event)
{
    const QPoint inList = m_pList->mapFromGlobal(event->globalPos());
    const bool fromKeyboard = event->reason() == QContextMenuEvent::Keyboard;
    // A right click outside the list belongs to the base class. The same goes for the menu key
    // when the focus is neither on the list nor on one of its children, as tested next.
    if (!fromKeyboard && !m_pList->rect().contains(inList)) {
        CListPlayerPage::contextMenuEvent(event); // the wizard's menu
        return;
    }
    if (fromKeyboard && !m_pList->isAncestorOf(focusWidget()) && focusWidget() != m_pList) {
        CListPlayerPage::contextMenuEvent(event);
        return;
    }
    std::unique_ptr<QMenu> menu(CMenuResource::LoadPopup(QStringLiteral("_Step4_"), this));
    if (!menu)
        return;
    for (QAction* action : menu->actions()) {
        if (GetCommandId(action) == ID_PLAYER_PLAY) {
            QFont font = action->font();
            font.setBold(true); // the default item
            action->setFont(font);
            menu->setDefaultAction(action);
        }
    }
    // The keyboard menu opens near the page's top left corner, since there is no click position to
    // use.
    const QPoint point = fromKeyboard ? mapToGlobal(QPoint(5, 5)) : event->globalPos();
    TrackPopupMenu(*menu, point);
    event->accept();
}

// --- the file commands ------------------------------------------------------------------

void CConvertStep4::OnRename()
{
    // Opens the label editor and returns; the file is renamed later, when the edit is committed
    // and the model's callback reaches RenameRow.
    const int row = m_pList->GetCurrentRow();
    const CConvertItem* item = GetRowItem(row);
    if (!item || !QFileInfo(item->outputPath).isFile())
        return;
    // only a converted file may be renamed
    if (item->state != ITEMSTATE_DONE)
        return;
    const QModelIndex index = m_pProxy->index(row, COLUMN_FILE);
    m_pList->edit(index);
    // the name without its extension is what people change; the extension stays unless
    // they select it too
    if (auto* editor = qobject_cast<QLineEdit*>(m_pList->indexWidget(index))) {
        const QString name = editor->text();
        const qsizetype dot = name.lastIndexOf(u'.');
        // For "song.mp3" the last dot is at 4, so "song" is selected; "a.b.ogg" gives "a.b". A
        // name without a dot, or with its one dot at the start such as ".list", is selected whole.
        editor->setSelection(0, int(dot > 0 ? dot : name.size()));
    }
}

bool CConvertStep4::RenameRow(int row, const QString& text)
{
    // Unchanged counts as false here too, since the cell takes the new text only when the file
    // did.
    return RenameRowFile(row, text) == ERenameResult::Renamed;
}

// Does the rename for both the list label and the property sheet. A refusal is reported here, so
// callers must not show a second message. The item's path changes only after the file has its new
// name, and then the model is told to redraw the row.
ERenameResult CConvertStep4::RenameRowFile(int row, const QString& text)
{
    CConvertItem* item = GetRowItem(row);
    if (!item || item->state != ITEMSTATE_DONE)
        return ERenameResult::Unchanged;
    QString newPath;
    QString reason;
    const ERenameResult result = RenameInFolder(item->outputPath, text, newPath, reason);
    if (result == ERenameResult::Refused)
        QMessageBox::warning(this, QString::fromUtf8(kProductName), reason);
    if (result != ERenameResult::Renamed)
        return result;
    item->outputPath = newPath;
    m_pModel->ItemChanged(m_pProxy->GetModelRow(row));
    return result;
}

// Asks once for the whole selection, then deletes file by file. A row disappears only if its file
// was deleted; the failures are collected and shown together at the end, so one locked file
// doesn't stop the others.
void CConvertStep4::OnDelete(bool permanently)
{
    const QList<int> rows = GetActionableRows();
    if (rows.isEmpty())
        return;
    const QString what =
        rows.size() == 1
            ? QStringLiteral("'%1'").arg(GetFileNamePart(GetRowItem(rows[0])->outputPath))
            : tr("these %n file(s)", nullptr, int(rows.size()));
    const QString question = permanently
                                 ? tr("Are you sure you want to permanently delete %1?").arg(what)
                                 : tr("Are you sure you want to move %1 to the trash?").arg(what);
    if (QMessageBox::question(this, tr("Confirm File Delete"), question,
                              QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::Yes) != QMessageBox::Yes)
        return;
    QStringList failed;
    // from the bottom up, so the rows above keep their numbers
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        CConvertItem* item = GetRowItem(*it);
        // Checked for each row and not once before the loop, because removing a selected row
        // changes the selection, and OnSelectionChanged may then load another row that is about to
        // be deleted.
        if (m_pPlayer && m_pPlayer->GetItem() == item)
            m_pPlayer->SetItem(nullptr);
        const bool ok =
            permanently ? QFile::remove(item->outputPath) : QFile::moveToTrash(item->outputPath);
        if (ok)
            m_pModel->RemoveRow(m_pProxy->GetModelRow(*it));
        else
            failed << GetFileNamePart(item->outputPath);
    }
    UpdateCountCaption();
    if (!failed.isEmpty())
        QMessageBox::warning(this, QString::fromUtf8(kProductName),
                             tr("Cannot delete:\n%1").arg(failed.join(QLatin1Char('\n'))));
}

void CConvertStep4::OnCopyTo()
{
    const QString folder = CFolderBrowser::Browse(this, tr("Select Destination Folder"),
                                                  dialog_folders::Get(dialog_folders::kCopyMoveTo));
    dialog_folders::Remember(dialog_folders::kCopyMoveTo, folder);
    if (!folder.isEmpty())
        TransferTo(folder, false);
}

void CConvertStep4::OnMoveTo()
{
    const QString folder = CFolderBrowser::Browse(this, tr("Select Destination Folder"),
                                                  dialog_folders::Get(dialog_folders::kCopyMoveTo));
    dialog_folders::Remember(dialog_folders::kCopyMoveTo, folder);
    if (!folder.isEmpty())
        TransferTo(folder, true);
}

// The folder is created before the selection is examined, and a failure ends the command with
// nothing transferred. Copying leaves the rows as they are; moving updates their paths.
void CConvertStep4::TransferTo(const QString& folder, bool move)
{
    if (!CreateFolderPath(folder)) {
        QMessageBox::warning(this, QString::fromUtf8(kProductName),
                             tr("Cannot create the folder '%1'.").arg(folder));
        return;
    }
    const QList<int> rows = GetActionableRows();
    QStringList sources;
    for (const int row : rows) {
        CConvertItem* item = GetRowItem(row);
        // a moved file cannot stay open in the player
        if (move && m_pPlayer && m_pPlayer->GetItem() == item)
            m_pPlayer->SetItem(nullptr);
        // sources runs parallel to rows, one path per row, and the loop after the transfer depends
        // on matching positions.
        sources << item->outputPath;
    }
    CFileTransfer transfer(move ? CFileTransfer::MODE_MOVE : CFileTransfer::MODE_COPY, this);
    const QStringList transferred = transfer.Run(sources, folder);
    // a moved row stays, showing where its file is now
    if (move) {
        for (qsizetype index = 0; index < rows.size(); ++index) {
            // Files that didn't make it keep their old path. With rows 1 and 4 selected and only
            // the second source in the returned list, row 1 is skipped and row 4 gets the target
            // folder plus its old file name.
            if (!transferred.contains(sources[index]))
                continue;
            GetRowItem(rows[index])->outputPath = JoinPath(folder, GetFileNamePart(sources[index]));
            m_pModel->ItemChanged(m_pProxy->GetModelRow(rows[index]));
        }
    }
    if (!transfer.GetErrors().isEmpty())
        QMessageBox::warning(this, QString::fromUtf8(kProductName),
                             transfer.GetErrors().join(QLatin1Char('\n')));
}

void CConvertStep4::OnProperties()
{
    const int row = m_pList->GetFirstSelected();
    if (row < 0)
        return;
    // The sheet gets its items through a callback by view row, so it needs no access to the proxy.
    COutputSheet sheet(
        row, [this](int sheetRow) { return GetRowItem(sheetRow); }, this);
    // a name typed there renames the file as the list's own label does
    sheet.SetRenameFunction([this](int sheetRow, const QString& text) {
        // Unlike RenameRow, an unchanged name counts as success, so closing the sheet without
        // touching the name isn't taken for a failed rename.
        return RenameRowFile(sheetRow, text) != ERenameResult::Refused;
    });
    sheet.DoModal();
}

void CConvertStep4::OnSavePlaylist()
{
    const QString m3u = tr("M3U Playlist Files (*.m3u)");
    const QString pls = tr("PLS Playlist Files (*.pls)");
    QFileDialog dialog(this, tr("Save as Playlist"));
    dialog.setObjectName(QStringLiteral("playlistDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({m3u, pls});
    // where the last playlist went, else beside the converted files
    const CConvertItem* first = GetRowItem(0);
    dialog.setDirectory(
        dialog_folders::Get(dialog_folders::kSavePlaylist,
                            first ? QFileInfo(first->outputPath).absolutePath() : QString()));
    // the dialog adds the extension itself, so its question before replacing a file
    // covers the name that is really written
    dialog.setDefaultSuffix(QStringLiteral("m3u"));
    // Keeps the suffix in step with the chosen filter. Typing "mix" with the PLS filter active
    // yields "mix.pls", and that is the name checked for an existing file.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, pls](const QString& filter) {
        dialog.setDefaultSuffix(filter == pls ? QStringLiteral("pls") : QStringLiteral("m3u"));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    dialog_folders::Remember(dialog_folders::kSavePlaylist, dialog.directory().absolutePath());
    QString error;
    // An empty error means that no playlist could be made for the extension or that writing
    // failed; both get the general message.
    if (!SavePlaylist(dialog.selectedFiles().first(), dialog.selectedNameFilter() == pls, &error))
        QMessageBox::warning(this, QString::fromUtf8(kProductName),
                             !error.isEmpty()
                                 ? error
                                 : tr("The playlist could not be saved. Playlists are saved as "
                                      ".m3u or .pls files."));
}

bool CConvertStep4::SavePlaylist(QString path, bool plsFilter, QString* error)
{
    // An extension in the name wins over the filter: "mix" with the PLS filter becomes "mix.pls",
    // while "mix.m3u" stays an M3U list.
    if (QFileInfo(path).suffix().isEmpty())
        path += plsFilter ? QStringLiteral(".pls") : QStringLiteral(".m3u");
    std::unique_ptr<CPlaylist> playlist = CreatePlaylist(path);
    if (!playlist)
        return false;
    // Walks the view's rows, so the playlist follows the sort order on screen. The selection plays
    // no part.
    for (int row = 0; row < m_pList->GetItemCount(); ++row) {
        if (const CConvertItem* item = GetRowItem(row))
            playlist->Add(item->outputPath);
    }
    // every entry is one line of the file, so a name with a line break would break the list
    if (const int bad = playlist->FindUnwritableEntry(); bad >= 0) {
        // The check comes before Save, so a refused list leaves an existing file untouched.
        // simplified() turns the line break into a space, which keeps the quoted name on one line
        // in the message.
        if (error)
            *error = tr("The playlist was not saved: the file name \"%1\" contains a line "
                        "break, which a playlist cannot hold.")
                         .arg(GetFileNamePart(playlist->entries[bad]).simplified());
        return false;
    }
    return playlist->Save(path);
}
