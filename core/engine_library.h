#pragma once
// CEngineLibrary: loads one engine library, looks up its single entry point and
// runs the start-up handshake both engines share. The message codes belong to the wrappers.
#include <cstdint>

#include <QString>

// What a wrapper returns when no engine library is loaded (or it could not be loaded
// again): a value no engine result uses, so "no engine" is never taken for a failure the
// engine reported.
constexpr int ENGINE_E_NOTLOADED = -1000;

class CEngineLibrary
{
public:
    enum class LoadResult {
        Loaded,
        NotLoaded,    // the library itself could not be loaded: GetErrorText() says why
        EntryMissing, // loaded, but without the entry point; unloaded again
        Refused,      // loaded, but the handshake failed; released and unloaded again
    };

    // Sends one message of the handshake: the entry point is the wrapper's to type.
    using HandshakeSend = int (*)(const CEngineLibrary& library, int code, void* argument1,
                                  intptr_t argument2);

    CEngineLibrary() = default;
    CEngineLibrary(const CEngineLibrary&) = delete;
    CEngineLibrary& operator=(const CEngineLibrary&) = delete;
    ~CEngineLibrary();

    // Loads the library at path (a bare name is searched by the system) and looks up
    // entryName. Anything loaded before is unloaded first.
    LoadResult Load(const QString& path, const char* entryName);
    // Load, then the handshake of engine_info.h: 101 with a zeroed ENGINEINFO must succeed
    // and report interfaceVersion, then 102 must succeed. After a failed handshake the
    // library is released (103) before it is unloaded, as both engine headers ask.
    LoadResult Attach(const QString& path, const char* entryName, int interfaceVersion,
                      HandshakeSend send);
    // Loads again from the same path and entry name (after Unload).
    LoadResult Reload();
    void Unload();

    bool IsLoaded() const { return m_entry != nullptr; }
    const QString& GetPath() const { return m_path; }
    // The loader's text for the last failed load.
    const QString& GetErrorText() const { return m_errorText; }

    // Calls the entry point, typed as Entry; ENGINE_E_NOTLOADED while nothing is loaded.
    template <typename Entry, typename... Args> int Call(Args... arguments) const
    {
        if (!m_entry)
            return ENGINE_E_NOTLOADED;
        return reinterpret_cast<Entry>(m_entry)(arguments...);
    }

private:
    QString m_path;
    QByteArray m_entryName;
    void* m_module = nullptr;
    void* m_entry = nullptr;
    QString m_errorText;
};
