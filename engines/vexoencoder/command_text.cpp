/*
 * Turns the command text of one conversion into checked EncodeOptions. SplitCommandText makes the
 * tokens, then ParseEncodeOptions walks them once from left to right, handing numbers, sizes,
 * rates and times to the small parsers above it. The first bad token ends the walk with an error
 * text, and the options are then only partly filled, so a caller must not use them after false.
 * Rules that span several options are tested after the walk, because options may come in any
 * order.
 */
#include "command_text.h"

#include "command_tokens.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace vexo {
namespace {

// Succeeds only when the whole text is one number that fits T: "12x" stops at the x, so ptr is not
// end and the result is false. from_chars skips no blanks and takes no plus sign, but it does take
// a minus, so callers check the range. After false, value may already hold the part that was read.
template <typename T> bool ParseInteger(std::string_view text, T& value)
{
    if (text.empty())
        return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

// Limits that keep every later allocation and computation sane.
constexpr int kMaxPictureSide = 8192;
constexpr int kMaxCropMargin = 65536;
constexpr int kMaxChannels = 8;
constexpr int kMaxThreads = 64;
constexpr int kMinSampleRate = 1000;
constexpr int kMaxSampleRate = 384000;
constexpr int64_t kMaxBitRate = std::numeric_limits<int32_t>::max();
// The int64_t on the first factor makes the whole product 64-bit; 3,600,000,000,000 would overflow
// an int.
constexpr int64_t kMaxTimeUs = int64_t(1000) * 3600 * 1000000; // 1000 hours

// Splits at the first x, so "640x480" gives 640 and 480, while a second x stays in the height text
// and fails there. Zero and negative sides pass; the caller refuses them.
bool ParseSize(std::string_view text, int& width, int& height)
{
    const size_t x = text.find('x');
    if (x == std::string_view::npos)
        return false;
    return ParseInteger(text.substr(0, x), width) && ParseInteger(text.substr(x + 1), height);
}

// "30000/1001" gives 30000 and 1001; a plain "25" gives 25 over 1. A zero denominator passes here,
// so the caller must test it before dividing.
bool ParseRate(std::string_view text, int& num, int& den)
{
    const size_t slash = text.find('/');
    if (slash == std::string_view::npos) {
        den = 1;
        return ParseInteger(text, num);
    }
    return ParseInteger(text.substr(0, slash), num) && ParseInteger(text.substr(slash + 1), den);
}

} // namespace

bool SplitCommandText(std::string_view text, std::vector<std::string>& tokens, std::string& error)
{
    if (vexocommon::SplitCommandText(text, tokens))
        return true;
    error = "The command text has a double quote without its closing quote.";
    return false;
}

// Folds the fields before the last colon into whole minutes, then adds the seconds and the
// fraction. For "1:02:03.5" whole goes 1, then 1 * 60 + 2 = 62; the result is (62 * 60 + 3) *
// 1000000 + 500000 = 3723500000. The allowed characters leave out the minus sign, so a time is
// never negative.
bool ParseTimeText(std::string_view text, int64_t& microseconds)
{
    // Up to three colon-separated fields; only the last may have a fraction.
    if (text.empty() || text.size() > 32 ||
        text.find_first_not_of("0123456789:.") != std::string_view::npos)
        return false;
    int64_t whole = 0;
    int fields = 0;
    size_t pos = 0;
    for (;;) {
        const size_t colon = text.find(':', pos);
        if (colon == std::string_view::npos)
            break;
        int64_t part = 0;
        // Only the first field may pass 59: "90:00" is ninety minutes, but "1:75:00" is refused.
        // The bound on part also keeps whole small enough that the multiplication below cannot
        // overflow.
        if (!ParseInteger(text.substr(pos, colon - pos), part) || part < 0 || part > 1000000 ||
            (fields > 0 && part >= 60))
            return false;
        whole = whole * 60 + part;
        pos = colon + 1;
        // Two colons are the most allowed; a third makes fields 3 and fails.
        if (++fields > 2)
            return false;
    }
    std::string_view last = text.substr(pos);
    int64_t fraction = 0;
    int64_t seconds = 0;
    const size_t dot = last.find('.');
    if (dot != std::string_view::npos) {
        std::string_view digits = last.substr(dot + 1);
        // "5." is refused for its missing digits, and more than six digits would be finer than a
        // microsecond.
        if (digits.empty() || digits.size() > 6)
            return false;
        if (!ParseInteger(digits, fraction) || fraction < 0 || digits[0] == '+' || digits[0] == '-')
            return false;
        // Scales the digits to microseconds by their count: "5" becomes 500000 and "250" becomes
        // 250000.
        for (size_t k = digits.size(); k < 6; ++k)
            fraction *= 10;
        last = last.substr(0, dot);
    }
    // An empty text fails in ParseInteger, so ".5" is refused and last[0] is read only when there
    // is a character.
    if (!ParseInteger(last, seconds) || seconds < 0 || last[0] == '+')
        return false;
    if (fields > 0 && seconds >= 60)
        return false;
    // Each part is bounded before the multiplication, at 3600000 seconds and 60000 minutes, so the
    // sum below stays well inside 64 bits.
    if (seconds > kMaxTimeUs / 1000000 || whole > kMaxTimeUs / 60000000)
        return false;
    microseconds = (whole * 60 + seconds) * 1000000 + fraction;
    // The parts can pass singly and still exceed the limit together, as "1000:00:01" does. The
    // result is written even then, so only the return value tells whether it may be used.
    return microseconds <= kMaxTimeUs;
}

bool ParseEncodeOptions(const std::vector<std::string>& tokens, EncodeOptions& options,
                        std::string& error)
{
    // Starts from the defaults, so nothing from an earlier parse remains.
    options = EncodeOptions();
    int64_t pendingOffset = 0;
    bool offsetPending = false;
    bool outputSeen = false;

    // Token 0 is the program name and is skipped.
    for (size_t i = 1; i < tokens.size(); ++i) {
        const std::string& name = tokens[i];
        // Anything that does not begin with a dash is the output file, and so is a lone "-".
        // Options may still follow it, but a second such argument is an error.
        if (name.empty() || name[0] != '-' || name.size() == 1) {
            if (outputSeen) {
                error = "Unexpected argument \"" + name + "\" after the output file.";
                return false;
            }
            if (name.empty()) {
                error = "The output file name is empty.";
                return false;
            }
            options.outputPath = name;
            outputSeen = true;
            continue;
        }
        // Options without a value.
        if (name == "-y") {
            options.overwrite = true;
            continue;
        }
        if (name == "-vn") {
            options.noVideo = true;
            continue;
        }
        if (name == "-an") {
            options.noAudio = true;
            continue;
        }
        if (name == "-sn") {
            options.noSubtitles = true;
            continue;
        }
        if (name == "-hw") {
            options.hardware = true;
            continue;
        }
        if (name == "-alwaysconvert") {
            options.alwaysConvert = true;
            continue;
        }
        if (name == "-pad") {
            options.pad = true;
            continue;
        }
        if (name == "-tonemap") {
            options.toneMap = true;
            continue;
        }
        if (i + 1 >= tokens.size()) {
            error = "The option " + name + " needs a value.";
            return false;
        }
        // The next token is taken as the value whatever it looks like, so "-title -y" sets the
        // title to "-y" and does not turn on overwriting.
        const std::string& value = tokens[++i];
        // Returns false itself, so a branch can set the error and leave the function in one
        // statement.
        auto bad = [&](const char* what) {
            error = "The value \"" + value + "\" of " + name + " is not " + what + ".";
            return false;
        };
        // Both bounds are inclusive. The number goes to out before the range test, which does no
        // harm because every failed call ends the parse.
        auto readInt = [&](int64_t low, int64_t high, int64_t& out) {
            return ParseInteger(value, out) && out >= low && out <= high;
        };
        int64_t number = 0;

        if (name == "-i") {
            if (options.inputs.size() >= 2) {
                error = "At most two input files can be given.";
                return false;
            }
            if (value.empty()) {
                error = "The input file name is empty.";
                return false;
            }
            // An offset applies to the next input only: with "-itsoffset 1.5 -i a -i b", a gets
            // 1500000 and b gets 0.
            options.inputs.push_back({value, offsetPending ? pendingOffset : 0});
            offsetPending = false;
        } else if (name == "-itsoffset") {
            if (!ParseTimeText(value, pendingOffset))
                return bad("a time");
            offsetPending = true;
        } else if (name == "-map") {
            const size_t colon = value.find(':');
            StreamMap map;
            // The test for a missing colon must come first, as the substr calls rely on a real
            // position. File is 0 or 1 because there are at most two inputs; whether that input
            // and stream exist is not checked here.
            if (colon == std::string::npos ||
                !ParseInteger(std::string_view(value).substr(0, colon), map.file) ||
                !ParseInteger(std::string_view(value).substr(colon + 1), map.stream) ||
                map.file < 0 || map.file > 1 || map.stream < 0 || map.stream > 100000)
                return bad("a stream (file:stream)");
            if (options.maps.size() >= 2) {
                error = "At most two stream selections can be given.";
                return false;
            }
            options.maps.push_back(map);
        } else if (name == "-deinterlace") {
            if (value == "auto")
                options.deinterlace = Deinterlace::Auto;
            else if (value == "on")
                options.deinterlace = Deinterlace::On;
            else if (value == "off")
                options.deinterlace = Deinterlace::Off;
            else
                return bad("auto, on or off");
        } else if (name == "-effort") {
            if (value == "faster")
                options.effort = vexocommon::EncoderEffort::Faster;
            else if (value == "balanced")
                options.effort = vexocommon::EncoderEffort::Balanced;
            else if (value == "smaller")
                options.effort = vexocommon::EncoderEffort::Smaller;
            else
                return bad("faster, balanced or smaller");
        } else if (name == "-ss") {
            if (!ParseTimeText(value, options.startUs))
                return bad("a time");
        } else if (name == "-t") {
            // Zero is refused because a duration of 0 stands for "not given"; -ss accepts it,
            // since 0 is simply the start.
            if (!ParseTimeText(value, options.durationUs) || options.durationUs <= 0)
                return bad("a time greater than zero");
        } else if (name == "-threads") {
            if (!readInt(0, kMaxThreads, number))
                return bad("a thread count");
            // The range test has already passed, so narrowing to int loses nothing; the other int
            // options rely on the same order.
            options.threads = int(number);
        } else if (name == "-fs") {
            if (!readInt(1, std::numeric_limits<int64_t>::max(), options.maxSize))
                return bad("a size in bytes");
        } else if (name == "-cropleft" || name == "-croptop" || name == "-cropright" ||
                   name == "-cropbottom") {
            if (!readInt(0, kMaxCropMargin, number))
                return bad("a crop margin");
            // Picks the one field that matches the name; the condition above lets only these four
            // names in, so the last case must be -cropbottom.
            int& margin = name == "-cropleft"    ? options.cropLeft
                          : name == "-croptop"   ? options.cropTop
                          : name == "-cropright" ? options.cropRight
                                                 : options.cropBottom;
            margin = int(number);
        } else if (name == "-title") {
            options.title = value;
        } else if (name == "-author") {
            options.author = value;
        } else if (name == "-copyright") {
            options.copyright = value;
        } else if (name == "-comment") {
            options.comment = value;
        } else if (name == "-album") {
            options.album = value;
        } else if (name == "-year") {
            if (!readInt(0, 9999, number))
                return bad("a year");
            options.year = int(number);
        } else if (name == "-track") {
            // Track 0 is a real value here, as -1 is what marks a track that was not given.
            if (!readInt(0, 1000000, number))
                return bad("a track number");
            options.track = int(number);
        } else if (name == "-f") {
            options.format = value;
        } else if (name == "-pix_fmt") {
            options.pixelFormat = value;
        } else if (name == "-vcodec") {
            options.videoCodec = value;
            options.videoCodecGiven = true;
        } else if (name == "-s") {
            if (!ParseSize(value, options.width, options.height) || options.width < 2 ||
                options.height < 2 || options.width > kMaxPictureSide ||
                options.height > kMaxPictureSide)
                return bad("a picture size from 2x2 to 8192x8192");
        } else if (name == "-r") {
            int num = 0, den = 0;
            // Both numbers are tested for being positive before any division. 30000/1001 is about
            // 29.97 and passes; the accepted range is 0.001 to 1000 frames per second.
            if (!ParseRate(value, num, den) || num <= 0 || den <= 0 || double(num) / den > 1000.0 ||
                double(num) / den < 0.001)
                return bad("a frame rate");
            options.frameRateNum = num;
            options.frameRateDen = den;
        } else if (name == "-b") {
            if (!readInt(1, kMaxBitRate, options.videoBitRate))
                return bad("a bit rate");
        } else if (name == "-vprofile") {
            if (value != "baseline" && value != "main" && value != "high")
                return bad("an H.264 profile (baseline, main or high)");
            options.videoProfile = value;
        } else if (name == "-level") {
            // Only a whole number is read, so "4.1" is refused at its point.
            if (!readInt(10, 62, number))
                return bad("a level from 10 to 62");
            options.videoLevel = int(number);
        } else if (name == "-bf") {
            // 0 asks for no B-frames at all, which differs from the default of -1 for "not given".
            if (!readInt(0, 16, number))
                return bad("a number of B-frames from 0 to 16");
            options.maxBFrames = int(number);
        } else if (name == "-maxrate") {
            if (!readInt(1, kMaxBitRate, options.maxRate))
                return bad("a bit rate");
        } else if (name == "-bufsize") {
            if (!readInt(1, kMaxBitRate, options.bufferSize))
                return bad("a buffer size in bits");
        } else if (name == "-acodec") {
            options.audioCodec = value;
        } else if (name == "-ac") {
            if (!readInt(1, kMaxChannels, number))
                return bad("a channel count from 1 to 8");
            options.channels = int(number);
        } else if (name == "-ar") {
            if (!readInt(kMinSampleRate, kMaxSampleRate, number))
                return bad("a sample rate");
            options.sampleRate = int(number);
        } else if (name == "-ab") {
            if (!readInt(1, kMaxBitRate, options.audioBitRate))
                return bad("a bit rate");
        } else if (name == "-hwdevice") {
            if (value.empty())
                return bad("a device path");
            options.hardwareDevice = value;
        } else if (name == "-burnsubs") {
            if (!readInt(0, 1000, number))
                return bad("a subtitle track number");
            options.burnSubtitles = int(number);
        } else {
            error = "Unknown option " + name + ".";
            return false;
        }
    }
    // An offset still pending here had no -i after it and would otherwise be dropped silently.
    if (offsetPending) {
        error = "The option -itsoffset must come before an input file.";
        return false;
    }
    // Execute reads inputs[0] right after a successful parse, so an empty list must not get past
    // this point.
    if (options.inputs.empty()) {
        error = "No input file was given.";
        return false;
    }
    if (!outputSeen) {
        error = "No output file was given.";
        return false;
    }
    if (options.noAudio && options.noVideo) {
        error = "Both video and audio are turned off; there is nothing to convert.";
        return false;
    }
    return true;
}

} // namespace vexo
