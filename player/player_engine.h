#pragma once
// CPlayerEngine: the program's only caller of the player engine library (VexoPlayer2.so).
// It is loaded once at start-up with its handshake (101, 102); after every playback (201)
// it is released and loaded again (103, unload, load, without the handshake), so each
// playback starts from a fresh engine and nothing survives between them.
//
// 201 blocks its caller (the player's playback thread) until playback has ended, while
// the user-interface thread keeps sending stop, pause, seek and property calls. A shared
// lock lets those calls run alongside 201 but never while the library is being swapped;
// a notification that calls back from inside 201 runs without taking it again.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <shared_mutex>

#include <QString>

#include "core/engine_library.h"
#include "engines/vexoplayer/vexoplayer.h"

class CPlayback;

// What one playback plays: the file, the replacement audio, the video target and the
// crop rectangle. Reset before every playback.
struct PLAYERARGS
{
    QString path;
    QString audioPath;
    // The video target given after "-wid": the address of a VIDEOTARGET, pointer-wide so
    // that it holds an address on 64-bit systems; 0 for no video output.
    intptr_t window = 0;
    int cropX = -1;
    int cropY = -1;
    int cropWidth = -1;
    int cropHeight = -1;
    // The engine's audio output, empty for its own choice: "null", or DRIVER/DEVICE.
    QString audioOutput;

    void Reset() { *this = PLAYERARGS(); }
};

class CPlayerEngine
{
public:
    CPlayerEngine() = default;
    CPlayerEngine(const CPlayerEngine&) = delete;
    CPlayerEngine& operator=(const CPlayerEngine&) = delete;
    virtual ~CPlayerEngine();

    // Loads the library at path and runs the handshake (101 must report interface 2, 102
    // must succeed). On failure nothing stays loaded; GetErrorText() then holds the
    // loader's text when the library itself could not be loaded.
    virtual bool Attach(const QString& path);
    // Stops a running playback, releases (103) and unloads the library.
    virtual void Detach();
    bool IsAttached() const;
    const QString& GetErrorText() const { return m_errorText; }

    // Sends a message to the loaded library; ENGINE_E_NOTLOADED while none is loaded.
    virtual int Call(int code, void* argument1, intptr_t argument2);

    // Plays args with listener receiving the notifications (201), then reloads the
    // library. The engine's result, or ENGINE_E_NOTLOADED when no library is loaded.
    // The library plays one file at a time: a playback still running (another window's)
    // is stopped first, and this one starts once it has ended.
    virtual int Play(const PLAYERARGS& args, CPlayback* listener);
    // True while listener's playback is the one the library plays: only its owner may
    // pause, stop, seek or change it.
    bool IsPlaying(const CPlayback* listener) const
    {
        return listener && m_owner.load() == listener;
    }
    // True while another playback than listener's is playing.
    bool IsPlayingOther(const CPlayback* listener) const
    {
        const CPlayback* owner = m_owner.load();
        return owner && owner != listener;
    }
    int Pause(bool pause);
    int Stop();
    int Seek(double seconds, int mode);
    int GetProperty(int id, void* result);
    int SetProperty(int id, intptr_t value);

    // The command line of 201 for args.
    virtual QString BuildCommandLine(const PLAYERARGS& args) const;

private:
    int Send(int code, void* argument1, intptr_t argument2) const;

    mutable std::shared_mutex m_lock; // exclusive only while the library is swapped
    std::timed_mutex m_playSlot;      // held by the one running Play
    std::atomic<const CPlayback*> m_owner{nullptr};
    CEngineLibrary m_library;
    QString m_errorText;
};

// The file name of the player engine library.
QString GetPlayerLibraryName();

// The number after "-colorkey": the COLORREF of the video window's background, RGB(16, 0, 16).
constexpr int kVideoColorKey = 0x100010;
