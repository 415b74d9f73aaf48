#include "encoder_options.h"

namespace vexocommon {
namespace {

struct EncoderEntry
{
    const char* encoder;
    EncoderOptionList options; // Balanced
};

// The other efforts of the encoders that have them, measured against H.264 at Balanced
// (bench/effort has the figures). "Smaller files": H.265 and AV1 at H.264's quality with a
// quarter fewer bytes, VP9 with 15 % fewer, at any speed. "Faster": one and a half times
// Balanced's speed where the encoder gets there.
struct EffortEntry
{
    const char* encoder;
    EncoderOptionList faster;
    EncoderOptionList smaller;
};

const std::vector<EffortEntry>& EffortEntries()
{
    static const std::vector<EffortEntry> entries = {
        // veryfast takes half the time for 0.6 dB; slow gains only in SSIM
        {"libx264", {{"preset", "veryfast"}}, {{"preset", "slow"}}},
        // ultrafast is its fastest. At 77 % of H.264's bytes slow stays 0.24 dB under H.264's
        // PSNR, slower 0.03 dB (720p; larger pictures gain more), at a quarter of the speed.
        {"libx265",
         {{"preset", "ultrafast"}, {"x265-params", "log-level=error"}},
         {{"preset", "slower"}, {"x265-params", "log-level=error"}}},
        // preset 8 only just reaches H.264 at 75 % of its bytes; 6 has 0.8 dB to spare
        {"libsvtav1", {{"preset", "12"}}, {{"preset", "6"}}},
        // the "good" deadline passes H.264's SSIM at 69 % of its bytes
        {"libvpx-vp9",
         {{"deadline", "realtime"}, {"cpu-used", "8"}, {"row-mt", "1"}, {"tile-columns", "2"}},
         {{"deadline", "good"}, {"cpu-used", "2"}, {"row-mt", "1"}, {"tile-columns", "2"}}},
    };
    return entries;
}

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

const EncoderOptionList& EncoderOptionsFor(const std::string& encoderName, EncoderEffort effort)
{
    static const EncoderOptionList none;
    if (effort != EncoderEffort::Balanced) {
        for (const EffortEntry& entry : EffortEntries()) {
            if (encoderName == entry.encoder)
                return effort == EncoderEffort::Faster ? entry.faster : entry.smaller;
        }
    }
    for (const EncoderEntry& entry : Entries()) {
        if (encoderName == entry.encoder)
            return entry.options;
    }
    return none;
}

} // namespace vexocommon
