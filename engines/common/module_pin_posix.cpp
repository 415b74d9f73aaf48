// module_pin.h with the dynamic loader: a second reference marked "nodelete".
#include "module_pin.h"

#include <dlfcn.h>

namespace vexocommon {

bool PinModuleContaining(const void* address)
{
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname)
        return false;
    // RTLD_NOLOAD only finds the library already loaded; the reference is never dropped
    return dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
}

} // namespace vexocommon
