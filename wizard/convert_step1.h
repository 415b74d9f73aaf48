#pragma once
// CConvertStep1: the wizard's first step, the input list. Files come from "Add Files",
// "Add Folder", playlists, drag and drop and the command line; each accepted file becomes
// one CConvertItem and one row (file name with its icon, length, folder). The rows sort by
// header clicks or are moved (Move Up/Down, Ctrl+Up/Down, dragging them in the list): the
// order shown is the order of conversion. The player pane on the right plays the selected
// row's item; the splitter between list and player moves, and the player can be hidden.
// The page owns the items: an item is deleted with its row. The wizard's session reads
// them through the page.
#include <memory>
#include <vector>

#include <QList>
#include <QPair>
#include <QStringList>

#include "controls/image_list.h"
#include "core/encoder_engine.h"
#include "core/input_list.h"
#include "core/wizard_item_model.h"
#include "core/wizard_session.h"
#include "player/player_observer.h"
#include "wizard/list_player_page.h"

class QToolBar;
class CAppSettings;
struct CSharedSettings;
class CConvertItem;
class CPlayerEngine;
class CPlayerWnd;
class CWizardSession;

class CConvertStep1 : public CListPlayerPage, public CPlayerObserver, private CInputListObserver
{
    Q_OBJECT
public:
    // session is the wizard's and outlives the page. Not owned, each may be null: a
    // missing encoder refuses every file, without a player engine nothing plays.
    CConvertStep1(CWizardSession& session, CAppSettings* settings, CEncoderEngine* encoder,
                  CPlayerEngine* player);
    ~CConvertStep1() override;

    // Folders are walked with the DefaultFilter setting (into subfolders only with
    // includeSubfolders); everything else goes to AddPath.
    void AddPaths(const QStringList& paths, bool includeSubfolders);
    // A ".m3u" or ".pls" file is read as a playlist; anything else is one file. The number
    // of rows added.
    int AddPath(const QString& path);
    // The new row, or -1 when the file is refused (no video stream, cannot be probed).
    int AddFile(const QString& path);
    int AddPlaylist(const QString& path);
    int AddFolder(const QString& folder, const QString& filterText, bool includeSubfolders);
    // Adds the rows of the saved list with their settings; a row an interrupted run converted
    // stays converted. Files that no longer exist are named in one message, as any addition's.
    void RestoreRows(const std::vector<CConvertItem>& rows);
    // Shows the row's item afresh (icon, name, folder) and refreshes the player's display.
    void UpdateRow(int row);
    void UpdateCountCaption();

    // The items in the rows' order, top to bottom.
    QList<CConvertItem*> GetInputItems() const;
    CConvertItem* GetRowItem(int row) const;
    // The row's state image: 1 while its item plays, 2 while paused, else 0.
    int GetRowStateImage(int row) const;
    // Moves the selected rows delta places up (negative) or down, or all of them before
    // the row shown at viewRow (the row count: to the end), as dragging them there does;
    // the selection goes with them. A sorted list keeps the order it shows, unsorted.
    void MoveSelectedRows(int delta);
    void MoveSelectedRowsTo(int viewRow);
    // The selected rows can go delta places (some are not at that end yet).
    bool CanMoveSelectedRows(int delta) const;

    QToolBar* GetFileToolBar() const { return m_pFileBar; }
    QToolBar* GetPlayerToolBar() const { return m_pPlayerBar; }
    // The toolbar button or key of a command, as the idle update sees it.
    QAction* GetCommandAction(int id) const;

    // Sort order of two items for a sort column and order (what the header clicks use).
    static int CompareRows(const CConvertItem* item1, const CConvertItem* item2,
                           const SORTPARAM& sort);

    // CPlayerObserver: the playing row's state image follows the playback.
    void OnPlayStarted() override;
    void OnPlayPaused() override;
    void OnPlayStopped() override;

protected:
    int OnCreate() override;
    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    void OnIdleUpdateCmdUI(bool disableIfNoHandler) override;

    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // CInputListObserver
    void OnItemAdded(int row, CConvertItem& item) override;
    void OnPathRejected(const QString& path, InputRejection reason) override;
    void OnAlreadyListed(const QString& path) override;
    void OnFilteredOut(const QString& path) override;
    // Forgets what the last addition refused; called as an addition begins.
    void BeginAddition();
    // Once after an addition the user started: one message listing every path that added
    // nothing, with its reason, and how many files were already listed or left out by the
    // folder filter. At start-up it waits for the window, to show over it.
    void ReportRejectedPaths();
    // Next needs at least one file.
    void UpdateWizardButtons();

    void RegisterCommands();
    void PlaceControls();

    void OnAddFiles();
    void OnAddFolder();
    // Paints the window where a dialog that just closed covered it, before a long addition.
    void RepaintAfterDialog();
    void OnDelete();
    void OnClear();
    void OnSettings();
    // The fields changed over several rows, into each of them; names the files the clip
    // does not fit.
    void ApplyToRows(const QList<int>& rows, const CSharedSettings& changes);
    void OnCrop();
    // The order the list shows becomes the model's own and the list is no longer sorted.
    void KeepShownOrder();
    // The first step's additions for the session (files joining a run): the items added.
    QList<CConvertItem*> AddForSession(CWizardSession::Addition how, const QStringList& paths);
    void OnSelectionChanged();
    void OnRowDoubleClicked(int row);
    // Deletes a row and its item; the player lets go of the item first.
    void DeleteRow(int row);
    void OpenContextMenu(bool fromKeyboard, const QPoint& globalPoint);
    void RedrawPlayerRow();
    int FindRow(const CConvertItem* item) const;

    CWizardSession& m_session;
    CAppSettings* m_pSettings;
    CEncoderEngine* m_pEncoder;
    CPlayerEngine* m_pPlayerEngine;
    CEncoderEngine m_noEncoder; // refuses every file when the program has no encoder
    std::unique_ptr<CInputList> m_pInputList;
    CWizardItemModel* m_pModel = nullptr; // the input items, one row each
    CWizardItemProxy* m_pProxy = nullptr; // the list's columns and sort order

    QToolBar* m_pFileBar = nullptr;
    QToolBar* m_pPlayerBar = nullptr;
    CImageList m_stateImages{QSize(16, 16)};
    CImageList m_headerImages{QSize(9, 5)};

    QList<QPair<QString, InputRejection>> m_rejectedPaths; // since the addition began
    int m_nAlreadyListed = 0;
    int m_nFilteredOut = 0;
    QString m_strFolderFilter; // the filter of the addition's folders
    int m_nLastAddedRow = -1;
    bool m_bDeletingRows = false;
    bool m_bInitialized = false;
};
