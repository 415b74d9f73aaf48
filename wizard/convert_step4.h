#pragma once
// CConvertStep4: the wizard's last step. It lists the outputs of the run just finished
// (the session's results: one row per input, in the input list's order), plays them in the player
// pane, renames, deletes, copies and moves them, shows their properties and saves them as a
// playlist. Back returns to the output settings, "Restart" to the input list.
#include <memory>
#include <vector>

#include <QList>

#include "controls/image_list.h"
#include "core/output_rename.h"
#include "player/player_observer.h"
#include "wizard/list_player_page.h"

class QShortcut;
class QToolBar;
class CAppSettings;
class CConvertItem;
class CEncoderEngine;
class CPlayerEngine;
class CPlayerWnd;
class CWizardItemModel;
class CWizardItemProxy;
class CWizardSession;

class CConvertStep4 : public CListPlayerPage, public CPlayerObserver
{
    Q_OBJECT
public:
    // session is the wizard's and outlives the page. Not owned, each may be null: without
    // an encoder the outputs are not probed, without a player engine nothing plays.
    CConvertStep4(CWizardSession& session, CAppSettings* settings, CEncoderEngine* encoder,
                  CPlayerEngine* player);
    ~CConvertStep4() override;

    // Lists the outputs of the session's last run anew.
    void Fill();
    int GetDoneCount() const { return m_nDoneCount; }
    int GetErrorCount() const { return m_nErrorCount; }

    // The commands, as the toolbar, menu and keys run them.
    void OnRename();
    // permanently: without the trash (Shift held down).
    void OnDelete(bool permanently);
    void OnCopyTo();
    void OnMoveTo();
    void OnProperties();
    void OnSavePlaylist();
    // Writes the rows' outputs as a playlist; the file's extension says which kind
    // (".m3u" or ".pls"), a name without one gets the filter's. False when nothing could
    // be written; then `error`, when given, says why if an output's name is the cause.
    bool SavePlaylist(QString path, bool plsFilter, QString* error = nullptr);
    // Copies or moves the selected outputs into folder (created when missing).
    void TransferTo(const QString& folder, bool move);
    // Ends a rename of row with the new label text (without an extension the file keeps
    // its own): true when the file took the name. A refusal says why in a message.
    bool RenameRow(int row, const QString& text);

    QToolBar* GetToolBar() const { return m_pToolBar; }
    QToolBar* GetPlayerToolBar() const { return m_pPlayerBar; }
    CConvertItem* GetRowItem(int row) const;
    // The row's state image: playing or paused for the player's item, else done or error.
    int GetRowStateImage(int row) const;

    int OnCreate() override;
    bool OnInitDialog() override;
    bool OnSetActive() override;
    int OnWizardNext() override;
    int OnWizardBack() override;

    // The player's notices: the row being played changes its mark.
    void OnPlayStarted() override;
    void OnPlayPaused() override;
    void OnPlayStopped() override;

protected:
    void OnLayout() override;
    void OnIdleUpdateCmdUI(bool disableIfNoHandler) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void RegisterCommands();
    void OnSelectionChanged();
    void OnDoubleClick(int row);
    void InitSplitter();
    // Counts the rows left by how they ended and shows the counts in the header.
    void UpdateCountCaption();
    ERenameResult RenameRowFile(int row, const QString& text);
    // Rows whose outputs the file commands may act on: selected, done, present.
    QList<int> GetActionableRows() const;
    bool HasSelection() const;

    CWizardSession& m_session;
    CAppSettings* m_pSettings;
    CEncoderEngine* m_pEncoder;
    CPlayerEngine* m_pPlayerEngine;

    std::vector<std::unique_ptr<CConvertItem>> m_rows; // what the model's rows show
    CWizardItemModel* m_pModel = nullptr;
    CWizardItemProxy* m_pProxy = nullptr; // the list's columns and sort order
    int m_nDoneCount = 0;
    int m_nErrorCount = 0;
    QToolBar* m_pToolBar = nullptr;
    QToolBar* m_pPlayerBar = nullptr;
    CImageList m_stateImages;
    CImageList m_headerImages;
    bool m_bSplitterReady = false;
    bool m_bForwarding = false; // a command is on its way to the player
};
