#include "encoder_limits.h"

#include <algorithm>
#include <climits>

namespace vexo {

void ApplyEncoderLimits(const EncodeOptions& request, AVCodecContext& encoder,
                        AVDictionary** options)
{
    const bool h264 = encoder.codec_id == AV_CODEC_ID_H264;
    if (h264 && !request.videoProfile.empty())
        av_dict_set(options, "profile", request.videoProfile.c_str(), 0);
    if (h264 && request.videoLevel > 0)
        encoder.level = request.videoLevel;
    // Baseline has no B-frames, whatever else was asked.
    if (request.videoProfile == "baseline")
        encoder.max_b_frames = 0;
    else if (request.maxBFrames >= 0)
        encoder.max_b_frames = request.maxBFrames;
    if (request.maxRate > 0) {
        encoder.rc_max_rate = std::min<int64_t>(request.maxRate, INT_MAX);
        // A maximum rate means nothing without a buffer to measure it over: one second.
        encoder.rc_buffer_size =
            int(std::min<int64_t>(request.bufferSize > 0 ? request.bufferSize : request.maxRate,
                                  INT_MAX));
    } else if (request.bufferSize > 0) {
        encoder.rc_buffer_size = int(std::min<int64_t>(request.bufferSize, INT_MAX));
    }
    if (encoder.rc_buffer_size > 0) {
        encoder.rc_initial_buffer_occupancy = encoder.rc_buffer_size * 3 / 4;
        // The MPEG-4 family's rate control lets the average drift by this much (4 Mbit/s
        // unless told): an eighth of the rate keeps it to the rate asked for.
        if (encoder.bit_rate > 0)
            encoder.bit_rate_tolerance = int(std::min<int64_t>(encoder.bit_rate / 8, INT_MAX));
    }
}

} // namespace vexo
