#include "audio_encoder.h"

#include "codec_names.h"

#include <algorithm>
#include <cstring>
#include <deque>

extern "C" {
#include <opencore-amrnb/interf_enc.h>
#include <vo-amrwbenc/enc_if.h>
}

namespace vexo {
namespace {

class FfmpegAudioEncoder final : public AudioEncoder
{
public:
    explicit FfmpegAudioEncoder(const AVCodec* codec) : m_codec(codec) {}

    AVCodecID Id() const override { return m_codec->id; }
    std::string Name() const override { return m_codec->name; }

    std::vector<AVSampleFormat> SampleFormats() const override
    {
        std::vector<AVSampleFormat> formats;
        for (const AVSampleFormat* f = m_codec->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f)
            formats.push_back(*f);
        return formats;
    }
    std::vector<int> SampleRates() const override
    {
        std::vector<int> rates;
        for (const int* r = m_codec->supported_samplerates; r && *r; ++r)
            rates.push_back(*r);
        return rates;
    }
    std::vector<AVChannelLayout> Layouts() const override
    {
        std::vector<AVChannelLayout> layouts;
        for (const AVChannelLayout* l = m_codec->ch_layouts; l && l->nb_channels; ++l)
            layouts.push_back(*l);
        return layouts;
    }

    bool Open(const AudioEncoderSettings& settings, std::string& error) override
    {
        m_context.reset(avcodec_alloc_context3(m_codec));
        if (!m_context) {
            error = "Not enough memory for the audio encoder.";
            return false;
        }
        AVCodecContext* context = m_context.get();
        context->sample_rate = settings.sampleRate;
        context->sample_fmt = settings.sampleFormat;
        av_channel_layout_copy(&context->ch_layout, &settings.layout);
        context->time_base = AVRational{1, settings.sampleRate};
        if (settings.bitRate > 0)
            context->bit_rate = settings.bitRate;
        if (settings.globalHeader)
            context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        context->thread_count = 0;
        const int result = avcodec_open2(context, m_codec, nullptr);
        if (result < 0) {
            error = "The audio encoder \"" + std::string(m_codec->name) +
                    "\" cannot encode this audio (" + std::to_string(settings.sampleRate) +
                    " Hz, " + std::to_string(settings.layout.nb_channels) + " channels, " +
                    std::to_string(settings.bitRate) + " bit/s): " + ErrorText(result) + ".";
            return false;
        }
        return true;
    }

    int FrameSize() const override
    {
        if (m_codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE)
            return 0;
        return m_context->frame_size;
    }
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
    const AVCodec* m_codec;
    CodecContextPtr m_context;
};

// The AMR encoders take 20 ms of 16-bit mono speech at a fixed rate per call and give one
// frame in the storage format that AMR files and 3GP tracks hold.
class AmrEncoder final : public AudioEncoder
{
public:
    explicit AmrEncoder(bool wideBand) : m_wideBand(wideBand) {}
    ~AmrEncoder() override
    {
        if (m_state)
            m_wideBand ? E_IF_exit(m_state) : Encoder_Interface_exit(m_state);
    }

    AVCodecID Id() const override { return m_wideBand ? AV_CODEC_ID_AMR_WB : AV_CODEC_ID_AMR_NB; }
    std::string Name() const override { return m_wideBand ? "amr_wb" : "amr_nb"; }

    std::vector<AVSampleFormat> SampleFormats() const override { return {AV_SAMPLE_FMT_S16}; }
    std::vector<int> SampleRates() const override { return {Rate()}; }
    std::vector<AVChannelLayout> Layouts() const override
    {
        AVChannelLayout mono = {};
        av_channel_layout_default(&mono, 1);
        return {mono};
    }

    bool Open(const AudioEncoderSettings& settings, std::string& error) override
    {
        if (settings.sampleRate != Rate() || settings.layout.nb_channels != 1) {
            error = std::string("The AMR ") + (m_wideBand ? "wide-band" : "narrow-band") +
                    " encoder needs mono audio at " + std::to_string(Rate()) + " Hz.";
            return false;
        }
        m_mode = ChooseMode(settings.bitRate);
        m_state = m_wideBand ? E_IF_init() : Encoder_Interface_init(0);
        if (!m_state) {
            error = "Not enough memory for the AMR encoder.";
            return false;
        }
        return true;
    }

    int FrameSize() const override { return Rate() / 50; }

    int Send(const AVFrame* frame) override
    {
        if (!frame) {
            m_flushed = true;
            return 0;
        }
        if (m_flushed)
            return AVERROR_EOF;
        std::vector<int16_t> speech(FrameSize(), 0);
        const int samples = std::min(frame->nb_samples, FrameSize());
        std::memcpy(speech.data(), frame->data[0], size_t(samples) * sizeof(int16_t));
        uint8_t out[64] = {};
        const int size =
            m_wideBand ? E_IF_encode(m_state, m_mode, speech.data(), out, 0)
                       : Encoder_Interface_Encode(m_state, Mode(m_mode), speech.data(), out, 0);
        if (size <= 0 || size > int(sizeof out))
            return AVERROR_EXTERNAL;
        m_pending.push_back({std::vector<uint8_t>(out, out + size), frame->pts});
        return 0;
    }

    int Receive(AVPacket* packet) override
    {
        if (m_pending.empty())
            return m_flushed ? AVERROR_EOF : AVERROR(EAGAIN);
        const Pending& next = m_pending.front();
        int result = av_new_packet(packet, int(next.data.size()));
        if (result < 0)
            return result;
        std::memcpy(packet->data, next.data.data(), next.data.size());
        packet->pts = packet->dts = next.pts;
        packet->duration = FrameSize();
        packet->flags |= AV_PKT_FLAG_KEY;
        m_pending.pop_front();
        return 0;
    }

    AVRational TimeBase() const override { return AVRational{1, Rate()}; }

    int FillParameters(AVCodecParameters* parameters) const override
    {
        parameters->codec_type = AVMEDIA_TYPE_AUDIO;
        parameters->codec_id = m_wideBand ? AV_CODEC_ID_AMR_WB : AV_CODEC_ID_AMR_NB;
        parameters->sample_rate = Rate();
        parameters->frame_size = FrameSize();
        parameters->bit_rate = m_wideBand ? kWideRates[m_mode] : kNarrowRates[m_mode];
        parameters->format = AV_SAMPLE_FMT_S16;
        av_channel_layout_uninit(&parameters->ch_layout);
        av_channel_layout_default(&parameters->ch_layout, 1);
        return 0;
    }

private:
    static constexpr int kNarrowRates[] = {4750, 5150, 5900, 6700, 7400, 7950, 10200, 12200};
    static constexpr int kWideRates[] = {6600,  8850,  12650, 14250, 15850,
                                         18250, 19850, 23050, 23850};

    int Rate() const { return m_wideBand ? 16000 : 8000; }

    // The highest mode not above the requested bit rate (the lowest for less; the highest
    // when none was asked for).
    int ChooseMode(int64_t bitRate) const
    {
        const int* rates = m_wideBand ? kWideRates : kNarrowRates;
        const int count = m_wideBand ? 9 : 8;
        if (bitRate <= 0)
            return count - 1;
        int mode = 0;
        for (int i = 0; i < count; ++i) {
            if (rates[i] <= bitRate)
                mode = i;
        }
        return mode;
    }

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

} // namespace

std::unique_ptr<AudioEncoder> CreateAudioEncoder(const std::string& engineName, AVCodecID id,
                                                 std::string& error)
{
    if (IsAmrNbName(engineName) || (engineName.empty() && id == AV_CODEC_ID_AMR_NB))
        return std::make_unique<AmrEncoder>(false);
    if (IsAmrWbName(engineName) || (engineName.empty() && id == AV_CODEC_ID_AMR_WB))
        return std::make_unique<AmrEncoder>(true);
    const std::string missing = MissingEncoderReason(engineName);
    if (!missing.empty()) {
        error = missing;
        return nullptr;
    }
    const AVCodec* codec = engineName.empty()
                               ? avcodec_find_encoder(id)
                               : avcodec_find_encoder_by_name(EncoderNameFor(engineName).c_str());
    if (!codec || codec->type != AVMEDIA_TYPE_AUDIO) {
        error = engineName.empty()
                    ? std::string("No audio encoder is available for this output format.")
                    : "The audio codec \"" + engineName + "\" is not known to the engine.";
        return nullptr;
    }
    return std::make_unique<FfmpegAudioEncoder>(codec);
}

} // namespace vexo
