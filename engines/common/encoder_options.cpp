#include "encoder_options.h"

namespace vexocommon {
namespace {

struct EncoderEntry
{
    const char* encoder;
    EncoderOptionList options;
};

// Software encoders: speed settings for 1080p at real time on two cores.
// Hardware encoders: none needed; the device chooses.
const std::vector<EncoderEntry>& Entries()
{
    static const std::vector<EncoderEntry> entries = {
        // The fastest preset that keeps 1080p at real time. Blocks of 64 pixels are as fast as
        // its 32 and 0.2 dB better; rd=3 would gain 0.7 dB more at a sixth of the speed.
        {"libx265", {{"preset", "superfast"}, {"x265-params", "log-level=error:ctu=64"}}},
        {"libsvtav1", {{"preset", "10"}}},
        {"libaom-av1", {{"usage", "realtime"}, {"cpu-used", "8"}, {"row-mt", "1"}}},
        // Only the "good" deadline reaches H.264's quality at the same bit rate, at under
        // real time even at 720p. Among the real-time speeds, 6 keeps 1080p at real time
        // and gains 0.2 to 1.5 dB over 8; 5 is a quarter slower and gains only at 720p.
        {"libvpx-vp9",
         {{"deadline", "realtime"}, {"cpu-used", "6"}, {"row-mt", "1"}, {"tile-columns", "2"}}},
        {"libopus", {{"application", "audio"}}},
        {"flac", {{"compression_level", "5"}}},
    };
    return entries;
}

} // namespace

const EncoderOptionList& EncoderOptionsFor(const std::string& encoderName)
{
    static const EncoderOptionList none;
    for (const EncoderEntry& entry : Entries()) {
        if (encoderName == entry.encoder)
            return entry.options;
    }
    return none;
}

} // namespace vexocommon
