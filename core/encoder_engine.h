#pragma once
// CEncoderEngine: the program's only caller of the encoder engine library. Every
// operation reloads the library first (release, unload, load from the same path), so each
// call starts from a fresh engine. A reload must never unload the library under a call
// that another thread is still making: conversions (RunCommand, Convert) may run on
// several threads at once and share the loaded library, which is reloaded only when none
// is running (the engine keeps no state between calls); every other operation waits until
// no conversion runs. A listener must not call back into the engine.
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include <QString>

#include "core/engine_library.h"
#include "engines/vexoencoder/vexoencoder.h"

class CConvertListener;
class CEncodeArgs;
class CMediaInfo;

class CEncoderEngine
{
public:
    CEncoderEngine() = default;
    CEncoderEngine(const CEncoderEngine&) = delete;
    CEncoderEngine& operator=(const CEncoderEngine&) = delete;
    virtual ~CEncoderEngine();

    // Loads the library at path and runs the start-up handshake (101, 102). On failure
    // nothing stays loaded; GetErrorText() then holds the loader's text when the library
    // itself could not be loaded, and is empty for the failures that stay silent.
    virtual bool Attach(const QString& path);
    // Releases (103) and unloads the library.
    virtual void Detach();
    bool IsAttached() const;
    const QString& GetErrorText() const { return m_errorText; }

    // Sends a message to the loaded library without reloading; ENGINE_E_NOTLOADED when none
    // is loaded.
    virtual int Call(int code, intptr_t argument1, intptr_t argument2);
    // Runs a command text (201); the listener, when given, receives the progress.
    // The engine's result (0 = success), or ENGINE_E_NOTLOADED when the library could not
    // be reloaded.
    virtual int RunCommand(const QString& commandText, CConvertListener* listener);
    // Builds the command text of args and runs it; VXE_E_INVALID when args make no command.
    virtual int Convert(const CEncodeArgs& args, CConvertListener* listener);
    // Writes one frame of the video at ms into an image file.
    virtual int GrabFrame(const QString& videoPath, const QString& imagePath, int ms);
    // 202: the engine's result or ENGINE_E_NOTLOADED; caps gets the capability bits.
    virtual int QueryFile(const QString& path, int& caps);
    // The capability bits (VXE_CAPS_AUDIO, VXE_CAPS_VIDEO); 0 when the engine failed,
    // -1 when the library could not be reloaded.
    virtual int GetFileCaps(const QString& path);
    // 203 into a record the caller zeroed; the engine's result or ENGINE_E_NOTLOADED.
    virtual int ProbeRaw(const QString& path, MEDIAPROBE& record);
    // Probes a file into info: 1 success, 0 failure (also for a missing file), -1 when the
    // library could not be reloaded (info is then untouched).
    virtual int Probe(const QString& path, CMediaInfo& info);
    virtual bool BuildCommandLine(const CEncodeArgs& args, QString& text);

private:
    // Release, unload and load again; false when the library cannot be loaded. Called
    // with m_lock held.
    bool Reload();
    int Send(int code, intptr_t argument1, intptr_t argument2);
    // m_lock, taken once no conversion is running.
    std::unique_lock<std::mutex> LockIdle() const;
    // Locked for a query with the library loaded (afresh when no file converts); not
    // locked when it cannot be loaded.
    std::unique_lock<std::mutex> LockForQuery();

    mutable std::mutex m_lock; // guards m_library and m_activeConversions
    mutable std::condition_variable m_idle;
    int m_activeConversions = 0;
    CEngineLibrary m_library;
    QString m_errorText;
};
