#pragma once
// CPlayback: the playback half of the player, between the player window and the engine
// wrapper. Play runs on the playback thread and returns when playback has ended; the four
// notifications arrive on that thread during it. Everything the notifications write and the
// user-interface thread reads is atomic: no lock is used.
#include <atomic>
#include <cstdint>

#include "player/player_engine.h"

class CPlayback
{
public:
    enum State { STATE_STOPPED = 0, STATE_PLAYING = 1, STATE_PAUSED = 2 };

    CPlayback();
    CPlayback(const CPlayback&) = delete;
    CPlayback& operator=(const CPlayback&) = delete;

    // Engine notifications (on the playback thread).
    // Reads length, size and aspect afresh, sends volume and mute again, state playing.
    virtual void OnStarted();
    virtual void OnStopped();
    virtual void OnPosition(double seconds);
    virtual void OnPaused(bool paused);

    virtual ~CPlayback();

    // Plays the arguments; -1 at once when their path is not an existing file.
    virtual int Play();
    virtual int Pause(bool pause);
    virtual int Stop();
    // Sent only while playing or paused; -1 otherwise.
    virtual int Seek(double seconds, int mode);
    virtual int GetState() const { return m_state; }
    virtual bool IsStopped() const { return m_state == STATE_STOPPED; }
    virtual bool IsPlaying() const { return m_state == STATE_PLAYING; }
    virtual bool IsPaused() const { return m_state == STATE_PAUSED; }
    virtual int GetVolume() const { return m_volume; }
    // Stores the volume (0 to 100) and sends it to the engine.
    virtual int SetVolume(int volume);
    virtual bool GetMute() const { return m_mute; }
    // Stores the flag and sends it; unmuting sends the stored volume again.
    virtual int SetMute(bool mute);
    virtual int GetProperty(int id, void* result);
    virtual int SetProperty(int id, intptr_t value);
    virtual void SetZoom(int zoom) { m_zoom = zoom; }

    void SetEngine(CPlayerEngine* engine) { m_pEngine = engine; }
    CPlayerEngine* GetEngine() const { return m_pEngine; }
    const PLAYERARGS& GetArgs() const { return m_args; }
    double GetLength() const { return m_length; }
    int GetVideoWidth() const { return m_videoWidth; }
    int GetVideoHeight() const { return m_videoHeight; }
    float GetAspect() const { return m_aspect; }
    // VXP_SOUND_*: where the sound of the current playback goes, read when it started.
    int GetSound() const { return m_sound; }
    int GetZoom() const { return m_zoom; }

    // Reads the video size (3002) and aspect (3003) from the engine again.
    void ReadVideoSize();

protected:
    // False while the engine plays another window's playback.
    bool IsEngineMine() const;

    PLAYERARGS m_args;                  // written only while no playback thread runs
    CPlayerEngine* m_pEngine = nullptr; // not owned
    std::atomic<double> m_length{0};    // seconds
    std::atomic<int> m_videoWidth{0};
    std::atomic<int> m_videoHeight{0};
    std::atomic<float> m_aspect{0};
    std::atomic<int> m_sound{VXP_SOUND_NONE};
    std::atomic<int> m_zoom{0}; // percent; 0 fits the video to the area
    std::atomic<int> m_state{STATE_STOPPED};
    std::atomic<int> m_volume{50};
    std::atomic<bool> m_mute{false};
};
