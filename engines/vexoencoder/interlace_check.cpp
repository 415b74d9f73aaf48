#include "interlace_check.h"

#include "av_handles.h"
#include "input_seek.h"
#include "media_input.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace vexo {
namespace {

// Enough pictures to see the fields' timing, few enough to cost little.
constexpr int kMeasuredPictures = 24;
constexpr int kPacketLimit = 1000;
// Below this mean difference (per sample) between the weaves nothing moves enough to tell.
constexpr double kLeastMotion = 0.2;

// The mean of |2 b - a above - a below| over the lines of field b woven between the lines
// of field a (every other sample of a line: enough to measure, half the cost).
double Combing(const uint8_t* top, const uint8_t* bottom, int width, int height, int stride)
{
    int64_t sum = 0;
    int64_t samples = 0;
    for (int y = 1; y + 1 < height; y += 2) {
        const uint8_t* above = top + ptrdiff_t(y - 1) * stride;
        const uint8_t* line = bottom + ptrdiff_t(y) * stride;
        const uint8_t* below = top + ptrdiff_t(y + 1) * stride;
        for (int x = 0; x < width; x += 2)
            sum += std::abs(2 * line[x] - above[x] - below[x]);
        samples += (width + 1) / 2;
    }
    return samples > 0 ? double(sum) / double(samples) : 0.0;
}

} // namespace

FieldCombing& FieldCombing::operator+=(const FieldCombing& other)
{
    own += other.own;
    laterTop += other.laterTop;
    laterBottom += other.laterBottom;
    pairs += other.pairs;
    return *this;
}

FieldCombing MeasureCombing(const uint8_t* earlier, const uint8_t* later, int width, int height,
                            int stride)
{
    FieldCombing combing;
    combing.own = Combing(later, later, width, height, stride);
    combing.laterTop = Combing(later, earlier, width, height, stride);
    combing.laterBottom = Combing(earlier, later, width, height, stride);
    combing.pairs = 1;
    return combing;
}

bool CombingLooksInterlaced(const FieldCombing& combing)
{
    const double nearer = std::min(combing.laterTop, combing.laterBottom);
    const double farther = std::max(combing.laterTop, combing.laterBottom);
    const double least = std::min(combing.own, nearer);
    const double spread = farther - least;
    return combing.pairs > 0 && spread > kLeastMotion * combing.pairs &&
           (farther - nearer) > 0.4 * spread;
}

FieldOrder StatedFieldOrder(const AVStream* stream)
{
    switch (stream->codecpar->field_order) {
    case AV_FIELD_TT:
    case AV_FIELD_BB:
    case AV_FIELD_TB:
    case AV_FIELD_BT:
        return FieldOrder::Interlaced;
    case AV_FIELD_PROGRESSIVE:
        return FieldOrder::Progressive;
    default:
        return FieldOrder::Unknown;
    }
}

bool PicturesLookInterlaced(const std::string& path, int index, int64_t startUs)
{
    MediaInput input;
    std::string error;
    if (input.Open(path, error) < 0)
        return false;
    AVFormatContext* context = input.Context();
    if (index < 0 || unsigned(index) >= context->nb_streams)
        return false;
    const AVStream* stream = context->streams[index];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    const CodecContextPtr decoder(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0)
        return false;
    decoder->pkt_timebase = stream->time_base;
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return false;
    if (startUs > 0) {
        const int64_t start = context->start_time != AV_NOPTS_VALUE ? context->start_time : 0;
        SeekBefore(context, start + startUs, {index});
    }
    const int width = decoder->width;
    const int height = decoder->height;
    if (width <= 0 || height < 4 || decoder->pix_fmt == AV_PIX_FMT_NONE)
        return false;
    const PacketPtr packet(av_packet_alloc());
    const FramePtr frame(av_frame_alloc());
    if (!packet || !frame)
        return false;

    // The measure looks at brightness only: each picture as grey, beside the one before.
    ScalerPtr scaler;
    std::vector<uint8_t> earlier(size_t(width) * size_t(height));
    std::vector<uint8_t> later(earlier.size());
    FieldCombing combing;
    int pictures = 0;
    for (int read = 0; read < kPacketLimit && pictures < kMeasuredPictures; ++read) {
        const bool more = av_read_frame(context, packet.get()) >= 0;
        if (more && packet->stream_index != index) {
            av_packet_unref(packet.get());
            continue;
        }
        avcodec_send_packet(decoder.get(), more ? packet.get() : nullptr);
        av_packet_unref(packet.get());
        while (pictures < kMeasuredPictures &&
               avcodec_receive_frame(decoder.get(), frame.get()) >= 0) {
            // A picture of another size ends the measure; what it found so far stands.
            if (frame->width != width || frame->height != height || frame->format < 0) {
                av_frame_unref(frame.get());
                pictures = kMeasuredPictures;
                break;
            }
            scaler.reset(sws_getCachedContext(
                scaler.release(), width, height, AVPixelFormat(frame->format), width, height,
                AV_PIX_FMT_GRAY8, SWS_POINT, nullptr, nullptr, nullptr));
            uint8_t* planes[4] = {later.data(), nullptr, nullptr, nullptr};
            const int strides[4] = {width, 0, 0, 0};
            const bool converted = scaler && sws_scale(scaler.get(), frame->data, frame->linesize,
                                                       0, height, planes, strides) == height;
            av_frame_unref(frame.get());
            if (!converted)
                return false;
            if (pictures++ > 0)
                combing += MeasureCombing(earlier.data(), later.data(), width, height, width);
            earlier.swap(later);
        }
        if (!more)
            break;
    }
    return CombingLooksInterlaced(combing);
}

bool Deinterlaces(Deinterlace choice, const AVStream* stream, const std::string& path,
                  int64_t startUs)
{
    if (choice != Deinterlace::Auto)
        return choice == Deinterlace::On;
    switch (StatedFieldOrder(stream)) {
    case FieldOrder::Interlaced:
        return true;
    case FieldOrder::Progressive:
        return false;
    case FieldOrder::Unknown:
        break;
    }
    return PicturesLookInterlaced(path, stream->index, startUs);
}

} // namespace vexo
