/*
 * Builds a libav encoder context from the plan, the picture settings and the attempt's rate, opens
 * it, and then hands out encoded packets. Open fills the context's fields first, then gathers
 * codec options in one dictionary and passes both to avcodec_open2. It has to succeed before
 * frames are sent or packets received. A two-pass record, when given, is used in Open to configure
 * the encoder and again in Receive after a packet arrives.
 */
#include "video_encoder.h"

#include "encoder_limits.h"
#include "encoder_settings.h"
#include "engine_result.h"
#include "output_plan.h"
#include "size_target.h"

namespace vexo {
namespace {

std::string RationalText(AVRational value)
{
    return std::to_string(value.num) + "/" + std::to_string(value.den);
}

} // namespace

int VideoEncoder::Open(const OutputPlan& plan, const VideoEncoderSettings& settings,
                       const VideoRateControl& rate, std::string& error)
{
    const AVCodec* codec = plan.VideoCodec();
    m_context.reset(avcodec_alloc_context3(codec));
    if (!m_context)
        return Fail(error, kErrorNoMemory, "Not enough memory for the video encoder.");
    AVCodecContext* encoder = m_context.get();
    encoder->width = settings.width;
    encoder->height = settings.height;
    encoder->pix_fmt = settings.pixelFormat;
    encoder->sample_aspect_ratio = settings.sampleAspect;
    // One tick lasts one frame: a rate of 30000/1001 gives a time base of 1001/30000.
    encoder->time_base = av_inv_q(settings.frameRate);
    encoder->framerate = settings.frameRate;
    encoder->thread_count = settings.threads;
    encoder->color_primaries = settings.colorPrimaries;
    encoder->color_trc = settings.colorTransfer;
    encoder->colorspace = settings.colorSpace;
    encoder->color_range = settings.colorRange;
    if (rate.bitRate > 0)
        encoder->bit_rate = rate.bitRate;
    m_passes = rate.passes;
    if (plan.GlobalHeader())
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (plan.UsesHardware()) {
        // The context takes its own reference and releases it when freed; the caller's reference
        // stays the caller's.
        if (!settings.hardwareFrames ||
            !(encoder->hw_frames_ctx = av_buffer_ref(settings.hardwareFrames)))
            return Fail(error, AVERROR(EINVAL),
                        "The pictures cannot be handed to the hardware encoder \"" +
                            std::string(codec->name) + "\".");
    }
    AVDictionary* options = nullptr;
    if (m_passes)
        m_passes->Configure(encoder, &options);
    int result = ApplyEncoderSettings(codec->name, plan.Format()->name, encoder, &options,
                                      plan.Options().effort);
    // a device's limits (profile, level, rate buffer) come last: they must hold
    if (result >= 0 && settings.hdr)
        result = AddHdrEncoderOptions(codec->name, *settings.hdr, &options);
    if (result >= 0) {
        ApplyEncoderLimits(plan.Options(), *encoder, &options);
        result = avcodec_open2(encoder, codec, &options);
    }
    // avcodec_open2 leaves the entries the encoder did not take in options, so they are owned from
    // here on, for the failure return as well as the success one. An early return above this line
    // would leak them.
    const DictionaryPtr unused(options);
    if (result < 0)
        return Fail(error, result,
                    "The video encoder \"" + std::string(codec->name) +
                        "\" cannot encode this picture (" + std::to_string(encoder->width) + "x" +
                        std::to_string(encoder->height) + " at " +
                        RationalText(settings.frameRate) +
                        " frames per second): " + ErrorText(result) + ".");
    return 0;
}

int VideoEncoder::Receive(AVPacket* packet)
{
    const int result = avcodec_receive_packet(m_context.get(), packet);
    // A negative result, such as AVERROR(EAGAIN) when more frames are needed or AVERROR_EOF after
    // draining, brings no packet, so nothing is recorded.
    if (result >= 0 && m_passes)
        m_passes->Record(m_context.get());
    return result;
}

} // namespace vexo
