/*
 * Adds to Load() what does not depend on the system loader: Attach() follows it with the
 * handshake, while Reload() repeats only the load, with the path and entry name stored before.
 */
#include "core/engine_library.h"

#include <cstring>

#include "engines/engine_info.h"

namespace {

// The message codes of the handshake, the same in both engines.
constexpr int kMessageInit = 101;
constexpr int kMessageStart = 102;
constexpr int kMessageRelease = 103;

} // namespace

CEngineLibrary::~CEngineLibrary()
{
    Unload();
}

CEngineLibrary::LoadResult CEngineLibrary::Attach(const QString& path, const char* entryName,
                                                  int interfaceVersion, HandshakeSend send)
{
    const LoadResult result = Load(path, entryName);
    if (result != LoadResult::Loaded)
        return result;
    ENGINEINFO info;
    std::memset(&info, 0, sizeof info);
    info.size = sizeof info;
    const bool initialised = send(*this, kMessageInit, &info, ENGINEINFO_REVISION) == 0 &&
                             info.interfaceVersion == interfaceVersion;
    int32_t slot = 0;
    // A failed init or a wrong version skips the start message, yet release is still sent, before
    // Unload() clears the entry point.
    if (!initialised || send(*this, kMessageStart, &slot, 0) != 0) {
        send(*this, kMessageRelease, nullptr, 0);
        Unload();
        return LoadResult::Refused;
    }
    return LoadResult::Loaded;
}

CEngineLibrary::LoadResult CEngineLibrary::Reload()
{
    const QString path = m_path;
    // A copy, because Load() assigns m_entryName while its entryName pointer is still in use.
    const QByteArray entryName = m_entryName;
    if (path.isEmpty() || entryName.isEmpty())
        return LoadResult::NotLoaded;
    return Load(path, entryName.constData());
}
