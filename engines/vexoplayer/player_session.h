#pragma once
// One playback: the mpv core created by a play request, its event loop on the caller's
// thread, and the controls other threads send while it runs. Everything is created and
// destroyed within the play request.
#include "command_line.h"
#include "vexoplayer.h"
#include "video_renderer.h"

#include <atomic>
#include <memory>
#include <mutex>

struct mpv_handle;

namespace vexoplayer {

class PlayerSession
{
public:
    // volume < 0 and mute < 0 keep libmpv's defaults.
    PlayerSession(PlayArguments arguments, PLAYERNOTIFYPROC notify, void* context, int volume,
                  int mute);
    ~PlayerSession();
    PlayerSession(const PlayerSession&) = delete;
    PlayerSession& operator=(const PlayerSession&) = delete;

    // Plays until the end, a stop request or an error; returns a VXP_* result.
    int Run();

    // From any thread; each returns a VXP_* result.
    void RequestStop();
    int Seek(double seconds);
    int Pause(bool paused);
    int Redraw();
    int GetProperty(int id, void* result);
    int SetVolume(int volume);
    int SetMute(bool mute);

private:
    int Setup();
    void Loop();
    void Teardown();
    void Notify(int code, void* data);
    void OnFileLoaded();
    void OnVideoReconfig();
    bool SetAudioOutput();
    int ReadSound() const;
    void OnLoadHook(unsigned long long hookId);

    PlayArguments m_arguments;
    PLAYERNOTIFYPROC m_notify;
    void* m_notifyContext;
    int m_initialVolume;
    int m_initialMute;

    mpv_handle* m_handle = nullptr; // owned by the playing thread
    std::unique_ptr<VideoRenderer> m_renderer;
    const VIDEOTARGET* m_target = nullptr;

    // Other threads reach the core only through m_liveHandle, under m_lock, so the
    // playing thread can take it away before it destroys the core.
    std::mutex m_lock;
    mpv_handle* m_liveHandle = nullptr;
    std::atomic<bool> m_stopRequested{false};

    // state of the playing thread
    std::atomic<bool> m_started{false}; // read by other threads
    std::atomic<int> m_sound{VXP_SOUND_NONE}; // read by other threads once started
    bool m_soundOff = false; // the request plays no sound (its replacement is missing)
    bool m_failed = false;
    bool m_firstLoadSeen = false;
    bool m_pausedNotified = false;
    bool m_pauseState = false;
    int m_videoWidth = 0;
    int m_videoHeight = 0;
    double m_videoAspect = 0;
};

} // namespace vexoplayer
