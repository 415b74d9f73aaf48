#pragma once
// CPlayerWnd: the embedded player of Steps 1 and 4. It plays one conversion item at a time
// (its input, its output, or a preview of the input with the item's crop and replacement
// audio), and in Step 1 sets the item's clip range from the position slider. Each
// playback runs on a thread of its own, because the engine's play call returns only when
// playback has ended; the engine's notifications reach the window as queued calls.
//
// The window is a child of the page that creates it; commands it does not handle (such as
// "Crop Video") go on to that page, and a double click asks the page for the item's
// settings. It also stands alone as a top-level window.
#include <QKeySequence>
#include <QColor>

#include "player/playback.h"
#include "frame/property_page.h"

class QAction;
class QEventLoop;
class QThread;
class QToolBar;
class CAppSettings;
class CConvertItem;
class CEncoderEngine;
class CPlayerObserver;
class CScreenSaverSwitch;
class CSeekSliderCtrl;
class CTimeDisplay;
class CVideoArea;
class CVolumeSliderCtrl;
struct NMSLIDERINFO;

// What the player plays of its item.
enum PlayType : int {
    PLAY_INPUT = 0,
    PLAY_OUTPUT = 1,
    PLAY_PREVIEW = 2,
};

class CPlayerWnd : public CPropertyPage, public CPlayback
{
    Q_OBJECT
public:
    enum Mode : int {
        MODE_INPUT = 0,  // Step 1: Preview, Play Input, the clip marks and Crop Video
        MODE_OUTPUT = 1, // Step 4: Play and Play Input
    };

    // engine and settings are not owned and may be null: without an engine nothing plays;
    // without settings the volume, mute and screen-saver defaults apply.
    CPlayerWnd(CPlayerEngine* engine, const CAppSettings* settings);
    ~CPlayerWnd() override;

    // Builds the window in the mode as a visible child of parent (null: a top-level
    // window). False when the window cannot be built.
    bool Create(int mode, QWidget* parent);

    void SetObserver(CPlayerObserver* observer) { m_pObserver = observer; }
    // The engine that grabs the still the video pane shows while nothing plays (the
    // input's first frame, Step 1); null (the default): the pane stays black.
    void SetStillEngine(CEncoderEngine* engine) { m_pStillEngine = engine; }
    // Whether a still is being grabbed (tests wait for the end).
    bool IsGrabbingStill() const { return m_pStillThread != nullptr; }
    CPlayerObserver* GetObserver() const { return m_pObserver; }

    // Stops, then shows the item (none: an empty display).
    void SetItem(CConvertItem* item);
    CConvertItem* GetItem() const { return m_pItem; }
    // Shows the item's length, clip marks and position for the play type.
    void RefreshDisplay(int playType);
    // Plays the current item's input, output or preview from the beginning.
    void PlayItem(int playType);
    // Stops the playback and waits for its thread, serving the window's events meanwhile,
    // so the notifications still arrive and the user interface keeps painting.
    int Stop() override;

    int GetMode() const { return m_nMode; }
    // The player's key for a command (Space plays and pauses, S stops, I and O set the clip
    // marks, M mutes); none for other commands. The keys work while the focus is anywhere
    // in the window's parent (the page around it), and the buttons' tooltips name them.
    static QKeySequence GetPlayerKey(int id);
    // Space: pauses a playback, resumes a paused one, else plays (the input in Step 1).
    void OnPlayPauseKey();
    int GetPlayType() const { return m_nPlayType; }
    // What a playback's failing result means for the person who asked to play path.
    static QString GetPlaybackErrorText(int result, const QString& path);
    bool HasPlaybackThread() const { return m_pPlaybackThread != nullptr; }

    CSeekSliderCtrl* GetPositionSlider() const { return m_pPositionSlider; }
    CVolumeSliderCtrl* GetVolumeSlider() const { return m_pVolumeSlider; }
    CTimeDisplay* GetTimeDisplay() const { return m_pTimeDisplay; }
    CVideoArea* GetVideoArea() const { return m_pVideoArea; }
    QToolBar* GetTransportToolBar() const { return m_pTransportBar; }
    QToolBar* GetMuteToolBar() const { return m_pMuteBar; }
    // The toolbar button of a command id, or null when the mode has none.
    QAction* GetCommandAction(int id) const;
    // Runs the command-update handlers over both toolbars now.
    void UpdateToolBars();

    QSize sizeHint() const override;

    // Engine notifications: they run on the playback thread and hand the window's part to
    // the user-interface thread.
    void OnStarted() override;
    void OnStopped() override;
    void OnPosition(double seconds) override;
    void OnPaused(bool paused) override;

protected:
    int OnCreate() override;
    bool OnInitDialog() override;
    void OnIdleUpdateCmdUI(bool disableIfNoHandler) override;
    CCommandTarget* GetNextCommandTarget() const override;

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void RemoveButtonsByMode();
    void RegisterCommands();
    void InstallKeys();
    // Runs the command when it is enabled now, as its button would.
    void RunIfEnabled(int id);
    void Layout();
    void WatchDoubleClicks(QWidget* widget);

    void OnPlayCommand(int playType);
    void OnSetStartingPosition();
    void OnSetEndingPosition();
    void OnMuteCommand(bool mute);
    void OnPlaybackEnded(int result);
    // Says in a window-modal box that the playback failed (not when it was stopped).
    void ReportPlaybackFailure(const QString& text);
    // Says once per run, in the same kind of box, that playback has no audio output.
    void ReportNoAudioOutput();
    void OnPositionSliderNotify(const NMSLIDERINFO& info);
    void OnVolumeSliderNotify(const NMSLIDERINFO& info);

    // The window's part of the notifications, on the user-interface thread.
    void OnStartedUI();
    void OnStoppedUI();
    void OnPositionUI();
    void OnPausedUI();

    bool IsScreenSaverSwitchOn() const;
    // The item's input's first frame, grabbed on a thread of its own (one at a time: a
    // selection that changed meanwhile is grabbed next); a failed grab leaves black.
    void RequestStill();
    void OnStillGrabbed(const QString& path, const QImage& still);
    // Ends the playback thread without serving events (the window is going away).
    void EndPlaybackThread();

    QToolBar* m_pTransportBar = nullptr;
    CTimeDisplay* m_pTimeDisplay = nullptr;
    QToolBar* m_pMuteBar = nullptr;
    CVideoArea* m_pVideoArea = nullptr;
    CVolumeSliderCtrl* m_pVolumeSlider = nullptr;
    CSeekSliderCtrl* m_pPositionSlider = nullptr;
    CConvertItem* m_pItem = nullptr; // not owned
    int m_nPlayType = PLAY_INPUT;
    CPlayerObserver* m_pObserver = nullptr; // not owned
    QColor m_crSliderBack{238, 238, 238};
    int m_nMode = MODE_INPUT;
    CScreenSaverSwitch* m_pScreenSaver = nullptr;
    QThread* m_pPlaybackThread = nullptr;

    CPlayerEngine* m_pEngineToAttach;      // the application's engine, attached on creation
    const CAppSettings* m_pSettings;       // not owned
    QEventLoop* m_pStopLoop = nullptr;     // the loop Stop waits in
    std::atomic<double> m_lastPosition{0}; // the latest position notification
    std::atomic<bool> m_bPositionPending{false};
    CEncoderEngine* m_pStillEngine = nullptr; // not owned
    QThread* m_pStillThread = nullptr;
    QString m_strStillWanted; // the input whose still the pane should show
};
