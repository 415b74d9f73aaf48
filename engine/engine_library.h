#pragma once
// CEngineLibrary: loads one engine library (dlopen) and looks up its single entry point.
// Both engine wrappers use it; the message codes belong to the wrappers.
#include <QString>

class CEngineLibrary
{
public:
    enum class LoadResult {
        Loaded,
        NotLoaded,    // the library itself could not be loaded: GetErrorText() says why
        EntryMissing, // loaded, but without the entry point; unloaded again
    };

    CEngineLibrary() = default;
    CEngineLibrary(const CEngineLibrary&) = delete;
    CEngineLibrary& operator=(const CEngineLibrary&) = delete;
    ~CEngineLibrary();

    // Loads the library at path (a bare name is searched by the system) and looks up
    // entryName. Anything loaded before is unloaded first.
    LoadResult Load(const QString& path, const char* entryName);
    // Loads again from the same path and entry name (after Unload).
    LoadResult Reload();
    void Unload();

    bool IsLoaded() const { return m_entry != nullptr; }
    const QString& GetPath() const { return m_path; }
    // The loader's text for the last failed load.
    const QString& GetErrorText() const { return m_errorText; }

    // Calls the entry point, typed as Entry; -1 while nothing is loaded.
    template <typename Entry, typename... Args> int Call(Args... arguments) const
    {
        if (!m_entry)
            return -1;
        return reinterpret_cast<Entry>(m_entry)(arguments...);
    }

private:
    QString m_path;
    QByteArray m_entryName;
    void* m_module = nullptr;
    void* m_entry = nullptr;
    QString m_errorText;
};
