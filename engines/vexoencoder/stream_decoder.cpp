/*
 * Wraps a libav decoder for one stream and gives its frames timestamps on the output's timeline.
 * After Open, packets go in through Send and frames come out through Receive, which also works out
 * where the next frame should start. That prediction stays in the stream's own time; the offset is
 * added as values leave the class.
 */
#include "stream_decoder.h"

#include "engine_result.h"
#include "media_input.h"
#include "output_plan.h"
#include "video_orientation.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace vexo {
namespace {

std::atomic<int64_t> s_opened{0}; // Opened

} // namespace

StreamDecoder::StreamDecoder(AVStream* stream, int64_t timestampOffset, std::string inputName)
    : m_stream(stream), m_timestampOffset(timestampOffset), m_inputName(std::move(inputName)),
      m_video(MediaInput::IsVideo(stream))
{}

// Takes the average rate first, then r_frame_rate, each only between 0.5 and 250. An average of
// 0/0 beside 30000/1001 gives 29.97; a rate of 90000/1 is passed over.
AVRational StreamDecoder::InputFrameRate(const AVStream* stream)
{
    for (AVRational rate : {stream->avg_frame_rate, stream->r_frame_rate}) {
        if (rate.num > 0 && rate.den > 0 && av_q2d(rate) <= 250.0 && av_q2d(rate) >= 0.5)
            return rate;
    }
    return {25, 1};
}

void StreamDecoder::DescribePicture(VideoSource& source) const
{
    const AVCodecContext* decoder = m_context.get();
    source.width = decoder->width;
    source.height = decoder->height;
    source.pixelFormat = decoder->pix_fmt;
    source.sampleAspect = decoder->sample_aspect_ratio;
    source.timeBase = m_stream->time_base;
    source.frameRate = InputFrameRate(m_stream);
    source.orientation = StreamOrientation(m_stream);
    source.fileName = m_inputName;
    // The offset leads from file time to output time and this shift leads back, hence the sign:
    // -250 ticks of 1/25 s become +10000000 us.
    source.subtitleShiftUs = -av_rescale_q(m_timestampOffset, m_stream->time_base, AV_TIME_BASE_Q);
}

int StreamDecoder::Open(int threads, std::string& error)
{
    const AVCodecParameters* parameters = m_stream->codecpar;
    const char* kind = m_video ? "video" : "audio";
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    if (!codec)
        return Fail(error, AVERROR_DECODER_NOT_FOUND,
                    std::string("The ") + kind + " of \"" + m_inputName + "\" (" +
                        avcodec_get_name(parameters->codec_id) + ") cannot be decoded.");
    m_context.reset(avcodec_alloc_context3(codec));
    if (!m_context)
        return Fail(error, kErrorNoMemory, "Not enough memory for the decoder.");
    AVCodecContext* decoder = m_context.get();
    int result = avcodec_parameters_to_context(decoder, parameters);
    if (result >= 0) {
        // These fields have to be set before avcodec_open2, which starts the codec's threads.
        decoder->pkt_timebase = m_stream->time_base;
        decoder->thread_count = threads;
        if (m_video)
            decoder->framerate = InputFrameRate(m_stream);
        result = avcodec_open2(decoder, codec, nullptr);
        s_opened.fetch_add(1, std::memory_order_relaxed);
    }
    if (result < 0)
        return Fail(error, result,
                    std::string("Cannot decode the ") + kind + " of \"" + m_inputName +
                        "\": " + ErrorText(result) + ".");
    return 0;
}

// The caller should empty Receive before sending again: a decoder that is full refuses the packet,
// and the refusal goes unnoticed here.
void StreamDecoder::Send(const AVPacket* packet)
{
    // A damaged packet is skipped: its send result does not matter.
    avcodec_send_packet(m_context.get(), packet);
}

int StreamDecoder::Receive(AVFrame* frame)
{
    const int result = avcodec_receive_frame(m_context.get(), frame);
    if (result < 0)
        return result;
    int64_t timestamp = frame->best_effort_timestamp;
    // A first frame without a timestamp gets minus the offset, which becomes 0 in output time
    // below.
    if (timestamp == AV_NOPTS_VALUE)
        timestamp = m_nextTimestamp != AV_NOPTS_VALUE ? m_nextTimestamp : -m_timestampOffset;
    if (m_video) {
        // One picture's length in stream ticks: 3600 at 25 pictures per second and a time base of
        // 1/90000. It stands in when the frame has no duration, and the minimum of 1 keeps the
        // prediction moving when a coarse time base rounds it to 0.
        const int64_t frameTime =
            av_rescale_q(1, av_inv_q(InputFrameRate(m_stream)), m_stream->time_base);
        m_nextTimestamp =
            timestamp +
            std::max<int64_t>(frame->pkt_duration > 0 ? frame->pkt_duration : frameTime, 1);
    } else if (frame->sample_rate > 0) {
        // Sound lasts as long as its samples: 1024 at 48000 Hz are 1920 ticks of 1/90000 s.
        m_nextTimestamp =
            timestamp +
            av_rescale_q(frame->nb_samples, AVRational{1, frame->sample_rate}, m_stream->time_base);
    }
    frame->pts = timestamp + m_timestampOffset;
    return 0;
}

int64_t StreamDecoder::Opened()
{
    return s_opened.load(std::memory_order_relaxed);
}

int64_t StreamDecoder::EndTimestamp() const
{
    // The offset must not be added to AV_NOPTS_VALUE, which would then pass for a real time.
    return m_nextTimestamp != AV_NOPTS_VALUE ? m_nextTimestamp + m_timestampOffset : AV_NOPTS_VALUE;
}

} // namespace vexo
