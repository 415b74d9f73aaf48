#pragma once
// The command line of a play request: split by the shared quoting rule and checked
// option by option, so that nothing the file names contain can become an option.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vexoplayer {

struct PlayArguments
{
    std::string path;
    std::uintptr_t target = 0; // address of the VIDEOTARGET, 0 for no video output
    bool crop = false;
    int cropWidth = 0;
    int cropHeight = 0;
    int cropX = 0;
    int cropY = 0;
    std::string audioPath;            // replacement audio, empty for the file's own
    std::string audioOutput = "auto"; // "auto", "null" or DRIVER/DEVICE
};

// Fills the arguments from a command text; false when it is not a valid play command.
bool ParseCommandLine(std::string_view text, PlayArguments& arguments);

} // namespace vexoplayer
