#pragma once
// Shared test support: an isolated HOME/XDG tree per test program, the folder that holds
// the built programs and engine libraries, and the timeouts of waits for an event.
#include <chrono>
#include <filesystem>
#include <string>

namespace morvane::test {

// The temporary root that HOME, XDG_CONFIG_HOME and XDG_DATA_HOME point into.
std::filesystem::path TestRoot();

// A folder under the test root, created when missing.
std::filesystem::path MakeTempFolder(const std::string& name);

// The folder with morvane, morvane-cli and the engine libraries.
std::filesystem::path BinDir();

// How many times longer a wait for an event may take here: MORVANE_TIMEOUT_SCALE from the
// environment, else 3 in the sanitizer build (as its ctest time limits), else 1. A timeout
// is only the bound of a wait that failed; no test measures time with it.
int TimeoutScale();
inline int ScaledTimeout(int milliseconds)
{
    return milliseconds * TimeoutScale();
}
inline std::chrono::milliseconds ScaledTimeout(std::chrono::milliseconds timeout)
{
    return timeout * TimeoutScale();
}

} // namespace morvane::test
