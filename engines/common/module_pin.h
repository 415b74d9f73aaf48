#pragma once
// Keeps a loaded library in the process for good, whatever unloads it later. The engines
// are unloaded and loaded again around every call; the libraries under them (the FFmpeg
// libraries, libmpv) are not made to be unloaded, and a resident core makes a reload cheap.
namespace vexocommon {

// Pins the library that holds address (a function of it); false when it cannot be found.
bool PinModuleContaining(const void* address);

} // namespace vexocommon
