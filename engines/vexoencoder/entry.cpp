// VexoEncoder1.so: the entry library the program loads and unloads around every call. It
// only forwards to the core, which stays resident, so a reload costs a few microseconds.
#include "engine_core.h"

int VexoEncoder(int code, intptr_t argument1, intptr_t argument2)
{
    return VexoEncoderCore(code, argument1, argument2);
}
