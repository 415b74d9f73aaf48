#pragma once
// The core library's one entry: VexoEncoder1 forwards every message to it. The entry pins
// the core, so it and the FFmpeg libraries stay loaded when the program unloads and
// reloads VexoEncoder1 before each call.
#include <cstdint>

#include "vexoencoder.h"

extern "C" VXE_EXPORT int VexoEncoderCore(int code, intptr_t argument1, intptr_t argument2);
