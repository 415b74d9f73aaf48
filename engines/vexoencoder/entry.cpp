// VexoEncoder1: the entry library the program loads and unloads around every call. It
// only forwards to the core, which stays resident, so a reload costs a few microseconds.
#include "engine_core.h"
#include "module_pin.h"

namespace {

// Pinned as soon as this library is loaded: from then on the core and the FFmpeg
// libraries under it stay, whatever unloads this library.
[[maybe_unused]] const bool g_corePinned =
    vexocommon::PinModuleContaining(reinterpret_cast<const void*>(&VexoEncoderCore));

} // namespace

int VexoEncoder(int code, intptr_t argument1, intptr_t argument2)
{
    return VexoEncoderCore(code, argument1, argument2);
}
