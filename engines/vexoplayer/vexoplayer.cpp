// The entry point of VexoPlayer2: dispatches the message codes to the running playback.
#include "vexoplayer.h"
#include "command_line.h"
#include "module_pin.h"
#include "player_session.h"

#include <mpv/client.h>

#include <algorithm>
#include <clocale>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

using vexoplayer::PlayerSession;

// What one loaded copy of the library knows between calls: the running playback and the
// volume and mute set while idle. It lives in the library's own data, so unloading the
// library forgets it.
struct EngineState
{
    std::mutex lock; // protects every field
    std::condition_variable idle;
    PlayerSession* session = nullptr;
    std::thread::id playThread;
    int volume = -1; // -1: not set, libmpv's default
    int mute = -1;
};

EngineState& State()
{
    static EngineState state;
    return state;
}

// libmpv and the libraries under it are not made to be unloaded; this library is. Keep
// libmpv loaded for the life of the process, from the moment this library is, so every
// reload of this library is cheap and nothing of libmpv's is torn down while its threads
// may still be ending.
[[maybe_unused]] const bool g_playbackLibraryPinned =
    vexocommon::PinModuleContaining(reinterpret_cast<const void*>(&mpv_create));

bool NumericLocaleIsC()
{
    const char* numeric = std::setlocale(LC_NUMERIC, nullptr);
    return numeric && (std::strcmp(numeric, "C") == 0 || std::strcmp(numeric, "POSIX") == 0);
}

int Initialize(void* a, intptr_t b)
{
    auto* info = static_cast<ENGINEINFO*>(a);
    if (!info || b != ENGINEINFO_REVISION || info->size != int32_t(sizeof(ENGINEINFO)))
        return VXP_E_INVALID;
    info->interfaceVersion = VXP_INTERFACE_VERSION;
    info->engineVersion = VXP_VERSION;
    std::strncpy(info->name, "VexoPlayer2", sizeof info->name - 1);
    return VXP_OK;
}

int Start(void* a)
{
    if (!a)
        return VXP_E_INVALID;
    *static_cast<int32_t*>(a) = VXP_VERSION;
    return VXP_OK;
}

int Release()
{
    EngineState& state = State();
    std::unique_lock lock(state.lock);
    if (state.session) {
        state.session->RequestStop();
        // From inside a notification the playback cannot end until we return.
        if (state.playThread != std::this_thread::get_id())
            state.idle.wait(lock, [&] { return state.session == nullptr; });
    }
    state.volume = -1;
    state.mute = -1;
    return VXP_OK;
}

int Play(void* a)
{
    const auto* request = static_cast<const PLAYREQUEST*>(a);
    if (!request || !request->commandLine)
        return VXP_E_INVALID;
    vexoplayer::PlayArguments arguments;
    if (!vexoplayer::ParseCommandLine(request->commandLine, arguments))
        return VXP_E_INVALID;
    if (arguments.target) {
        const auto* target = reinterpret_cast<const VIDEOTARGET*>(arguments.target);
        if (target->size < int32_t(sizeof(VIDEOTARGET)) || !target->frameReady ||
            (target->pixelFormat != VXP_PIXEL_BGRX && target->pixelFormat != VXP_PIXEL_RGBX))
            return VXP_E_INVALID;
    }
    if (!NumericLocaleIsC())
        return VXP_E_LOCALE;

    EngineState& state = State();
    std::unique_lock lock(state.lock);
    if (state.session)
        return VXP_E_BUSY;
    PlayerSession session(std::move(arguments), request->notify, request->context, state.volume,
                          state.mute);
    // Registered for the other codes while it runs, and taken away on every way out.
    struct Registration
    {
        EngineState& state;
        Registration(EngineState& engine, PlayerSession* session) : state(engine)
        {
            state.session = session;
            state.playThread = std::this_thread::get_id();
        }
        ~Registration()
        {
            {
                std::lock_guard guard(state.lock);
                state.session = nullptr;
                state.playThread = {};
            }
            state.idle.notify_all();
        }
    } registration(state, &session);
    lock.unlock();

    return session.Run();
}

int Stop()
{
    EngineState& state = State();
    std::lock_guard lock(state.lock);
    if (!state.session)
        return VXP_E_STATE;
    state.session->RequestStop();
    return VXP_OK;
}

int Seek(void* a, intptr_t b)
{
    const auto* request = static_cast<const SEEKREQUEST*>(a);
    if (!request || b != VXP_SEEK_FROM_START)
        return VXP_E_INVALID;
    EngineState& state = State();
    std::lock_guard lock(state.lock);
    return state.session ? state.session->Seek(request->seconds) : VXP_E_STATE;
}

int Pause(void* a)
{
    const bool paused = a != nullptr;
    EngineState& state = State();
    std::lock_guard lock(state.lock);
    return state.session ? state.session->Pause(paused) : VXP_E_STATE;
}

int Redraw()
{
    EngineState& state = State();
    std::lock_guard lock(state.lock);
    return state.session ? state.session->Redraw() : VXP_E_STATE;
}

int GetProperty(void* a, intptr_t b)
{
    const auto id = int(reinterpret_cast<intptr_t>(a));
    void* result = reinterpret_cast<void*>(b);
    if (!result)
        return VXP_E_INVALID;
    EngineState& state = State();
    std::lock_guard lock(state.lock);
    switch (id) {
    case VXP_PROP_LENGTH:
        *static_cast<double*>(result) = 0;
        break;
    case VXP_PROP_VIDEOSIZE:
        *static_cast<VIDEOSIZE*>(result) = VIDEOSIZE{0, 0};
        break;
    case VXP_PROP_ASPECT:
        *static_cast<float*>(result) = 0;
        break;
    case VXP_PROP_SOUND:
        *static_cast<int32_t*>(result) = VXP_SOUND_NONE;
        break;
    case VXP_PROP_VOLUME:
        *static_cast<int32_t*>(result) = state.volume < 0 ? 100 : state.volume;
        return VXP_OK;
    case VXP_PROP_MUTE:
        *static_cast<int32_t*>(result) = state.mute < 0 ? 0 : state.mute;
        return VXP_OK;
    default:
        return VXP_E_INVALID;
    }
    return state.session ? state.session->GetProperty(id, result) : VXP_E_STATE;
}

int SetProperty(void* a, intptr_t b)
{
    const auto id = int(reinterpret_cast<intptr_t>(a));
    EngineState& state = State();
    std::lock_guard lock(state.lock);
    switch (id) {
    case VXP_PROP_VOLUME:
        state.volume = int(std::clamp<intptr_t>(b, 0, 100));
        return state.session ? state.session->SetVolume(state.volume) : VXP_OK;
    case VXP_PROP_MUTE:
        state.mute = b != 0 ? 1 : 0;
        return state.session ? state.session->SetMute(state.mute != 0) : VXP_OK;
    default:
        return VXP_E_INVALID;
    }
}

} // namespace

extern "C" VXP_EXPORT int VexoPlayer(int code, void* a, intptr_t b)
{
    // No exception may cross into the program.
    try {
        switch (code) {
        case VXP_MSG_INIT:
            return Initialize(a, b);
        case VXP_MSG_START:
            return Start(a);
        case VXP_MSG_RELEASE:
            return Release();
        case VXP_MSG_PLAY:
            return Play(a);
        case VXP_MSG_SEEK:
            return Seek(a, b);
        case VXP_MSG_PAUSE:
            return Pause(a);
        case VXP_MSG_STOP:
            return Stop();
        case VXP_MSG_REDRAW:
            return Redraw();
        case VXP_MSG_GETPROPERTY:
            return GetProperty(a, b);
        case VXP_MSG_SETPROPERTY:
            return SetProperty(a, b);
        default:
            return VXP_E_INVALID;
        }
    } catch (...) {
        return VXP_E_FAILED;
    }
}
