/*
 * Encodes mono 16-bit speech to AMR through two C libraries, the wide-band flag picking one for
 * the whole life of the object. Open must succeed first, since it creates the library state and
 * the mode that Send uses. Send encodes at once and queues the result with its timestamp; Receive
 * hands the queue out in order. A null frame ends the input, after which Receive drains the queue
 * and then reports the end.
 */
#include "amr_encoder.h"

#include "engine_result.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <opencore-amrnb/interf_enc.h>
#include <vo-amrwbenc/enc_if.h>
}

namespace vexo {
namespace {

// Bit rates in ascending order, as ChooseMode needs; the index is itself the mode number given to
// the library.
constexpr int kNarrowRates[] = {4750, 5150, 5900, 6700, 7400, 7950, 10200, 12200};
constexpr int kWideRates[] = {6600, 8850, 12650, 14250, 15850, 18250, 19850, 23050, 23850};

} // namespace

AmrEncoder::~AmrEncoder()
{
    // Null when Open never ran or failed. The state must go back to the library that made it.
    if (m_state)
        m_wideBand ? E_IF_exit(m_state) : Encoder_Interface_exit(m_state);
}

std::vector<AVChannelLayout> AmrEncoder::Layouts() const
{
    AVChannelLayout mono = {};
    av_channel_layout_default(&mono, 1);
    return {mono};
}

int AmrEncoder::Open(const AudioEncoderSettings& settings, std::string& error)
{
    if (settings.sampleRate != Rate() || settings.layout.nb_channels != 1)
        return Fail(error, AVERROR(EINVAL),
                    std::string("The AMR ") + (m_wideBand ? "wide-band" : "narrow-band") +
                        " encoder needs mono audio at " + std::to_string(Rate()) + " Hz.");
    m_mode = ChooseMode(settings.bitRate);
    m_state = m_wideBand ? E_IF_init() : Encoder_Interface_init(0);
    if (!m_state)
        return Fail(error, kErrorNoMemory, "Not enough memory for the AMR encoder.");
    return 0;
}

int AmrEncoder::Send(const AVFrame* frame)
{
    if (!frame) {
        m_flushed = true;
        return 0;
    }
    if (m_flushed)
        return AVERROR_EOF;
    std::vector<int16_t> speech(FrameSize(), 0);
    // A short last frame keeps the zeros behind its samples: 100 narrow-band samples are followed
    // by 60 of silence.
    const int samples = std::min(frame->nb_samples, FrameSize());
    std::memcpy(speech.data(), frame->data[0], size_t(samples) * sizeof(int16_t));
    uint8_t out[64] = {};
    const int size = m_wideBand
                         ? E_IF_encode(m_state, m_mode, speech.data(), out, 0)
                         : Encoder_Interface_Encode(m_state, Mode(m_mode), speech.data(), out, 0);
    if (size <= 0 || size > int(sizeof out))
        return AVERROR_EXTERNAL;
    m_pending.push_back({std::vector<uint8_t>(out, out + size), frame->pts});
    return 0;
}

int AmrEncoder::Receive(AVPacket* packet)
{
    if (m_pending.empty())
        return m_flushed ? AVERROR_EOF : AVERROR(EAGAIN);
    const Pending& next = m_pending.front();
    // On failure the frame stays queued, so a later call can still deliver it.
    const int result = av_new_packet(packet, int(next.data.size()));
    if (result < 0)
        return result;
    std::memcpy(packet->data, next.data.data(), next.data.size());
    packet->pts = packet->dts = next.pts;
    // In units of TimeBase: 160 at 8000 Hz or 320 at 16000 Hz, both 20 ms.
    packet->duration = FrameSize();
    packet->flags |= AV_PKT_FLAG_KEY;
    m_pending.pop_front();
    return 0;
}

int AmrEncoder::FillParameters(AVCodecParameters* parameters) const
{
    parameters->codec_type = AVMEDIA_TYPE_AUDIO;
    parameters->codec_id = Id();
    parameters->sample_rate = Rate();
    parameters->frame_size = FrameSize();
    parameters->bit_rate = m_wideBand ? kWideRates[m_mode] : kNarrowRates[m_mode];
    parameters->format = AV_SAMPLE_FMT_S16;
    av_channel_layout_uninit(&parameters->ch_layout);
    av_channel_layout_default(&parameters->ch_layout, 1);
    return 0;
}

// The highest mode not above the requested bit rate (the lowest for less; the highest when
// none was asked for).
int AmrEncoder::ChooseMode(int64_t bitRate) const
{
    const int* rates = m_wideBand ? kWideRates : kNarrowRates;
    const int count = m_wideBand ? 9 : 8;
    if (bitRate <= 0)
        return count - 1;
    // Narrow-band at 12000 gives mode 6 (10200), as 12200 is above it; 4000 matches nothing and
    // stays at mode 0.
    int mode = 0;
    for (int i = 0; i < count; ++i) {
        if (rates[i] <= bitRate)
            mode = i;
    }
    return mode;
}

} // namespace vexo
