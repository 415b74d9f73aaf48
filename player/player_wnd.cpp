/*
 * Embeds playback of one conversion item in a window: it builds the controls, turns commands, keys
 * and slider moves into playback calls, and shows what the engine reports. PlayItem() fills the
 * arguments and starts a thread that sits in Play(); the notifications raised meanwhile are queued
 * to the user-interface thread, where the On...UI() methods update sliders, toolbars and the
 * observer. When Play() returns, a posted event leads to OnPlaybackEnded(), which frees the thread
 * and either releases a waiting Stop() or reports a failure. A second, independent thread grabs
 * the still picture. OnCreate() has to run before OnInitDialog(), which uses the toolbars without
 * checking them.
 */
#include "player/player_wnd.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QFileInfo>
#include <QMessageBox>
#include <QMouseEvent>
#include <QShortcut>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "controls/seek_slider_ctrl.h"
#include "controls/volume_slider_ctrl.h"
#include "core/app_settings.h"
#include "core/convert_item.h"
#include "frame/cmd_ui.h"
#include "frame/command_ids.h"
#include "frame/command_table.h"
#include "frame/idle_updater.h"
#include "player/crop_dlg.h"
#include "player/player_engine.h"
#include "player/player_observer.h"
#include "player/screen_saver_switch.h"
#include "player/time_display.h"
#include "player/video_area.h"
#include "resources/resource_images.h"

// What the player does, for whoever drives or debugs it from outside
// (QT_LOGGING_RULES="morvane.player.debug=true"): the item, the start, each position shown,
// the clip marks and the stop.
Q_LOGGING_CATEGORY(lcPlayer, "morvane.player", QtInfoMsg)

namespace {

// Posted by the playback thread when its play call has returned; carries the result.
class CPlaybackEndedEvent : public QEvent
{
public:
    // QEvent::User is 1000, so this is 2425. event() casts on this number alone, so no other event
    // sent to the window may use it.
    static constexpr QEvent::Type kType = static_cast<QEvent::Type>(QEvent::User + 0x0591);
    explicit CPlaybackEndedEvent(int result) : QEvent(kType), m_result(result) {}
    int m_result;
};

// Control ids the notification headers carry.
constexpr int IDC_POSITION_SLIDER = 1121;
constexpr int IDC_VOLUME_SLIDER = 1056;

// Fixed parts of the layout, in pixels.
constexpr int kBottomHeight = 59; // time display, position slider and toolbars
constexpr int kTimeHeight = 15;
constexpr int kSliderHeight = 19;
constexpr int kBarHeight = 25;
constexpr int kVolumeWidth = 52;
constexpr int kToolBarIndent = 4;

// How long Stop waits between two stop requests: one sent before the thread reached the
// engine's play call finds nothing to stop.
constexpr int kStopRepeatMs = 100;

// Truncates, so 1.2345 s gives 1234 ms.
int Milliseconds(double seconds)
{
    const double milliseconds = seconds * 1000.0;
    // Written as a negated comparison so that NaN, as well as zero and negative values, ends up as
    // 0.
    if (!(milliseconds > 0))
        return 0;
    // The cap comes before the conversion, because converting a double beyond the range of int is
    // undefined.
    return int(std::min(milliseconds, double(INT_MAX)));
}

const CAppSettings& DefaultSettings()
{
    // Built on the first call and kept until the program ends, so the pointer a window stores in
    // its constructor stays valid.
    static const CAppSettings defaults;
    return defaults;
}

} // namespace

// The engine is only remembered here and attached in OnCreate(). m_pSettings is never null after
// this, which is why the other methods use it unchecked.
CPlayerWnd::CPlayerWnd(CPlayerEngine* engine, const CAppSettings* settings)
    : CPropertyPage(QStringLiteral("Player")), m_pEngineToAttach(engine),
      m_pSettings(settings ? settings : &DefaultSettings())
{
    // the video is shown at its own size unless it does not fit
    SetZoom(100);
}

CPlayerWnd::~CPlayerWnd()
{
    // The thread's finished handler is queued to this window and no events are served here, so it
    // cannot run and touch m_pStillThread between the wait and the delete.
    if (m_pStillThread) {
        // the grab uses the engine, which may go soon after the window
        m_pStillThread->wait();
        delete m_pStillThread;
    }
    EndPlaybackThread();
    // Null when the window goes away without OnCreate() having got as far as creating it.
    if (m_pScreenSaver)
        m_pScreenSaver->Restore();
    CIdleUpdater::Instance().Unregister(this);
}

// A second call changes nothing: the window keeps its first mode and parent.
bool CPlayerWnd::Create(int mode, QWidget* parent)
{
    if (IsCreated())
        return true;
    // Every value other than MODE_OUTPUT counts as MODE_INPUT. Mode and parent must be set before
    // OnCreate() and OnInitDialog() run, since they decide which commands are registered, which
    // buttons stay and where the keys work.
    m_nMode = mode == MODE_OUTPUT ? MODE_OUTPUT : MODE_INPUT;
    setParent(parent);
    if (!parent)
        setWindowTitle(GetTitle());
    if (!CPropertyPage::Create())
        return false;
    show();
    return true;
}

int CPlayerWnd::OnCreate()
{
    // the buttons show their texts as tooltips only
    m_pTransportBar = CreateCommandToolBar(RES_TOOLBAR_PLAYER);
    m_pMuteBar = CreateCommandToolBar(RES_TOOLBAR_MUTE);
    if (!m_pTransportBar || !m_pMuteBar)
        return -1;
    m_pTransportBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_pMuteBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_pScreenSaver = new CScreenSaverSwitch(this);

    // volume and mute start from the settings; changes made here stay with this window
    SetEngine(m_pEngineToAttach);
    SetVolume(m_pSettings->Volume);
    SetMute(m_pSettings->Mute);
    RegisterCommands();
    return 0;
}

bool CPlayerWnd::OnInitDialog()
{
    m_pTimeDisplay =
        new CTimeDisplay(CTimeDisplay::TDS_SHOWRANGE | CTimeDisplay::TDS_TOPLINE, this);
    m_pTimeDisplay->setFocusPolicy(Qt::TabFocus);
    m_pVideoArea = new CVideoArea(this);
    m_pVideoArea->setFocusPolicy(Qt::TabFocus);
    m_pVideoArea->SetPlayback(this);
    m_pPositionSlider = new CSeekSliderCtrl(this);
    m_pPositionSlider->SetCtrlId(IDC_POSITION_SLIDER);
    m_pVolumeSlider = new CVolumeSliderCtrl(this);
    m_pVolumeSlider->SetCtrlId(IDC_VOLUME_SLIDER);
    m_pVolumeSlider->setToolTip(tr("Volume"));

    m_pPositionSlider->SetBackColor(m_crSliderBack);
    m_pVolumeSlider->SetBackColor(m_crSliderBack);
    // In output mode this also changes the slider and the time display, so both must exist by now.
    // It comes before Layout() because the toolbar width measured there depends on the buttons
    // that are left.
    RemoveButtonsByMode();
    Layout();

    m_pPositionSlider->SetThumbLength(32);
    m_pVolumeSlider->SetThumbLength(16);
    m_pPositionSlider->SetRange(0, 0);
    m_pPositionSlider->SetSelection(0, 0);
    // The position slider counts in milliseconds, so a line step is one second and a page step
    // ten.
    m_pPositionSlider->SetLineSize(1000);
    m_pPositionSlider->SetPageSize(10000);
    // Stays disabled until OnStartedUI(), as there is nothing to seek in before a playback runs.
    m_pPositionSlider->setEnabled(false);
    m_pVolumeSlider->SetRange(0, 100);
    m_pVolumeSlider->SetPos(GetVolume());

    connect(m_pPositionSlider, &CClickSliderCtrl::SliderNotify, this,
            &CPlayerWnd::OnPositionSliderNotify);
    connect(m_pVolumeSlider, &CClickSliderCtrl::SliderNotify, this,
            &CPlayerWnd::OnVolumeSliderNotify);

    // Has to follow the creation of the controls: it reaches only the children that exist at this
    // moment.
    WatchDoubleClicks(this);
    InstallKeys();
    UpdateToolBars();
    return true;
}

// InstallKeys() uses these keys for the tooltips only and creates the shortcuts from its own
// literals, so a key has to be changed in both places.
QKeySequence CPlayerWnd::GetPlayerKey(int id)
{
    switch (id) {
    case ID_PLAYER_PLAY:
    case ID_PLAYER_PLAY_INPUT:
    case ID_PLAYER_PAUSE:
        return QKeySequence(Qt::Key_Space);
    case ID_PLAYER_STOP:
        return QKeySequence(Qt::Key_S);
    case ID_PLAYER_SET_START:
        return QKeySequence(Qt::Key_I);
    case ID_PLAYER_SET_END:
        return QKeySequence(Qt::Key_O);
    case ID_PLAYER_MUTE:
    case ID_PLAYER_UNMUTE:
        return QKeySequence(Qt::Key_M);
    default:
        return QKeySequence();
    }
}

void CPlayerWnd::InstallKeys()
{
    // every button takes the focus by Tab and names its key, or the page's, in its tooltip
    for (QToolBar* bar : {m_pTransportBar, m_pMuteBar}) {
        for (QAction* action : bar->actions()) {
            if (QWidget* button = bar->widgetForAction(action))
                button->setFocusPolicy(Qt::TabFocus);
            const int id = GetCommandId(action);
            // The player's own key wins; the command table is asked only for commands the player
            // has no key for.
            QKeySequence key = GetPlayerKey(id);
            if (key.isEmpty())
                key = CCommandTable::GetKey(id);
            if (!key.isEmpty())
                action->setToolTip(QStringLiteral("%1 (%2)").arg(
                    action->text(), key.toString(QKeySequence::NativeText)));
        }
    }
    // The shortcuts belong to the parent if there is one, so they can outlive this window.
    // Connecting them with this window as context makes Qt drop the connections when it is
    // destroyed.
    QWidget* scope = parentWidget() ? parentWidget() : this;
    const auto add = [this, scope](const QKeySequence& key, const std::function<void()>& run) {
        auto* shortcut = new QShortcut(key, scope);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, run);
    };
    add(QKeySequence(Qt::Key_Space), [this] { OnPlayPauseKey(); });
    add(QKeySequence(Qt::Key_S), [this] { RunIfEnabled(ID_PLAYER_STOP); });
    // Which of the two commands to run is decided at each key press, not when the shortcut is
    // made.
    add(QKeySequence(Qt::Key_M),
        [this] { RunIfEnabled(GetMute() ? ID_PLAYER_UNMUTE : ID_PLAYER_MUTE); });
    if (m_nMode == MODE_INPUT) {
        add(QKeySequence(Qt::Key_I), [this] { RunIfEnabled(ID_PLAYER_SET_START); });
        add(QKeySequence(Qt::Key_O), [this] { RunIfEnabled(ID_PLAYER_SET_END); });
    }
}

void CPlayerWnd::RunIfEnabled(int id)
{
    // No action is attached here, which is why the mute update handlers test m_pAction before they
    // use it.
    CCmdUI cmdUI(id, nullptr);
    cmdUI.DoUpdate(*this, true);
    if (cmdUI.m_bEnabled)
        ExecuteCommand(id);
}

// Space resumes whatever is paused, whichever play type it has. Going through the play command
// would not do: with a paused preview in input mode, Play Input has another play type and would
// start the input from the beginning.
void CPlayerWnd::OnPlayPauseKey()
{
    if (IsPlaying())
        RunIfEnabled(ID_PLAYER_PAUSE);
    else if (IsPaused())
        Pause(false);
    else
        RunIfEnabled(m_nMode == MODE_OUTPUT ? ID_PLAYER_PLAY : ID_PLAYER_PLAY_INPUT);
}

void CPlayerWnd::RemoveButtonsByMode()
{
    // GetCommandAction() may find nothing, so a null action is accepted. Deleting the action also
    // means that later searches of the toolbar cannot return it.
    const auto remove = [](QToolBar* bar, QAction* action) {
        if (!action)
            return;
        bar->removeAction(action);
        delete action;
    };
    if (m_nMode == MODE_INPUT) {
        remove(m_pTransportBar, GetCommandAction(ID_PLAYER_PLAY));
    } else {
        const QList<QAction*> actions = m_pTransportBar->actions();
        // The separator is looked up by its place, which holds only for the full toolbar; the
        // removals below would shift it.
        if (actions.size() > 5 && actions[5]->isSeparator())
            remove(m_pTransportBar, actions[5]);
        for (const int id :
             {ID_PLAYER_PREVIEW, ID_PLAYER_SET_START, ID_PLAYER_SET_END, ID_INPUT_CROP})
            remove(m_pTransportBar, GetCommandAction(id));
        // no clip marks in Step 4
        m_pPositionSlider->SetSliderStyle(m_pPositionSlider->GetSliderStyle() &
                                          ~CClickSliderCtrl::StyleEnableSelRange);
        m_pTimeDisplay->ModifyStyle(CTimeDisplay::TDS_SHOWRANGE, 0);
    }
    m_pTransportBar->setContentsMargins(kToolBarIndent, 0, 0, 0);
    m_pMuteBar->setContentsMargins(0, 0, 0, 0);
}

void CPlayerWnd::RegisterCommands()
{
    // Playing needs an item and Pause a running playback. Stop and the clip marks ask for "not
    // stopped" instead, so they also work while paused.
    const auto hasItem = [this](CCmdUI& cmdUI) { cmdUI.Enable(m_pItem != nullptr); };
    const auto playing = [this](CCmdUI& cmdUI) { cmdUI.Enable(IsPlaying()); };
    const auto running = [this](CCmdUI& cmdUI) { cmdUI.Enable(!IsStopped()); };

    if (m_nMode == MODE_OUTPUT) {
        OnCommand(ID_PLAYER_PLAY, [this] { OnPlayCommand(PLAY_OUTPUT); });
        OnUpdateCommandUI(ID_PLAYER_PLAY, hasItem);
    } else {
        OnCommand(ID_PLAYER_PREVIEW, [this] { OnPlayCommand(PLAY_PREVIEW); });
        OnUpdateCommandUI(ID_PLAYER_PREVIEW, hasItem);
        OnCommand(ID_PLAYER_SET_START, [this] { OnSetStartingPosition(); });
        OnUpdateCommandUI(ID_PLAYER_SET_START, running);
        OnCommand(ID_PLAYER_SET_END, [this] { OnSetEndingPosition(); });
        OnUpdateCommandUI(ID_PLAYER_SET_END, running);
    }
    OnCommand(ID_PLAYER_PLAY_INPUT, [this] { OnPlayCommand(PLAY_INPUT); });
    OnUpdateCommandUI(ID_PLAYER_PLAY_INPUT, hasItem);
    OnCommand(ID_PLAYER_PAUSE, [this] { Pause(true); });
    OnUpdateCommandUI(ID_PLAYER_PAUSE, playing);
    // Stop() returns after the thread is gone. OnStoppedUI() tells the observer as well, so the
    // observer can hear OnPlayStopped() twice for one stop.
    OnCommand(ID_PLAYER_STOP, [this] {
        Stop();
        if (m_pObserver)
            m_pObserver->OnPlayStopped();
    });
    OnUpdateCommandUI(ID_PLAYER_STOP, running);

    OnCommand(ID_PLAYER_MUTE, [this] { OnMuteCommand(true); });
    OnCommand(ID_PLAYER_UNMUTE, [this] { OnMuteCommand(false); });
    // only the button that applies is shown
    OnUpdateCommandUI(ID_PLAYER_MUTE, [this](CCmdUI& cmdUI) {
        // Muting needs no item, so both commands stay enabled; the two actions are shown in turn,
        // by opposite tests of GetMute().
        cmdUI.Enable(true);
        if (cmdUI.m_pAction)
            cmdUI.m_pAction->setVisible(!GetMute());
    });
    OnUpdateCommandUI(ID_PLAYER_UNMUTE, [this](CCmdUI& cmdUI) {
        cmdUI.Enable(true);
        if (cmdUI.m_pAction)
            cmdUI.m_pAction->setVisible(GetMute());
    });
}

QAction* CPlayerWnd::GetCommandAction(int id) const
{
    for (QToolBar* bar : {m_pTransportBar, m_pMuteBar}) {
        if (!bar)
            continue;
        for (QAction* action : bar->actions()) {
            if (GetCommandId(action) == id)
                return action;
        }
    }
    return nullptr;
}

void CPlayerWnd::UpdateToolBars()
{
    OnIdleUpdateCmdUI(true);
}

void CPlayerWnd::OnIdleUpdateCmdUI(bool disableIfNoHandler)
{
    // commands without a handler here are asked of the page that hosts the player
    if (m_pTransportBar)
        UpdateActions(m_pTransportBar->actions(), disableIfNoHandler);
    if (m_pMuteBar)
        UpdateActions(m_pMuteBar->actions(), disableIfNoHandler);
}

// A window without a parent ends the command chain here. eventFilter() finds the page for a double
// click the same way.
CCommandTarget* CPlayerWnd::GetNextCommandTarget() const
{
    return parentWidget() ? FindCommandTarget(parentWidget()) : nullptr;
}

QSize CPlayerWnd::sizeHint() const
{
    // the 301 x 198 dialog units of the player's template at the UI font
    return QSize(452, 322);
}

// At the preferred size of 452 x 322 the video gets 322 - 59 = 263 pixels in height, the time
// display starts at 263, the slider at 278 and the toolbars at 297.
void CPlayerWnd::Layout()
{
    if (!m_pVideoArea)
        return;
    const int width = this->width();
    const int height = this->height();
    const int videoHeight = std::max(0, height - kBottomHeight);
    m_pVideoArea->setGeometry(0, 0, width, videoHeight);
    m_pVideoArea->show();
    m_pTimeDisplay->setGeometry(0, height - kBottomHeight, width, kTimeHeight);
    m_pPositionSlider->setGeometry(0, height - kBottomHeight + kTimeHeight, width, kSliderHeight);

    const int barTop = height - kBarHeight;
    const int transportRight = m_pTransportBar->sizeHint().width();
    m_pTransportBar->setGeometry(0, barTop, transportRight, kBarHeight);
    const int muteWidth = m_pMuteBar->sizeHint().width();
    // Mute and volume sit at the right edge while they fit. With a width of 452, a mute bar of 30
    // and a transport bar of 200, the limit is 370, so they go to 370 and 400. In a narrower
    // window they follow the transport bar and may run past the edge, but never cover its buttons.
    if (transportRight <= width - muteWidth - kVolumeWidth) {
        m_pMuteBar->setGeometry(width - muteWidth - kVolumeWidth, barTop, muteWidth, kBarHeight);
        m_pVolumeSlider->setGeometry(width - kVolumeWidth, barTop, kVolumeWidth, kBarHeight);
    } else {
        m_pMuteBar->setGeometry(transportRight, barTop, muteWidth, kBarHeight);
        m_pVolumeSlider->setGeometry(transportRight + muteWidth, barTop, kVolumeWidth, kBarHeight);
    }
}

void CPlayerWnd::resizeEvent(QResizeEvent* event)
{
    CPropertyPage::resizeEvent(event);
    if (IsCreated() && width() > 0 && height() > 0 && !isMinimized())
        Layout();
}

void CPlayerWnd::showEvent(QShowEvent* event)
{
    // standing alone, the window runs its own command updates when the loop goes idle
    if (isWindow())
        CIdleUpdater::Instance().Register(this);
    CPropertyPage::showEvent(event);
}

// Unregisters without asking whether showEvent() registered the window; an embedded player comes
// through here too.
void CPlayerWnd::hideEvent(QHideEvent* event)
{
    CIdleUpdater::Instance().Unregister(this);
    CPropertyPage::hideEvent(event);
}

// Qt delivers a double click to the child under the mouse, so filtering this window alone would
// miss those on the controls.
void CPlayerWnd::WatchDoubleClicks(QWidget* widget)
{
    widget->installEventFilter(this);
    const auto children = widget->findChildren<QWidget*>();
    for (QWidget* child : children)
        child->installEventFilter(this);
}

bool CPlayerWnd::eventFilter(QObject* watched, QEvent* event)
{
    // Qt sends this event in place of the second press, so a fast second click on a button or
    // slider opens the settings and does not reach the control. The event is swallowed even when
    // there is no page to ask.
    if (event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // the page opens its settings after this event is done with
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (CCommandTarget* page = GetNextCommandTarget())
                    page->ExecuteCommand(ID_ITEM_SETTINGS);
            },
            Qt::QueuedConnection);
        return true;
    }
    return CPropertyPage::eventFilter(watched, event);
}

bool CPlayerWnd::event(QEvent* event)
{
    if (event->type() == CPlaybackEndedEvent::kType) {
        OnPlaybackEnded(static_cast<CPlaybackEndedEvent*>(event)->m_result);
        return true;
    }
    if (event->type() == CKickIdleEvent::kType) {
        if (IsCreated())
            OnIdleUpdateCmdUI(true);
        return true;
    }
    return CPropertyPage::event(event);
}

void CPlayerWnd::SetItem(CConvertItem* item)
{
    // Stop() serves events while it waits, so m_pItem keeps the old item until the notifications
    // of its playback have been handled.
    Stop();
    m_pItem = item;
    qCDebug(lcPlayer) << "item" << (item ? item->inputPath : QString());
    if (m_pPositionSlider) {
        m_pPositionSlider->setEnabled(false);
        m_pPositionSlider->update();
    }
    // The mode is passed as a play type. That works because MODE_INPUT equals PLAY_INPUT (0) and
    // MODE_OUTPUT equals PLAY_OUTPUT (1), and these values must stay equal.
    RefreshDisplay(m_nMode);
    RequestStill();
}

void CPlayerWnd::RequestStill()
{
    // With an empty path OnStillGrabbed() drops the picture of a grab still running, so an item
    // without video never shows the previous item's still.
    m_strStillWanted.clear();
    if (m_pVideoArea)
        m_pVideoArea->SetStill(QImage());
    // the input's picture, or the output's in the results
    const bool output = m_nMode == MODE_OUTPUT;
    if (!m_pStillEngine || !m_pVideoArea || !m_pItem || (m_nMode != MODE_INPUT && !output))
        return;
    const CMediaInfo& info = output ? m_pItem->outputInfo : m_pItem->inputInfo;
    // An item without a video stream has no picture to grab, and the pane is left without a still.
    if (!info.GetFirstVideoStream())
        return;
    m_strStillWanted = output ? m_pItem->outputPath : m_pItem->inputPath;
    if (m_pStillThread)
        return; // the running grab starts the next one when it ends
    const QString path = m_strStillWanted;
    // Shared by the worker, which writes the picture, and the finished handler, which reads it
    // afterwards. The worker uses copies of the path and the engine pointer and touches no member
    // of the window.
    auto still = std::make_shared<QImage>();
    CEncoderEngine* engine = m_pStillEngine;
    m_pStillThread =
        QThread::create([engine, path, still] { *still = GrabImage(*engine, path, 0); });
    connect(m_pStillThread, &QThread::finished, this, [this, path, still] {
        // Deleted later because this runs in answer to the thread's own signal. The pointer is
        // cleared before OnStillGrabbed(), which may call RequestStill(), and that starts a new
        // grab only when the pointer is null.
        m_pStillThread->deleteLater();
        m_pStillThread = nullptr;
        OnStillGrabbed(path, *still);
    });
    m_pStillThread->start(QThread::LowPriority);
}

void CPlayerWnd::OnStillGrabbed(const QString& path, const QImage& still)
{
    if (m_strStillWanted.isEmpty())
        return;
    // If A is being grabbed while B and then C are selected, A's picture is dropped and C is
    // grabbed next; B never is. Going back to A in the meantime makes its picture welcome again.
    if (path != m_strStillWanted) {
        RequestStill(); // the selection moved on while this one was grabbed
        return;
    }
    qCDebug(lcPlayer) << "still" << path << still.size();
    m_pVideoArea->SetStill(still);
}

void CPlayerWnd::RefreshDisplay(int playType)
{
    if (!m_pPositionSlider)
        return;
    if (!m_pItem) {
        m_pPositionSlider->SetRange(0, 0);
        m_pPositionSlider->SetSelection(0, 0, true);
        m_pTimeDisplay->SetLength(0);
        m_pTimeDisplay->SetPosition(0);
        m_pTimeDisplay->SetStartMark(0);
        m_pTimeDisplay->SetEndMark(0);
        return;
    }
    // Only the output is handled here; it has no clip marks. Input and preview both take the
    // input's length and the clip range below.
    if (playType == PLAY_OUTPUT) {
        const int duration = m_pItem->outputInfo.GetDurationMs();
        m_pPositionSlider->SetRange(0, duration, true);
        m_pTimeDisplay->SetLength(duration);
        m_pTimeDisplay->SetPosition(0);
        return;
    }
    const int duration = m_pItem->inputInfo.GetDurationMs();
    m_pPositionSlider->SetRange(0, duration);
    const int start = m_pItem->clipStart;
    // An end of 0 stands for the end of the file: with a duration of 60000, a start of 5000 and an
    // end of 0, the selection runs from 5000 to 60000.
    const int end = m_pItem->clipEnd > 0 ? m_pItem->clipEnd : duration;
    m_pPositionSlider->SetSelection(start, end, true);
    m_pTimeDisplay->SetLength(duration);
    // a paused playback keeps showing where it stands
    if (IsStopped())
        m_pTimeDisplay->SetPosition(0);
    // Read back from the slider, not taken from the item, so the time display shows the same marks
    // as the slider.
    m_pTimeDisplay->SetStartMark(m_pPositionSlider->GetSelStart());
    m_pTimeDisplay->SetEndMark(m_pPositionSlider->GetSelEnd());
}

// Resumes only when the same thing is asked for again; Preview during a paused Play Input starts
// over as a preview.
void CPlayerWnd::OnPlayCommand(int playType)
{
    if (IsPaused() && m_nPlayType == playType)
        Pause(false);
    else
        PlayItem(playType);
}

void CPlayerWnd::PlayItem(int playType)
{
    if (!m_pItem || !m_pVideoArea)
        return;
    // the running playback ends (and its thread is gone) before the arguments change
    if (m_pPlaybackThread) {
        Stop();
        // The thread is still there when an outer Stop() is already waiting for it and this call
        // came out of its event loop. Starting now would overwrite the pointer that the outer call
        // relies on.
        if (m_pPlaybackThread)
            return;
    }

    m_nPlayType = playType;
    m_args.Reset();
    m_args.window = m_pVideoArea->GetVideoTargetHandle();
    // for machines without sound, and for tests: MORVANE_AUDIO_OUTPUT=null plays silently
    m_args.audioOutput = qEnvironmentVariable("MORVANE_AUDIO_OUTPUT");
    // Clears the margins an earlier preview may have left; only a preview with a crop sets them
    // again.
    m_pVideoArea->SetCropMargins(QMargins());
    const CConvertItem& item = *m_pItem;
    switch (playType) {
    case PLAY_OUTPUT:
        m_args.path = item.outputPath;
        break;
    case PLAY_PREVIEW:
        // the crop and the replacement audio apply; the clip range does not
        m_args.path = item.inputPath;
        // The crop is stored as margins, the engine's arguments as a corner and a size. For a 1920
        // x 1080 video with left 10, top 5, right 20 and bottom 15 this gives the corner (10, 5)
        // and the size 1890 x 1060.
        if (item.flags & ITEM_CROP) {
            const CROPRECT& crop = item.cropRect;
            const STREAMINFO* video = item.inputInfo.GetFirstVideoStream();
            if (video) {
                m_args.cropX = crop.left;
                m_args.cropY = crop.top;
                m_args.cropWidth = video->video.width - crop.right - crop.left;
                m_args.cropHeight = video->video.height - crop.bottom - crop.top;
            }
            m_pVideoArea->SetCropMargins(QMargins(crop.left, crop.top, crop.right, crop.bottom));
        }
        if (item.flags & ITEM_AUDIO)
            m_args.audioPath = item.audioPath;
        break;
    case PLAY_INPUT:
    default:
        m_args.path = item.inputPath;
        break;
    }

    // The lambda uses the window until its last statement, so the window must not go before the
    // thread does; the destructor waits for that. postEvent() may be called from any thread and
    // takes ownership of the event.
    QThread* thread = QThread::create([this] {
        const int result = Play();
        QCoreApplication::postEvent(this, new CPlaybackEndedEvent(result));
    });
    if (thread) {
        // Set before the start: OnPlaybackEnded() ignores the end of a playback when there is no
        // thread pointer.
        m_pPlaybackThread = thread;
        thread->start(QThread::NormalPriority);
    }
    RefreshDisplay(playType);
}

// Belongs on the user-interface thread. Commands and notifications can run inside the wait, so
// callers have to check their state again afterwards, as PlayItem() does. The result is that of
// the first stop request.
int CPlayerWnd::Stop()
{
    const int result = CPlayback::Stop();
    // a Stop further up the stack is already waiting for this thread
    if (!m_pPlaybackThread || m_pStopLoop)
        return result;

    QEventLoop loop;
    // Marks the stop as deliberate: a nested Stop() returns at once and OnPlaybackEnded() quits
    // this loop and reports nothing. If the playback ended by itself just before, its event is
    // still queued and ends the loop just the same.
    m_pStopLoop = &loop;
    QTimer repeat;
    connect(&repeat, &QTimer::timeout, this, [this] { CPlayback::Stop(); });
    repeat.start(kStopRepeatMs);
    // input waits until the playback is gone; notifications, timers and painting go on
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    m_pStopLoop = nullptr;
    return result;
}

void CPlayerWnd::OnPlaybackEnded(int result)
{
    if (!m_pPlaybackThread)
        return;
    // The event is posted from inside the thread, which may not have finished yet, and deleting a
    // running QThread aborts the program.
    m_pPlaybackThread->wait();
    delete m_pPlaybackThread;
    m_pPlaybackThread = nullptr;
    if (m_pStopLoop) {
        // stopped on purpose: whatever the playback returned is not news to anyone
        m_pStopLoop->quit();
        return;
    }
    if (result != VXP_OK)
        ReportPlaybackFailure(GetPlaybackErrorText(result, m_args.path));
}

// The order of the checks matters. A missing file is tested before the result codes, so a result
// of -1 for a deleted file names the file as the cause, not the engine.
QString CPlayerWnd::GetPlaybackErrorText(int result, const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    if (result == ENGINE_E_NOTLOADED)
        return tr("\"%1\" cannot be played: the player engine (%2) is not loaded.")
            .arg(name, GetPlayerLibraryName());
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return tr("\"%1\" cannot be played: the file no longer exists.")
            .arg(QDir::toNativeSeparators(path));
    switch (result) {
    case -1: // the playback itself had no engine to play with
        return tr("\"%1\" cannot be played: the player engine (%2) is not loaded.")
            .arg(name, GetPlayerLibraryName());
    case VXP_E_MEDIA:
        return tr("\"%1\" cannot be played: it holds no audio or video the player can read.")
            .arg(name);
    case VXP_E_FAILED:
        return tr("\"%1\" cannot be played: the player could not open a video or audio "
                  "output on this computer.")
            .arg(name);
    default:
        return tr("\"%1\" cannot be played: %2.")
            .arg(name, QString::fromUtf8(vxp_result_text(result)));
    }
}

void CPlayerWnd::ReportPlaybackFailure(const QString& text)
{
    // not a blocking box: the failure arrives from the playback thread's end, in the middle
    // of whatever the user does next
    auto* box =
        new QMessageBox(QMessageBox::Warning, window()->windowTitle(), text, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("playbackFailure"));
    // No pointer to the box is kept. It deletes itself when closed, or goes with this window, its
    // parent.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// The flag is shared by all player windows. It needs no lock because OnStartedUI(), the one
// caller, runs on the user-interface thread.
void CPlayerWnd::ReportNoAudioOutput()
{
    // once per run: every later playback would say the same
    static bool s_told = false;
    if (s_told)
        return;
    s_told = true;
    ReportPlaybackFailure(
        tr("\"%1\" plays without sound: no audio output could be opened on this computer "
           "(no sound device or sound server was found).")
            .arg(QFileInfo(m_args.path).fileName()));
}

void CPlayerWnd::EndPlaybackThread()
{
    if (!m_pPlaybackThread)
        return;
    // no events are served here: the window is going away, and the engine returns from
    // its play call soon after a stop request
    CPlayback::Stop();
    // wait() returns false after 100 ms without an end, and each time the stop request is
    // repeated, for the same reason as in Stop(). The ended event posted meanwhile is discarded
    // when the window is destroyed.
    while (!m_pPlaybackThread->wait(kStopRepeatMs))
        CPlayback::Stop();
    delete m_pPlaybackThread;
    m_pPlaybackThread = nullptr;
}

// With a clip from 5000 to 20000 and the slider at 25000, the end becomes 0, meaning the end of
// the file, and the start 25000.
void CPlayerWnd::OnSetStartingPosition()
{
    const int position = m_pPositionSlider->GetPos();
    m_pPositionSlider->SetSelStart(position, true);
    if (!m_pItem)
        return;
    bool changed = false;
    // a start at or after the end moves the end to the file's end: the range stays valid
    if (m_pItem->clipEnd > 0 && position >= m_pItem->clipEnd) {
        m_pItem->clipEnd = 0;
        changed = true;
    }
    if (position > 0) {
        m_pItem->flags |= ITEM_CLIP;
        m_pItem->clipStart = position;
        changed = true;
    }
    // The slider was only given its new start. The refresh brings an end that was moved along, and
    // both marks of the time display, up to date from the item.
    if (changed)
        RefreshDisplay(m_nMode);
    qCDebug(lcPlayer, "clip start %d end %d", m_pItem->clipStart, m_pItem->clipEnd);
}

// The mirror of setting the start: with a clip from 5000 to 20000 and the slider at 3000, the
// start becomes 0 and the end 3000.
void CPlayerWnd::OnSetEndingPosition()
{
    const int position = m_pPositionSlider->GetPos();
    m_pPositionSlider->SetSelEnd(position, true);
    if (!m_pItem)
        return;
    bool changed = false;
    // an end at or before the start moves the start to the file's start
    if (m_pItem->clipStart > 0 && position <= m_pItem->clipStart) {
        m_pItem->clipStart = 0;
        changed = true;
    }
    if (position < m_pPositionSlider->GetRangeMax()) {
        m_pItem->flags |= ITEM_CLIP;
        m_pItem->clipEnd = position;
        changed = true;
    }
    if (changed)
        RefreshDisplay(m_nMode);
    qCDebug(lcPlayer, "clip start %d end %d", m_pItem->clipStart, m_pItem->clipEnd);
}

void CPlayerWnd::OnMuteCommand(bool mute)
{
    SetMute(mute);
    // Swaps the mute and unmute buttons at once instead of at the next idle update.
    UpdateToolBars();
}

// Dragging only changes the time shown; the engine seeks once, when the thumb is dropped. The
// slider's milliseconds become seconds, so 12500 seeks to 12.5.
void CPlayerWnd::OnPositionSliderNotify(const NMSLIDERINFO& info)
{
    switch (info.hdr.code) {
    case SLN_THUMBDROP:
        Seek(info.pos * 0.001, VXP_SEEK_FROM_START);
        break;
    case SLN_THUMBTRACK:
        m_pTimeDisplay->SetPosition(info.pos);
        break;
    default:
        break;
    }
}

void CPlayerWnd::OnVolumeSliderNotify(const NMSLIDERINFO& info)
{
    // the slider reports clicks and keys too, so the volume follows every way it moves
    if ((info.hdr.code == SLN_THUMBTRACK || info.hdr.code == SLN_THUMBDROP) && GetEngine())
        SetVolume(info.pos);
}

// Read at each start of a playback, so a changed setting takes effect with the next one.
bool CPlayerWnd::IsScreenSaverSwitchOn() const
{
    return m_pSettings->DisableScreenSaver;
}

void CPlayerWnd::OnStarted()
{
    // The base does its part first, so it is complete before OnStartedUI() can run on the other
    // thread. OnStopped() and OnPaused() keep the same order.
    CPlayback::OnStarted();
    QMetaObject::invokeMethod(
        this, [this] { OnStartedUI(); }, Qt::QueuedConnection);
}

void CPlayerWnd::OnStopped()
{
    CPlayback::OnStopped();
    // Events posted to one object at the same priority arrive in order. A stop reported before
    // Play() returns therefore reaches OnStoppedUI() before the ended event lets Stop() leave its
    // loop.
    QMetaObject::invokeMethod(
        this, [this] { OnStoppedUI(); }, Qt::QueuedConnection);
}

void CPlayerWnd::OnPosition(double seconds)
{
    // Stored before the flag is tested, so an update already queued finds the newest value. Five
    // positions arriving while the window is busy cause one update, which shows the fifth.
    m_lastPosition = seconds;
    // one update in flight at a time; it shows the latest position
    if (!m_bPositionPending.exchange(true))
        QMetaObject::invokeMethod(
            this, [this] { OnPositionUI(); }, Qt::QueuedConnection);
}

void CPlayerWnd::OnPaused(bool paused)
{
    CPlayback::OnPaused(paused);
    QMetaObject::invokeMethod(
        this, [this] { OnPausedUI(); }, Qt::QueuedConnection);
}

void CPlayerWnd::OnStartedUI()
{
    m_pVideoArea->LayoutVideo();
    // The length the engine reports replaces the one RefreshDisplay() took from the item's media
    // information.
    m_pPositionSlider->SetRangeSeconds(GetLength());
    m_pPositionSlider->update();
    m_pTimeDisplay->SetLength(Milliseconds(GetLength()));
    m_pPositionSlider->setEnabled(true);
    if (IsScreenSaverSwitchOn())
        m_pScreenSaver->Disable();
    if (m_pObserver)
        m_pObserver->OnPlayStarted();
    m_pVideoArea->ShowVideo(true);
    UpdateToolBars();
    qCDebug(lcPlayer) << "started" << m_args.path;
    if (GetSound() == VXP_SOUND_NO_OUTPUT)
        ReportNoAudioOutput();
}

void CPlayerWnd::OnStoppedUI()
{
    m_pPositionSlider->SetPos(0);
    m_pTimeDisplay->SetPosition(0);
    m_pPositionSlider->setEnabled(false);
    // Called whether or not OnStartedUI() disabled the screen saver, so a setting changed during
    // the playback cannot leave it switched off.
    m_pScreenSaver->Restore();
    if (m_pObserver)
        m_pObserver->OnPlayStopped();
    m_pVideoArea->ShowVideo(false);
    UpdateToolBars();
    qCDebug(lcPlayer) << "stopped";
}

void CPlayerWnd::OnPositionUI()
{
    // Cleared before the position is read. The other way round, a position arriving between the
    // two steps would be neither shown nor queued.
    m_bPositionPending = false;
    // While the user drags, the playback must not pull the thumb away. The flag is already clear,
    // so later positions are queued again and the display catches up after the drop.
    if (m_pPositionSlider->IsThumbDragging())
        return;
    const double seconds = m_lastPosition;
    m_pPositionSlider->SetPosSeconds(seconds);
    m_pTimeDisplay->SetPosition(Milliseconds(seconds));
    qCDebug(lcPlayer, "position %d", m_pPositionSlider->GetPos());
}

// The paused flag is not passed on: pausing and resuming both end here, and the update handlers
// ask the playback for its state.
void CPlayerWnd::OnPausedUI()
{
    if (m_pObserver)
        m_pObserver->OnPlayPaused();
    UpdateToolBars();
}
