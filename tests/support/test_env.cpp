// Points HOME and the XDG folders at a fresh temporary folder before any test runs,
// so tests never read or write the user's settings, presets or trash.
#include "test_env.h"

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace morvane::test {
namespace {

struct IsolatedHome {
    std::filesystem::path root;

    IsolatedHome()
    {
        std::random_device random;
        const auto base = std::filesystem::temp_directory_path();
        for (int attempt = 0; attempt < 100 && root.empty(); ++attempt) {
            auto candidate = base / ("morvane-test-" + std::to_string(random()));
            std::error_code error;
            if (std::filesystem::create_directory(candidate, error))
                root = candidate;
        }
        if (root.empty())
            std::abort();
        for (const char* sub : {"home", "config", "data", "cache", "runtime"})
            std::filesystem::create_directories(root / sub);
        std::filesystem::permissions(root / "runtime", std::filesystem::perms::owner_all);
        setenv("HOME", (root / "home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
        setenv("TMPDIR", root.c_str(), 1);
        // tests compare English texts and numbers: the programs they start follow the
        // system's language, which must not be the developer's
        setenv("LC_ALL", "C.UTF-8", 1);
        unsetenv("LANGUAGE");
        if (!std::getenv("QT_QPA_PLATFORM"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }

    ~IsolatedHome()
    {
        if (std::getenv("MORVANE_KEEP_TEST_HOME"))
            return;
        std::error_code error;
        std::filesystem::remove_all(root, error);
    }
};

// Constructed before main() in every test program (this file is linked as an object).
IsolatedHome& Home()
{
    static IsolatedHome home;
    return home;
}
const bool isolated = (Home(), true);

} // namespace

std::filesystem::path TestRoot()
{
    return Home().root;
}

std::filesystem::path MakeTempFolder(const std::string& name)
{
    auto folder = Home().root / "work" / name;
    std::filesystem::create_directories(folder);
    return folder;
}

std::filesystem::path BinDir()
{
    if (const char* dir = std::getenv("MORVANE_BIN_DIR"))
        return dir;
    return MORVANE_DEFAULT_BIN_DIR;
}

int TimeoutScale()
{
    static const int scale = [] {
        const char* text = std::getenv("MORVANE_TIMEOUT_SCALE");
        const int fromEnvironment = text ? std::atoi(text) : 0;
        return fromEnvironment > 0 ? fromEnvironment : MORVANE_TIMEOUT_SCALE;
    }();
    return scale;
}

} // namespace morvane::test
