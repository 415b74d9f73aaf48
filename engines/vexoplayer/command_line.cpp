/*
 * Parses a play command in one pass and gives up at the first token that does not fit. The text is
 * split into tokens, the path is taken, and the remaining tokens are read as pairs of option and
 * value, each value checked by the helper for its kind. Fields are written as the pairs are read,
 * so after a false result the arguments may be partly filled and must not be used.
 */
#include "command_line.h"

#include "command_tokens.h"

#include <charconv>
#include <limits>

namespace vexoplayer {
namespace {

// A whole token of decimal digits, as an unsigned value that fits in `Value`.
template <typename Value> bool ParseDecimal(std::string_view text, Value& value)
{
    // For a signed type from_chars would accept "-5"; refusing signs here is what keeps the crop
    // offsets from going below 0.
    if (text.empty() || text.front() == '-' || text.front() == '+')
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first non-digit and still succeeds, so "12a" is caught only by
    // comparing the end. A value too large for the type sets the error.
    return error == std::errc() && end == text.data() + text.size();
}

// "crop=W:H:X:Y" with W and H above 0 and X and Y not below 0.
bool ParseCrop(std::string_view text, PlayArguments& arguments)
{
    constexpr std::string_view prefix = "crop=";
    if (text.substr(0, prefix.size()) != prefix)
        return false;
    text.remove_prefix(prefix.size());
    int values[4] = {};
    for (int index = 0; index < 4; ++index) {
        const size_t colon = text.find(':');
        const bool last = index == 3;
        // The first three numbers need a colon after them and the fourth must have none: "1:2:3"
        // fails at index 2, "1:2:3:4:5" at index 3.
        if (last != (colon == std::string_view::npos))
            return false;
        if (!ParseDecimal(text.substr(0, colon), values[index]))
            return false;
        if (!last)
            text.remove_prefix(colon + 1);
    }
    if (values[0] <= 0 || values[1] <= 0)
        return false;
    arguments.crop = true;
    arguments.cropWidth = values[0];
    arguments.cropHeight = values[1];
    arguments.cropX = values[2];
    arguments.cropY = values[3];
    return true;
}

// The colour key is accepted for compatibility and not used: frames are drawn into memory.
bool IsColorValue(std::string_view text)
{
    unsigned long value = 0;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        // With base 16, from_chars does not skip a "0x" prefix; it would read the 0 and stop at
        // the x.
        text.remove_prefix(2);
        const auto [end, error] =
            std::from_chars(text.data(), text.data() + text.size(), value, 16);
        return error == std::errc() && end == text.data() + text.size();
    }
    return ParseDecimal(text, value);
}

// "auto", "null" or DRIVER/DEVICE: a driver name of lower-case letters, digits and
// underscores, then a device name without control characters.
bool IsAudioOutput(std::string_view text)
{
    if (text == "auto" || text == "null")
        return true;
    // Only the first slash separates, so "a/b/c" is driver "a" with device "b/c".
    const size_t slash = text.find('/');
    if (slash == 0 || slash == std::string_view::npos || slash + 1 == text.size())
        return false;
    for (const char c : text.substr(0, slash)) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    }
    for (const char c : text.substr(slash + 1)) {
        // Where char is signed, bytes from 0x80 up would be negative and count as control
        // characters without the cast.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    }
    return true;
}

} // namespace

bool ParseCommandLine(std::string_view text, PlayArguments& arguments)
{
    arguments = PlayArguments();
    std::vector<std::string> tokens;
    if (!vexocommon::SplitCommandText(text, tokens))
        return false;
    if (tokens.size() < 2 || tokens[0] != "player" || tokens[1].empty())
        return false;
    arguments.path = tokens[1];

    bool seenTarget = false, seenCrop = false, seenAudio = false, seenColor = false,
         seenOutput = false;
    for (size_t index = 2; index < tokens.size(); index += 2) {
        if (index + 1 >= tokens.size())
            return false;
        const std::string& option = tokens[index];
        const std::string& value = tokens[index + 1];
        bool* seen = nullptr;
        bool valid = false;
        if (option == "-wid") {
            seen = &seenTarget;
            valid = ParseDecimal(value, arguments.target);
        } else if (option == "-vf") {
            seen = &seenCrop;
            valid = ParseCrop(value, arguments);
        } else if (option == "-audiofile") {
            seen = &seenAudio;
            valid = !value.empty();
            arguments.audioPath = value;
        } else if (option == "-colorkey") {
            seen = &seenColor;
            valid = IsColorValue(value);
        } else if (option == "-ao") {
            seen = &seenOutput;
            valid = IsAudioOutput(value);
            arguments.audioOutput = value;
        }
        // A null pointer here means an unknown option; a repeated option is refused even with the
        // same value.
        if (!seen || *seen || !valid)
            return false;
        *seen = true;
    }
    return true;
}

} // namespace vexoplayer
