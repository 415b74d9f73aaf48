/*
 * Keeps the state, length, picture size and sound settings of one playback and passes commands to
 * the shared engine. Play blocks its thread inside the engine, which calls the On... methods from
 * there; those fill the atomic fields that the getters read. Commands and property calls go
 * through IsEngineMine first and give -1 when it refuses.
 */
#include "player/playback.h"

#include <algorithm>

#include <QFileInfo>

CPlayback::CPlayback() = default;

CPlayback::~CPlayback() = default;

void CPlayback::ReadVideoSize()
{
    // Preset to zero so that a refused query leaves 0 as the size, not stray values.
    VIDEOSIZE size{0, 0};
    GetProperty(VXP_PROP_VIDEOSIZE, &size);
    float aspect = 0;
    GetProperty(VXP_PROP_ASPECT, &aspect);
    m_videoWidth = std::max(0, int(size.width));
    m_videoHeight = std::max(0, int(size.height));
    m_aspect = aspect;
}

void CPlayback::OnStarted()
{
    m_length = 0;
    m_videoWidth = 0;
    m_videoHeight = 0;
    m_aspect = 0;
    double length = 0;
    GetProperty(VXP_PROP_LENGTH, &length);
    m_length = std::max(0.0, length);
    int32_t sound = VXP_SOUND_NONE;
    GetProperty(VXP_PROP_SOUND, &sound);
    m_sound = sound;
    ReadVideoSize();
    // The engine is reloaded after every playback, so the stored settings have to be sent to the
    // fresh one.
    SetVolume(m_volume);
    SetMute(m_mute);
    m_state = STATE_PLAYING;
}

void CPlayback::OnStopped()
{
    m_state = STATE_STOPPED;
}

void CPlayback::OnPosition(double)
{}

void CPlayback::OnPaused(bool paused)
{
    m_state = paused ? STATE_PAUSED : STATE_PLAYING;
}

int CPlayback::Play()
{
    const QFileInfo file(m_args.path);
    if (m_args.path.isEmpty() || !file.isFile())
        return -1;
    m_length = 0;
    m_videoWidth = 0;
    m_videoHeight = 0;
    m_aspect = 0;
    if (!m_pEngine)
        return -1;
    // m_args is passed by reference and must stay unchanged until this returns.
    return m_pEngine->Play(m_args, this);
}

// Only the playback the engine is playing reaches it: another window's buttons must never
// pause, stop or move it.
int CPlayback::Pause(bool pause)
{
    return IsEngineMine() ? m_pEngine->Pause(pause) : -1;
}

int CPlayback::Stop()
{
    return IsEngineMine() ? m_pEngine->Stop() : -1;
}

int CPlayback::Seek(double seconds, int mode)
{
    // IsEngineMine is also true while nothing plays, hence the separate check for the stopped
    // state.
    if (!IsEngineMine() || IsStopped())
        return -1;
    return m_pEngine->Seek(seconds, mode);
}

int CPlayback::SetVolume(int volume)
{
    // Stored even if sending fails, for OnStarted to send later; 130 becomes 100.
    m_volume = std::clamp(volume, 0, 100);
    return SetProperty(VXP_PROP_VOLUME, m_volume);
}

int CPlayback::SetMute(bool mute)
{
    m_mute = mute;
    const int result = SetProperty(VXP_PROP_MUTE, mute ? 1 : 0);
    if (!mute)
        SetVolume(m_volume);
    return result;
}

int CPlayback::GetProperty(int id, void* result)
{
    return IsEngineMine() ? m_pEngine->GetProperty(id, result) : -1;
}

int CPlayback::SetProperty(int id, intptr_t value)
{
    return IsEngineMine() ? m_pEngine->SetProperty(id, value) : -1;
}

bool CPlayback::IsEngineMine() const
{
    // with nothing playing, settings such as the volume go to the engine for the next start
    return m_pEngine && !m_pEngine->IsPlayingOther(this);
}
