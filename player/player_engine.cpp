#include "player/player_engine.h"

#include <clocale>
#include <mutex>

#include "core/encode_args.h"
#include "core/file_system.h"
#include "morvane_file_names.h"
#include "player/playback.h"

namespace {

// The engine whose 201 runs on this thread: its notifications may call back into it while
// the shared lock is held by this very thread.
thread_local const CPlayerEngine* t_playingEngine = nullptr;

// Hands the engine's notifications to the playback given as context.
int NotifyProc(int code, void* data, void* context)
{
    auto* playback = static_cast<CPlayback*>(context);
    if (!playback)
        return 1;
    switch (code) {
    case VXP_NOTIFY_STARTED:
        playback->OnStarted();
        return 0;
    case VXP_NOTIFY_ENDED:
        playback->OnStopped();
        return 0;
    case VXP_NOTIFY_POSITION:
        if (!data)
            return 1;
        playback->OnPosition(*static_cast<const double*>(data));
        return 0;
    case VXP_NOTIFY_PAUSED:
        playback->OnPaused(reinterpret_cast<intptr_t>(data) != 0);
        return 0;
    default:
        return 1;
    }
}

int SendHandshake(const CEngineLibrary& library, int code, void* argument1, intptr_t argument2)
{
    return library.Call<VEXOPLAYERPROC>(code, argument1, argument2);
}

} // namespace

QString GetPlayerLibraryName()
{
    return QStringLiteral(VXP_LIBRARY_NAME);
}

CPlayerEngine::~CPlayerEngine()
{
    Detach();
}

bool CPlayerEngine::Attach(const QString& path)
{
    // libmpv refuses to play under any other numeric locale; the application object, which
    // resets the locale, exists by the time the engine is attached
    std::setlocale(LC_NUMERIC, "C");

    std::unique_lock lock(m_lock);
    m_errorText.clear();
    const auto result =
        m_library.Attach(path, VXP_ENTRY_NAME, VXP_INTERFACE_VERSION, &SendHandshake);
    if (result == CEngineLibrary::LoadResult::NotLoaded)
        m_errorText = m_library.GetErrorText();
    return result == CEngineLibrary::LoadResult::Loaded;
}

void CPlayerEngine::Detach()
{
    // a running 201 holds the shared lock: make it return before taking the lock whole
    Stop();
    std::unique_lock lock(m_lock);
    if (m_library.IsLoaded()) {
        Send(VXP_MSG_RELEASE, nullptr, 0);
        m_library.Unload();
    }
}

bool CPlayerEngine::IsAttached() const
{
    if (t_playingEngine == this)
        return m_library.IsLoaded();
    std::shared_lock lock(m_lock);
    return m_library.IsLoaded();
}

int CPlayerEngine::Send(int code, void* argument1, intptr_t argument2) const
{
    return m_library.Call<VEXOPLAYERPROC>(code, argument1, argument2);
}

int CPlayerEngine::Call(int code, void* argument1, intptr_t argument2)
{
    if (t_playingEngine == this)
        return Send(code, argument1, argument2);
    std::shared_lock lock(m_lock);
    return Send(code, argument1, argument2);
}

int CPlayerEngine::Play(const PLAYERARGS& args, CPlayback* listener)
{
    const QByteArray commandLine = EncodeFileName(BuildCommandLine(args)); // paths keep their bytes
    PLAYREQUEST request;
    request.commandLine = commandLine.constData();
    request.notify = listener ? &NotifyProc : nullptr;
    request.context = listener;

    // Another window's playback ends first; the stop is repeated in case it had not yet
    // reached the library when it was first sent.
    std::unique_lock slot(m_playSlot, std::defer_lock);
    while (!slot.try_lock_for(std::chrono::milliseconds(50))) {
        Stop();
    }
    int result = ENGINE_E_NOTLOADED;
    {
        std::shared_lock lock(m_lock);
        if (!m_library.IsLoaded())
            return ENGINE_E_NOTLOADED;
        m_owner.store(listener);
        t_playingEngine = this;
        result = Send(VXP_MSG_PLAY, &request, 0);
        t_playingEngine = nullptr;
        m_owner.store(nullptr);
    }

    // the engine is reloaded after every playback, so each one starts afresh
    std::unique_lock lock(m_lock);
    if (m_library.IsLoaded()) {
        Send(VXP_MSG_RELEASE, nullptr, 0);
        m_library.Unload();
        m_library.Reload();
    }
    return result;
}

int CPlayerEngine::Pause(bool pause)
{
    return Call(VXP_MSG_PAUSE, reinterpret_cast<void*>(intptr_t(pause ? 1 : 0)), 0);
}

int CPlayerEngine::Stop()
{
    return Call(VXP_MSG_STOP, nullptr, 0);
}

int CPlayerEngine::Seek(double seconds, int mode)
{
    SEEKREQUEST request;
    request.seconds = seconds;
    request.mode = mode;
    return Call(VXP_MSG_SEEK, &request, mode);
}

int CPlayerEngine::GetProperty(int id, void* result)
{
    return Call(VXP_MSG_GETPROPERTY, reinterpret_cast<void*>(intptr_t(id)),
                reinterpret_cast<intptr_t>(result));
}

int CPlayerEngine::SetProperty(int id, intptr_t value)
{
    return Call(VXP_MSG_SETPROPERTY, reinterpret_cast<void*>(intptr_t(id)), value);
}

QString CPlayerEngine::BuildCommandLine(const PLAYERARGS& args) const
{
    QString text = QStringLiteral(" player ");
    text += QuoteCommandToken(args.path);
    text += QStringLiteral(" -wid %1").arg(args.window);
    if (args.cropWidth > 0 && args.cropHeight > 0 && args.cropX >= 0 && args.cropY >= 0) {
        text += QStringLiteral(" -vf crop=%1:%2:%3:%4")
                    .arg(args.cropWidth)
                    .arg(args.cropHeight)
                    .arg(args.cropX)
                    .arg(args.cropY);
    }
    if (!args.audioPath.isEmpty()) {
        text += QStringLiteral(" -audiofile ");
        text += QuoteCommandToken(args.audioPath);
    }
    text += QStringLiteral(" -colorkey 0x%1").arg(kVideoColorKey, 6, 16, QLatin1Char('0'));
    if (!args.audioOutput.isEmpty()) {
        text += QStringLiteral(" -ao ");
        text += QuoteCommandToken(args.audioOutput);
    }
    return text;
}
