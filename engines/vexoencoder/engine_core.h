#pragma once
// The core library's one entry: VexoEncoder1.so forwards every message to it. The core is
// linked "nodelete", so it and the FFmpeg libraries stay loaded when the program unloads
// and reloads VexoEncoder1.so before each call.
#include <cstdint>

#include "vexoencoder.h"

extern "C" VXE_EXPORT int VexoEncoderCore(int code, intptr_t argument1, intptr_t argument2);
