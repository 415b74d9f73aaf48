#include "encoder_settings.h"

#include <cstring>

namespace vexo {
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
        {"libvpx-vp9",
         {{"deadline", "realtime"}, {"cpu-used", "7"}, {"row-mt", "1"}, {"tile-columns", "2"}}},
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

int ApplyEncoderSettings(const std::string& encoderName, const std::string& containerName,
                         AVCodecContext* context, AVDictionary** options)
{
    for (const auto& [key, value] : EncoderOptionsFor(encoderName)) {
        const int result = av_dict_set(options, key.c_str(), value.c_str(), 0);
        if (result < 0)
            return result;
    }
    // Players of the MP4 family only take H.265 tagged "hvc1" (parameter sets in the
    // sample description), not the muxer's default "hev1".
    if (context->codec_id == AV_CODEC_ID_HEVC &&
        (containerName == "mp4" || containerName == "mov" || containerName == "ipod"))
        context->codec_tag = MKTAG('h', 'v', 'c', '1');
    return 0;
}

} // namespace vexo
