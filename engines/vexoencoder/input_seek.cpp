#include "input_seek.h"

#include "av_handles.h"
#include "media_input.h"

#include <algorithm>
#include <optional>

namespace vexo {
namespace {

// How many packets are read at most to see where a seek landed.
constexpr int kLandingPacketLimit = 2000;

int Seek(AVFormatContext* context, int64_t target)
{
    int result = avformat_seek_file(context, -1, INT64_MIN, target, target, 0);
    if (result < 0)
        result = av_seek_frame(context, -1, target, AVSEEK_FLAG_BACKWARD);
    return result;
}

// A decoder for a video stream, to see which picture really comes first after a seek: key
// frame flags are not to be trusted in every container.
CodecContextPtr OpenDecoder(const AVStream* stream)
{
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    CodecContextPtr decoder(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0)
        return nullptr;
    decoder->pkt_timebase = stream->time_base;
    decoder->thread_count = 1;
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return nullptr;
    return decoder;
}

// The first time of a stream's packet or, for video, of its first decoded picture.
int64_t FirstTime(AVCodecContext* decoder, const AVPacket* packet, AVFrame* frame)
{
    if (!decoder)
        return packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    if (avcodec_send_packet(decoder, packet) < 0)
        return AV_NOPTS_VALUE;
    if (avcodec_receive_frame(decoder, frame) < 0)
        return AV_NOPTS_VALUE;
    const int64_t time = frame->best_effort_timestamp;
    av_frame_unref(frame);
    return time;
}

// The latest of the first times of the given streams after the seek, AV_NOPTS_VALUE when
// none of them shows one.
int64_t LandingTime(AVFormatContext* context, const std::vector<int>& streams)
{
    const PacketPtr packet(av_packet_alloc());
    const FramePtr frame(av_frame_alloc());
    if (!packet || !frame)
        return AV_NOPTS_VALUE;
    std::vector<CodecContextPtr> decoders(context->nb_streams);
    std::vector<bool> pending(context->nb_streams, false);
    size_t left = 0;
    for (int index : streams) {
        if (index < 0 || unsigned(index) >= context->nb_streams || pending[index])
            continue;
        pending[index] = true;
        ++left;
        if (context->streams[index]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            decoders[index] = OpenDecoder(context->streams[index]);
    }
    int64_t landing = AV_NOPTS_VALUE;
    for (int read = 0; left > 0 && read < kLandingPacketLimit; ++read) {
        if (av_read_frame(context, packet.get()) < 0)
            break;
        const int index = packet->stream_index;
        if (pending[index]) {
            const int64_t time = FirstTime(decoders[index].get(), packet.get(), frame.get());
            if (time != AV_NOPTS_VALUE) {
                pending[index] = false;
                --left;
                const int64_t us =
                    av_rescale_q(time, context->streams[index]->time_base, AV_TIME_BASE_Q);
                landing = landing == AV_NOPTS_VALUE ? us : std::max(landing, us);
            }
        }
        av_packet_unref(packet.get());
    }
    return landing;
}

// The point to seek to so that every stream starts at or before target, none when no seek
// lands there (the seek fails, or lands after the target or past the end from every point).
std::optional<int64_t> FindSeekPoint(AVFormatContext* context, int64_t target,
                                     const std::vector<int>& streams)
{
    const int64_t start = context->start_time != AV_NOPTS_VALUE ? context->start_time : 0;
    int64_t point = target;
    int64_t step = AV_TIME_BASE / 2;
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (Seek(context, point) < 0)
            return std::nullopt;
        const int64_t landing = LandingTime(context, streams);
        if (landing == AV_NOPTS_VALUE)
            return std::nullopt;
        if (landing <= target)
            return point;
        if (point <= start)
            return std::nullopt;
        point = std::max(start, point - step);
        step *= 2;
    }
    return std::nullopt;
}

} // namespace

void SeekBefore(AVFormatContext* context, const std::string& path, int64_t target,
                const std::vector<int>& streams)
{
    MediaInput trial;
    std::string error;
    if (trial.Open(path, error) < 0)
        return; // read from the start: the trim drops the frames before the clip
    const std::optional<int64_t> point = FindSeekPoint(trial.Context(), target, streams);
    if (point)
        Seek(context, *point);
}

} // namespace vexo
