#include "interlace_check.h"

#include "av_handles.h"
#include "input_seek.h"
#include "media_input.h"

#include <algorithm>
#include <cstdlib>

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

namespace vexo {
namespace {

// Enough pictures for the detector to settle, few enough to cost little.
constexpr int kMeasuredPictures = 24;
constexpr int kPacketLimit = 1000;

int64_t Counter(const AVFrame* frame, const char* key)
{
    const AVDictionaryEntry* entry = av_dict_get(frame->metadata, key, nullptr, 0);
    return entry ? std::strtoll(entry->value, nullptr, 10) : 0;
}

// A small graph: the decoded pictures through "idet".
class Detector
{
public:
    bool Open(const AVCodecContext& decoder, AVRational timeBase)
    {
        m_graph.reset(avfilter_graph_alloc());
        if (!m_graph)
            return false;
        const std::string arguments =
            "video_size=" + std::to_string(decoder.width) + "x" + std::to_string(decoder.height) +
            ":pix_fmt=" + std::to_string(int(decoder.pix_fmt)) + ":time_base=" +
            std::to_string(timeBase.num) + "/" + std::to_string(timeBase.den) +
            ":pixel_aspect=1/1";
        AVFilterContext* detector = nullptr;
        return avfilter_graph_create_filter(&m_source, avfilter_get_by_name("buffer"), "in",
                                            arguments.c_str(), nullptr, m_graph.get()) >= 0 &&
               avfilter_graph_create_filter(&detector, avfilter_get_by_name("idet"), "idet",
                                            nullptr, nullptr, m_graph.get()) >= 0 &&
               avfilter_graph_create_filter(&m_sink, avfilter_get_by_name("buffersink"), "out",
                                            nullptr, nullptr, m_graph.get()) >= 0 &&
               avfilter_link(m_source, 0, detector, 0) >= 0 &&
               avfilter_link(detector, 0, m_sink, 0) >= 0 &&
               avfilter_graph_config(m_graph.get(), nullptr) >= 0;
    }

    // Feeds one picture (null: the end) and keeps the detector's latest counts.
    void Feed(AVFrame* frame)
    {
        if (av_buffersrc_add_frame(m_source, frame) < 0)
            return;
        const FramePtr out(av_frame_alloc());
        while (out && av_buffersink_get_frame(m_sink, out.get()) >= 0) {
            m_topFirst = Counter(out.get(), "lavfi.idet.multiple.tff");
            m_bottomFirst = Counter(out.get(), "lavfi.idet.multiple.bff");
            m_progressive = Counter(out.get(), "lavfi.idet.multiple.progressive");
            av_frame_unref(out.get());
        }
    }

    // Interlaced video shows one field order in nearly every picture; fine patterns in
    // progressive video fool the detector now and then, in either order.
    bool Interlaced() const
    {
        const int64_t dominant = std::max(m_topFirst, m_bottomFirst);
        const int64_t measured = m_topFirst + m_bottomFirst + m_progressive;
        return measured >= kMeasuredPictures / 2 && dominant * 10 >= measured * 9;
    }

private:
    FilterGraphPtr m_graph;
    AVFilterContext* m_source = nullptr;
    AVFilterContext* m_sink = nullptr;
    int64_t m_topFirst = 0;
    int64_t m_bottomFirst = 0;
    int64_t m_progressive = 0;
};

} // namespace

bool FieldOrderSaysInterlaced(const AVStream* stream)
{
    const AVFieldOrder order = stream->codecpar->field_order;
    return order == AV_FIELD_TT || order == AV_FIELD_BB || order == AV_FIELD_TB ||
           order == AV_FIELD_BT;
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

    Detector detector;
    if (decoder->width <= 0 || decoder->height <= 0 || decoder->pix_fmt == AV_PIX_FMT_NONE ||
        !detector.Open(*decoder, stream->time_base))
        return false;
    const PacketPtr packet(av_packet_alloc());
    const FramePtr frame(av_frame_alloc());
    if (!packet || !frame)
        return false;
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
            // A picture of another size would upset the graph; the measure so far stands.
            if (frame->width == decoder->width && frame->height == decoder->height &&
                frame->format == decoder->pix_fmt) {
                detector.Feed(frame.get());
                ++pictures;
            }
            av_frame_unref(frame.get());
        }
        if (!more)
            break;
    }
    detector.Feed(nullptr);
    return detector.Interlaced();
}

} // namespace vexo
