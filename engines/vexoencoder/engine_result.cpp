/*
 * Translates internal codes into the program's results; a negative code without a case of its own
 * becomes VXE_E_FAILED.
 */
#include "engine_result.h"

#include "vexoencoder.h"

namespace vexo {

int EngineResult(int code)
{
    if (code >= 0)
        return VXE_OK;
    switch (code) {
    case kErrorNoMemory:
        return VXE_E_NOMEMORY;
    case kErrorCancelled:
        return VXE_E_CANCELLED;
    case kErrorInvalidRequest:
        return VXE_E_INVALID;
    default:
        return VXE_E_FAILED;
    }
}

} // namespace vexo
