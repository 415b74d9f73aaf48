/*
 * Splits into two stages: the codec's description is available from construction, while sending,
 * receiving, the time base and the parameters go through a context that exists only after Open.
 */
#pragma once
// An audio encoder of the FFmpeg libraries behind the engine's AudioEncoder interface.
#include "audio_encoder.h"

namespace vexo {

class FfmpegAudioEncoder final : public AudioEncoder
{
public:
    explicit FfmpegAudioEncoder(const AVCodec* codec) : m_codec(codec) {}

    AVCodecID Id() const override { return m_codec->id; }
    std::string Name() const override { return m_codec->name; }
    std::vector<AVSampleFormat> SampleFormats() const override;
    std::vector<int> SampleRates() const override;
    std::vector<AVChannelLayout> Layouts() const override;

    int Open(const AudioEncoderSettings& settings, std::string& error) override;
    int FrameSize() const override;
    // A null frame starts the flush; after it, Receive hands out the remaining packets until
    // AVERROR_EOF.
    int Send(const AVFrame* frame) override { return avcodec_send_frame(m_context.get(), frame); }
    int Receive(AVPacket* packet) override
    {
        return avcodec_receive_packet(m_context.get(), packet);
    }
    AVRational TimeBase() const override { return m_context->time_base; }
    int FillParameters(AVCodecParameters* parameters) const override
    {
        return avcodec_parameters_from_context(parameters, m_context.get());
    }

private:
    // Not owned: codec descriptions are static data of libavcodec.
    const AVCodec* m_codec;
    // Null until Open, and Open replaces any earlier context.
    CodecContextPtr m_context;
};

} // namespace vexo
