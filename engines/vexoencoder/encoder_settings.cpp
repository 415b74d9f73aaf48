#include "encoder_settings.h"

namespace vexo {

int ApplyEncoderSettings(const std::string& encoderName, const std::string& containerName,
                         AVCodecContext* context, AVDictionary** options, EncoderEffort effort)
{
    for (const auto& [key, value] : EncoderOptionsFor(encoderName, effort)) {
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
