#pragma once
// The AMR encoders of opencore-amrnb and vo-amrwbenc (Debian's FFmpeg has none) behind the
// engine's AudioEncoder interface. They take 20 ms of 16-bit mono speech at a fixed rate
// per call and give one frame in the storage format that AMR files and 3GP tracks hold.
#include "audio_encoder.h"

#include <deque>

namespace vexo {

class AmrEncoder final : public AudioEncoder
{
public:
    explicit AmrEncoder(bool wideBand) : m_wideBand(wideBand) {}
    ~AmrEncoder() override;
    AmrEncoder(const AmrEncoder&) = delete;
    AmrEncoder& operator=(const AmrEncoder&) = delete;

    AVCodecID Id() const override { return m_wideBand ? AV_CODEC_ID_AMR_WB : AV_CODEC_ID_AMR_NB; }
    std::string Name() const override { return m_wideBand ? "amr_wb" : "amr_nb"; }
    std::vector<AVSampleFormat> SampleFormats() const override { return {AV_SAMPLE_FMT_S16}; }
    std::vector<int> SampleRates() const override { return {Rate()}; }
    std::vector<AVChannelLayout> Layouts() const override;

    int Open(const AudioEncoderSettings& settings, std::string& error) override;
    int FrameSize() const override { return Rate() / 50; }
    int Send(const AVFrame* frame) override;
    int Receive(AVPacket* packet) override;
    AVRational TimeBase() const override { return AVRational{1, Rate()}; }
    int FillParameters(AVCodecParameters* parameters) const override;

private:
    int Rate() const { return m_wideBand ? 16000 : 8000; }
    int ChooseMode(int64_t bitRate) const;

    struct Pending
    {
        std::vector<uint8_t> data;
        int64_t pts;
    };

    bool m_wideBand;
    void* m_state = nullptr;
    int m_mode = 0;
    bool m_flushed = false;
    std::deque<Pending> m_pending;
};

} // namespace vexo
