#pragma once
// The video encoder of a stream: the plan's codec (software or the device's) opened on the
// pictures the filters give, at the attempt's rate, writing or reading a two-pass record.
#include "picture_colour.h"
#include "stream_encoder.h"

#include <cstdint>
#include <string>

namespace vexo {

class OutputPlan;
class RatePasses;

// What one attempt sets for the video encoder beyond the plan: the rate (0: the encoder's
// own), and the two-pass record the encoder writes or reads (null: one pass).
struct VideoRateControl
{
    int64_t bitRate = 0;
    RatePasses* passes = nullptr;
};

// The pictures the filters give the encoder.
struct VideoEncoderSettings
{
    int width = 0;
    int height = 0;
    AVPixelFormat pixelFormat = AV_PIX_FMT_NONE;
    AVRational sampleAspect = {0, 1};
    AVRational frameRate = {25, 1};
    AVBufferRef* hardwareFrames = nullptr; // the device's frames (hardware encoders); not owned
    int threads = 0;                       // 0: automatic
    // How the picture's values are to be read (BT.709, BT.2020 with PQ or HLG, ...): the
    // source's, which the filters keep; written into the stream so players show it right.
    AVColorPrimaries colorPrimaries = AVCOL_PRI_UNSPECIFIED;
    AVColorTransferCharacteristic colorTransfer = AVCOL_TRC_UNSPECIFIED;
    AVColorSpace colorSpace = AVCOL_SPC_UNSPECIFIED;
    AVColorRange colorRange = AVCOL_RANGE_UNSPECIFIED;
    // The source's HDR metadata, when the output keeps its HDR picture; not owned.
    const HdrMetadata* hdr = nullptr;
};

class VideoEncoder final : public StreamEncoder
{
public:
    // 0, or a libav error code with a text for a person.
    int Open(const OutputPlan& plan, const VideoEncoderSettings& settings,
             const VideoRateControl& rate, std::string& error);

    int Send(const AVFrame* frame) override { return avcodec_send_frame(m_context.get(), frame); }
    // A packet received in a recording pass adds its frame to the record.
    int Receive(AVPacket* packet) override;
    AVRational TimeBase() const override { return m_context->time_base; }
    int FillParameters(AVCodecParameters* parameters) const override
    {
        return avcodec_parameters_from_context(parameters, m_context.get());
    }
    AVRational FrameRate() const override { return m_context->framerate; }

private:
    CodecContextPtr m_context;
    RatePasses* m_passes = nullptr;
};

} // namespace vexo
