#include "player_session.h"

#include "file_ops.h"

#include <mpv/client.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

namespace vexoplayer {
namespace {

enum ObservedProperty : std::uint64_t { kTimePosition = 1, kPause = 2 };

// Longest wait for the core to end the file after a stop request.
constexpr auto kStopGrace = std::chrono::milliseconds(1000);

// libmpv reads "proto://..." as a URL and "-" as standard input; an absolute path or one
// that starts with "./" is always a local file.
std::string LocalPath(const std::string& path)
{
    return vexocommon::IsAbsolutePath(path) ? path : vexocommon::JoinPath(".", path);
}

std::int64_t GetInt(mpv_handle* handle, const char* name)
{
    std::int64_t value = 0;
    return mpv_get_property(handle, name, MPV_FORMAT_INT64, &value) >= 0 ? value : 0;
}

double GetDouble(mpv_handle* handle, const char* name)
{
    double value = 0;
    return mpv_get_property(handle, name, MPV_FORMAT_DOUBLE, &value) >= 0 ? value : 0;
}

// Empty when the property is unavailable.
std::string GetString(mpv_handle* handle, const std::string& name)
{
    char* value = mpv_get_property_string(handle, name.c_str());
    std::string text = value ? value : "";
    mpv_free(value);
    return text;
}

} // namespace

PlayerSession::PlayerSession(PlayArguments arguments, PLAYERNOTIFYPROC notify, void* context,
                             int volume, int mute)
    : m_arguments(std::move(arguments)), m_notify(notify), m_notifyContext(context),
      m_initialVolume(volume), m_initialMute(mute)
{
    m_target = reinterpret_cast<const VIDEOTARGET*>(m_arguments.target);
}

PlayerSession::~PlayerSession()
{
    Teardown();
}

int PlayerSession::Run()
{
    int result = Setup();
    if (result == VXP_OK)
        Loop();
    Teardown();
    if (result != VXP_OK)
        return result;
    if (m_started) {
        Notify(VXP_NOTIFY_ENDED, nullptr);
        return VXP_OK;
    }
    // Stopped while loading is no failure; anything else that never started is.
    return m_stopRequested && !m_failed ? VXP_OK : VXP_E_MEDIA;
}

int PlayerSession::Setup()
{
    if (!vexocommon::IsRegularFile(m_arguments.path))
        return VXP_E_NOFILE;

    m_handle = mpv_create();
    if (!m_handle)
        return VXP_E_FAILED;

    // An isolated core: no user configuration or scripts, and nothing opened but the file
    // itself, whatever it holds. access-references=no makes mpv refuse its readers that
    // follow references (EDL, cue, playlists, archives, disc folders, ordered chapters) and
    // libavformat's nested opens (HLS and DASH segments, mov references). libavformat still
    // opens some by itself: a concat list's entries, a session description's RTP and UDP
    // sockets. mpv hands it the file already open, so it needs no protocol: an empty
    // protocol whitelist refuses them all ("file" would still let a concat list play the
    // files beside it).
    const char* const isolationOptions[][2] = {{"config", "no"},
                                               {"load-scripts", "no"},
                                               {"ytdl", "no"},
                                               {"access-references", "no"},
                                               {"ordered-chapters", "no"},
                                               {"load-unsafe-playlists", "no"},
                                               {"autoload-files", "no"},
                                               {"sub-auto", "no"},
                                               {"audio-file-auto", "no"},
                                               {"cover-art-auto", "no"},
                                               {"demuxer-lavf-o", "protocol_whitelist="}};
    for (const auto& option : isolationOptions) {
        if (mpv_set_option_string(m_handle, option[0], option[1]) < 0)
            return VXP_E_FAILED;
    }
    // No on-screen display and no window or input of its own.
    const char* const fixedOptions[][2] = {{"osc", "no"},
                                           {"load-stats-overlay", "no"},
                                           {"load-osd-console", "no"},
                                           {"load-auto-profiles", "no"},
                                           {"input-default-bindings", "no"},
                                           {"input-vo-keyboard", "no"},
                                           {"resume-playback", "no"},
                                           {"osd-level", "0"},
                                           {"osd-bar", "no"},
                                           {"hwdec", "no"},
                                           {"keep-open", "no"},
                                           {"idle", "yes"},
                                           {"audio-client-name", "Morvane"}};
    for (const auto& option : fixedOptions)
        mpv_set_option_string(m_handle, option[0],
                              option[1]); // options an older core lacks are fine

    if (mpv_set_option_string(m_handle, "vo", m_target ? "libmpv" : "null") < 0)
        return VXP_E_FAILED;
    if (!SetAudioOutput())
        return VXP_E_FAILED;

    if (m_arguments.crop) {
        char filter[128];
        std::snprintf(filter, sizeof filter, "lavfi-crop=w=%d:h=%d:x=%d:y=%d",
                      m_arguments.cropWidth, m_arguments.cropHeight, m_arguments.cropX,
                      m_arguments.cropY);
        if (mpv_set_option_string(m_handle, "vf", filter) < 0)
            return VXP_E_FAILED;
    }
    if (!m_arguments.audioPath.empty()) {
        if (vexocommon::IsRegularFile(m_arguments.audioPath)) {
            // A list node, so that no character of the path is read as a list separator.
            std::string localPath = LocalPath(m_arguments.audioPath);
            mpv_node entry{};
            entry.format = MPV_FORMAT_STRING;
            entry.u.string = localPath.data();
            mpv_node_list list{};
            list.num = 1;
            list.values = &entry;
            mpv_node node{};
            node.format = MPV_FORMAT_NODE_ARRAY;
            node.u.list = &list;
            if (mpv_set_option(m_handle, "audio-files", MPV_FORMAT_NODE, &node) < 0)
                return VXP_E_FAILED;
        } else {
            // The replacement is gone: play silently rather than with the file's own sound.
            mpv_set_option_string(m_handle, "aid", "no");
            m_soundOff = true;
        }
    }
    if (m_initialVolume >= 0) {
        double volume = m_initialVolume;
        mpv_set_option(m_handle, "volume", MPV_FORMAT_DOUBLE, &volume);
    }
    if (m_initialMute >= 0) {
        int mute = m_initialMute ? 1 : 0;
        mpv_set_option(m_handle, "mute", MPV_FORMAT_FLAG, &mute);
    }

    if (mpv_initialize(m_handle) < 0)
        return VXP_E_FAILED;
    if (m_target) {
        m_renderer = std::make_unique<VideoRenderer>(*m_target);
        if (!m_renderer->Start(m_handle))
            return VXP_E_FAILED;
    }
    mpv_observe_property(m_handle, kTimePosition, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_observe_property(m_handle, kPause, "pause", MPV_FORMAT_FLAG);
    // Lets the loop refuse every entry after the first, so that not even the opening of a
    // playlist's entry starts while the playback is being torn down.
    mpv_hook_add(m_handle, 0, "on_load", 0);

    {
        std::lock_guard lock(m_lock);
        m_liveHandle = m_handle;
    }
    if (m_stopRequested)
        return VXP_OK;
    const std::string path = LocalPath(m_arguments.path);
    const char* command[] = {"loadfile", path.c_str(), nullptr};
    if (mpv_command(m_handle, command) < 0)
        return VXP_E_FAILED;
    return VXP_OK;
}

void PlayerSession::Loop()
{
    using Clock = std::chrono::steady_clock;
    bool stopSent = false;
    Clock::time_point deadline;
    const auto sendStop = [&] {
        if (stopSent)
            return;
        const char* command[] = {"stop", nullptr};
        mpv_command(m_handle, command);
        stopSent = true;
        deadline = Clock::now() + kStopGrace;
    };

    while (true) {
        if (m_stopRequested)
            sendStop();
        if (stopSent && Clock::now() >= deadline)
            return;
        const mpv_event* event = mpv_wait_event(m_handle, stopSent ? 0.05 : -1);
        switch (event->event_id) {
        case MPV_EVENT_HOOK: {
            const auto* hook = static_cast<const mpv_event_hook*>(event->data);
            if (m_firstLoadSeen) {
                m_failed = true;
                sendStop();
            }
            m_firstLoadSeen = true;
            mpv_hook_continue(m_handle, hook->id);
            break;
        }
        case MPV_EVENT_FILE_LOADED:
            OnFileLoaded();
            break;
        case MPV_EVENT_VIDEO_RECONFIG:
            OnVideoReconfig();
            break;
        case MPV_EVENT_PLAYBACK_RESTART:
            if (!m_started && !m_stopRequested) {
                m_sound = ReadSound();
                m_started = true;
                Notify(VXP_NOTIFY_STARTED, nullptr);
                if (m_pauseState) {
                    m_pausedNotified = true;
                    Notify(VXP_NOTIFY_PAUSED, reinterpret_cast<void*>(std::intptr_t(1)));
                }
            }
            break;
        case MPV_EVENT_PROPERTY_CHANGE: {
            const auto* property = static_cast<const mpv_event_property*>(event->data);
            if (event->reply_userdata == kTimePosition && property->format == MPV_FORMAT_DOUBLE) {
                double seconds = *static_cast<const double*>(property->data);
                if (m_started && !stopSent)
                    Notify(VXP_NOTIFY_POSITION, &seconds);
            } else if (event->reply_userdata == kPause && property->format == MPV_FORMAT_FLAG) {
                m_pauseState = *static_cast<const int*>(property->data) != 0;
                if (m_started && !stopSent && m_pauseState != m_pausedNotified) {
                    m_pausedNotified = m_pauseState;
                    Notify(VXP_NOTIFY_PAUSED,
                           reinterpret_cast<void*>(std::intptr_t(m_pauseState ? 1 : 0)));
                }
            }
            break;
        }
        case MPV_EVENT_END_FILE: {
            const auto* end = static_cast<const mpv_event_end_file*>(event->data);
            // A playlist ends with a redirect to its entries, which are not played.
            if (end->reason == MPV_END_FILE_REASON_REDIRECT || (!m_started && !m_stopRequested))
                m_failed = true;
            return;
        }
        case MPV_EVENT_IDLE:
            if (stopSent)
                return;
            break;
        case MPV_EVENT_SHUTDOWN:
            return;
        default:
            break;
        }
    }
}

void PlayerSession::Teardown()
{
    {
        std::lock_guard lock(m_lock);
        m_liveHandle = nullptr;
    }
    // The render context must go before the core it belongs to.
    if (m_renderer)
        m_renderer->Stop();
    if (m_handle) {
        mpv_terminate_destroy(m_handle);
        m_handle = nullptr;
    }
    m_renderer.reset();
}

void PlayerSession::Notify(int code, void* data)
{
    if (m_notify)
        m_notify(code, data, m_notifyContext);
}

void PlayerSession::OnFileLoaded()
{
    if (m_arguments.audioPath.empty())
        return;
    // Play the replacement's audio instead of the file's own; without one, play silently.
    std::int64_t audioTrack = -1;
    const std::int64_t count = GetInt(m_handle, "track-list/count");
    for (std::int64_t index = 0; index < count && audioTrack < 0; ++index) {
        const std::string prefix = "track-list/" + std::to_string(index) + "/";
        const bool isAudio = GetString(m_handle, prefix + "type") == "audio";
        int external = 0;
        mpv_get_property(m_handle, (prefix + "external").c_str(), MPV_FORMAT_FLAG, &external);
        if (isAudio && external)
            audioTrack = GetInt(m_handle, (prefix + "id").c_str());
    }
    if (audioTrack > 0) {
        mpv_set_property(m_handle, "aid", MPV_FORMAT_INT64, &audioTrack);
    } else {
        mpv_set_property_string(m_handle, "aid", "no");
        m_soundOff = true;
    }
}

bool PlayerSession::SetAudioOutput()
{
    const std::string& output = m_arguments.audioOutput;
    if (output == "auto")
        return true;
    if (output == "null")
        return mpv_set_option_string(m_handle, "ao", "null") >= 0;
    // one device of one driver, and no other driver when it cannot be opened
    const std::string driver = output.substr(0, output.find('/'));
    return mpv_set_option_string(m_handle, "ao", driver.c_str()) >= 0 &&
           mpv_set_option_string(m_handle, "audio-device", output.c_str()) >= 0;
}

int PlayerSession::ReadSound() const
{
    // Playback starts only once the sound is ready to play or has been given up, so the
    // output is settled here.
    if (!GetString(m_handle, "current-ao").empty())
        return VXP_SOUND_PLAYING;
    if (m_soundOff)
        return VXP_SOUND_NONE;
    // libmpv drops the audio track when no output opens, so the file's track list tells a
    // missing output from a file without sound
    const std::int64_t count = GetInt(m_handle, "track-list/count");
    for (std::int64_t index = 0; index < count; ++index) {
        if (GetString(m_handle, "track-list/" + std::to_string(index) + "/type") == "audio")
            return VXP_SOUND_NO_OUTPUT;
    }
    return VXP_SOUND_NONE;
}

void PlayerSession::OnVideoReconfig()
{
    const int width = int(GetInt(m_handle, "video-params/w"));
    const int height = int(GetInt(m_handle, "video-params/h"));
    const double aspect = GetDouble(m_handle, "video-params/aspect");
    const int displayWidth = int(GetInt(m_handle, "video-out-params/dw"));
    const int displayHeight = int(GetInt(m_handle, "video-out-params/dh"));
    // When the video goes away at the end, the last size stays for any frame still due.
    if (m_renderer && displayWidth > 0 && displayHeight > 0)
        m_renderer->SetDisplaySize(displayWidth, displayHeight);
    if (width <= 0 || height <= 0)
        return;
    if (width == m_videoWidth && height == m_videoHeight && aspect == m_videoAspect)
        return;
    m_videoWidth = width;
    m_videoHeight = height;
    m_videoAspect = aspect;
    if (m_target && m_target->message)
        m_target->message(m_target->context, VXP_VIDEO_SIZE_KNOWN);
}

void PlayerSession::RequestStop()
{
    m_stopRequested = true;
    std::lock_guard lock(m_lock);
    if (m_liveHandle)
        mpv_wakeup(m_liveHandle);
}

int PlayerSession::Seek(double seconds)
{
    if (!std::isfinite(seconds))
        return VXP_E_INVALID;
    if (seconds < 0)
        seconds = 0;
    std::lock_guard lock(m_lock);
    if (!m_liveHandle || !m_started)
        return VXP_E_STATE;
    return mpv_set_property(m_liveHandle, "time-pos", MPV_FORMAT_DOUBLE, &seconds) >= 0
               ? VXP_OK
               : VXP_E_FAILED;
}

int PlayerSession::Pause(bool paused)
{
    std::lock_guard lock(m_lock);
    if (!m_liveHandle || !m_started)
        return VXP_E_STATE;
    int flag = paused ? 1 : 0;
    return mpv_set_property(m_liveHandle, "pause", MPV_FORMAT_FLAG, &flag) >= 0 ? VXP_OK
                                                                                : VXP_E_FAILED;
}

int PlayerSession::Redraw()
{
    std::lock_guard lock(m_lock);
    if (!m_liveHandle)
        return VXP_E_STATE;
    if (m_renderer)
        m_renderer->Redraw();
    return VXP_OK;
}

int PlayerSession::GetProperty(int id, void* result)
{
    std::lock_guard lock(m_lock);
    if (!m_liveHandle)
        return VXP_E_STATE;
    switch (id) {
    case VXP_PROP_LENGTH:
        *static_cast<double*>(result) = GetDouble(m_liveHandle, "duration");
        return VXP_OK;
    case VXP_PROP_VIDEOSIZE: {
        auto* size = static_cast<VIDEOSIZE*>(result);
        size->width = std::int32_t(GetInt(m_liveHandle, "width"));
        size->height = std::int32_t(GetInt(m_liveHandle, "height"));
        return VXP_OK;
    }
    case VXP_PROP_ASPECT:
        *static_cast<float*>(result) = float(GetDouble(m_liveHandle, "video-params/aspect"));
        return VXP_OK;
    case VXP_PROP_SOUND:
        *static_cast<std::int32_t*>(result) = m_sound;
        return VXP_OK;
    default:
        return VXP_E_INVALID;
    }
}

int PlayerSession::SetVolume(int volume)
{
    std::lock_guard lock(m_lock);
    if (!m_liveHandle)
        return VXP_E_STATE;
    double value = volume;
    return mpv_set_property(m_liveHandle, "volume", MPV_FORMAT_DOUBLE, &value) >= 0 ? VXP_OK
                                                                                    : VXP_E_FAILED;
}

int PlayerSession::SetMute(bool mute)
{
    std::lock_guard lock(m_lock);
    if (!m_liveHandle)
        return VXP_E_STATE;
    int flag = mute ? 1 : 0;
    return mpv_set_property(m_liveHandle, "mute", MPV_FORMAT_FLAG, &flag) >= 0 ? VXP_OK
                                                                               : VXP_E_FAILED;
}

} // namespace vexoplayer
