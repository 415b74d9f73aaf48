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
        {"libx265", {{"preset", "superfast"}, {"x265-params", "log-level=error"}}},
        {"libsvtav1", {{"preset", "10"}}},
        {"libaom-av1", {{"usage", "realtime"}, {"cpu-used", "8"}, {"row-mt", "1"}}},
        // Only the "good" deadline reaches H.264's quality at the same bit rate, at under
        // half of real time; of the real-time speeds, 8 gives the best quality as well.
        {"libvpx-vp9",
         {{"deadline", "realtime"}, {"cpu-used", "8"}, {"row-mt", "1"}, {"tile-columns", "2"}}},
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
