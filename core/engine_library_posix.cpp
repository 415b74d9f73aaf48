// CEngineLibrary's loading with the dynamic loader.
#include "core/engine_library.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QFile>

CEngineLibrary::LoadResult CEngineLibrary::Load(const QString& path, const char* entryName)
{
    Unload();
    // Stored before the load is tried, so Reload() can try again after a failure.
    m_path = path;
    m_entryName = entryName;
    m_errorText.clear();

    dlerror();
    // RTLD_NOW makes unresolved functions fail here instead of at their first call.
    m_module = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_module) {
        // Reading dlerror() also clears it, so the text is fetched once.
        const char* error = dlerror();
        m_errorText = error ? QString::fromLocal8Bit(error)
                            : QCoreApplication::translate("CEngineLibrary", "unknown error");
        return LoadResult::NotLoaded;
    }
    m_entry = dlsym(m_module, entryName);
    if (!m_entry) {
        dlclose(m_module);
        m_module = nullptr;
        return LoadResult::EntryMissing;
    }
    return LoadResult::Loaded;
}

void CEngineLibrary::Unload()
{
    // With both pointers cleared, a repeated call, as from Load() or the destructor, does nothing.
    m_entry = nullptr;
    if (m_module) {
        dlclose(m_module);
        m_module = nullptr;
    }
}
