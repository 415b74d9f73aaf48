// Any bytes as a file the player is asked to play, through the engine's entry point: the
// play request always returns (refused, or stopped as soon as it started), with a result
// the header allows, and without unbounded memory (libFuzzer's -timeout and -rss_limit_mb).
// Only the engine's own code is instrumented, not libmpv or FFmpeg, so this checks the
// engine's handling of whatever they do rather than guiding a search through their parsers.
#include "vexoplayer.h"

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace {

// A scratch file of this process, in memory where the system has /dev/shm.
const std::string& InputPath()
{
    static const std::string path = [] {
        std::error_code error;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path(error);
        const std::string name =
            "morvane-fuzz-player-" + std::to_string(std::random_device{}()) + ".mp4";
        return (base / name).string();
    }();
    return path;
}

int StopOnStart(int code, void*, void*)
{
    if (code == VXP_NOTIFY_STARTED)
        VexoPlayer(VXP_MSG_STOP, nullptr, 0);
    return code >= VXP_NOTIFY_STARTED && code <= VXP_NOTIFY_PAUSED ? 0 : 1;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::setlocale(LC_NUMERIC, "C");
    std::atexit([] { unlink(InputPath().c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(InputPath().c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    const std::string commandLine = "player \"" + InputPath() + "\" -wid 0 -ao null";
    PLAYREQUEST request{commandLine.c_str(), &StopOnStart, nullptr};
    const int result = VexoPlayer(VXP_MSG_PLAY, &request, 0);
    if (result != VXP_OK && result != VXP_E_MEDIA)
        std::abort();
    return 0;
}
