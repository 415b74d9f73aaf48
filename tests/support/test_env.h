#pragma once
// Shared test support: an isolated HOME/XDG tree per test program, and the folder that
// holds the built programs and engine libraries.
#include <filesystem>
#include <string>

namespace morvane::test {

// The temporary root that HOME, XDG_CONFIG_HOME and XDG_DATA_HOME point into.
std::filesystem::path TestRoot();

// A folder under the test root, created when missing.
std::filesystem::path MakeTempFolder(const std::string& name);

// The folder with morvane, morvane-cli and the engine libraries.
std::filesystem::path BinDir();

} // namespace morvane::test
