#include "engine_core.h"

#include "conversion.h"
#include "engine_result.h"
#include "media_probe.h"

#include <cstdlib>
#include <cstring>
#include <new>

extern "C" {
#include <libavutil/log.h>
}

namespace {

int Initialize(ENGINEINFO* info, intptr_t version)
{
    if (!info || info->size != int32_t(sizeof(ENGINEINFO)) || version != ENGINEINFO_REVISION)
        return VXE_E_INVALID;
    // Errors reach the program through the progress callback; the libraries' own log
    // lines (encoder statistics, warnings) would only clutter the host's terminal.
    // VEXOENCODER_LOG=1 keeps them for debugging.
    if (!std::getenv("VEXOENCODER_LOG"))
        av_log_set_level(AV_LOG_QUIET);
    info->interfaceVersion = VXE_INTERFACE_VERSION;
    info->engineVersion = VXE_VERSION;
    std::strncpy(info->name, "VexoEncoder1", sizeof info->name - 1);
    return VXE_OK;
}

int Dispatch(int code, intptr_t argument1, intptr_t argument2)
{
    switch (code) {
    case VXE_MSG_INIT:
        return Initialize(reinterpret_cast<ENGINEINFO*>(argument1), argument2);
    case VXE_MSG_START:
        if (!argument1)
            return VXE_E_INVALID;
        *reinterpret_cast<int32_t*>(argument1) = VXE_VERSION;
        return VXE_OK;
    case VXE_MSG_RELEASE:
        return VXE_OK; // nothing outlives a call
    // The engine's own code speaks libav's error codes; here they become the header's.
    case VXE_MSG_CONVERT:
        return vexo::EngineResult(
            vexo::RunConversion(reinterpret_cast<const CONVERTREQUEST*>(argument2)));
    case VXE_MSG_FILECAPS:
        return vexo::EngineResult(vexo::QueryFileCaps(reinterpret_cast<const char*>(argument1),
                                                      reinterpret_cast<int*>(argument2)));
    case VXE_MSG_PROBE:
        return vexo::EngineResult(vexo::ProbeFile(reinterpret_cast<const char*>(argument1),
                                                  reinterpret_cast<const PROBEREQUEST*>(argument2)));
    case VXE_MSG_FORMATNAME:
        return vexo::EngineResult(
            vexo::DescribeFormat(reinterpret_cast<const char*>(argument1),
                                 reinterpret_cast<FORMATNAMEREQUEST*>(argument2)));
    default:
        return VXE_E_INVALID;
    }
}

} // namespace

int VexoEncoderCore(int code, intptr_t argument1, intptr_t argument2)
{
    // No exception may cross into the program.
    try {
        return Dispatch(code, argument1, argument2);
    } catch (const std::bad_alloc&) {
        return VXE_E_NOMEMORY;
    } catch (...) {
        return VXE_E_FAILED;
    }
}
