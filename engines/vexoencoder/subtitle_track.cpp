/*
 * Carries one input subtitle stream into one output stream, either by copying its packets or by
 * decoding each event and encoding it again as the container's text codec. OutputCodecFor picks
 * the codec that Open is given, and Open makes a decoder only when that codec differs from the
 * input's. From then on the presence of the decoder sends each packet that Write accepts down one
 * of the two ways. Both shift the event to output time, leave it out when InRange refuses it, cut
 * it to the output's length and hand it to the muxer in a packet they share.
 */
#include "subtitle_track.h"

#include "engine_result.h"
#include "muxer.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace vexo {
namespace {

// Converted events are timed in this unit throughout, because AVSubtitle gives its display times
// in milliseconds; lengthMs can then go into the packet without rescaling.
constexpr AVRational kMilliseconds = {1, 1000};
// Room for one encoded subtitle event; mov_text and SubRip events are short texts.
constexpr int kEventBufferSize = 256 * 1024;

// The muxers that OutputCodecFor gives mov_text. The names are compared in full, so a relative
// such as "3gp" does not match and ends up with no subtitles.
bool IsMp4Family(const AVOutputFormat* format)
{
    return std::strcmp(format->name, "mp4") == 0 || std::strcmp(format->name, "mov") == 0 ||
           std::strcmp(format->name, "ipod") == 0;
}

// avsubtitle_free releases the rectangles inside an AVSubtitle and not the struct itself, so a
// unique_ptr with this deleter can guard one that lives on the stack.
struct SubtitleDeleter
{
    void operator()(AVSubtitle* subtitle) const { avsubtitle_free(subtitle); }
};

} // namespace

SubtitleTrack::SubtitleTrack(AVStream* inputStream, int64_t inputOffset, int64_t durationUs,
                             Muxer& muxer)
    : m_inputStream(inputStream), m_inputOffset(inputOffset), m_durationUs(durationUs),
      m_muxer(muxer)
{}

bool SubtitleTrack::IsText(const AVStream* stream)
{
    if (stream->codecpar->codec_type != AVMEDIA_TYPE_SUBTITLE)
        return false;
    // A codec id without a descriptor gives null here and counts as not text.
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(stream->codecpar->codec_id);
    return descriptor && (descriptor->props & AV_CODEC_PROP_TEXT_SUB) != 0;
}

AVCodecID SubtitleTrack::OutputCodecFor(const AVOutputFormat* format, AVCodecID input)
{
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(input);
    const bool text = descriptor && (descriptor->props & AV_CODEC_PROP_TEXT_SUB) != 0;
    const bool matroska = std::strcmp(format->name, "matroska") == 0;
    // The query can also answer with a negative "not known", so only a plain 1 is taken as a yes.
    const bool takesInput = avformat_query_codec(format, input, FF_COMPLIANCE_NORMAL) == 1;
    // Pictures (DVD, Blu-ray) are only ever copied: into text they would need recognition.
    if (!text)
        return matroska && takesInput ? input : AV_CODEC_ID_NONE;
    // An input that is already mov_text gets the same id back, which Open recognises as a plain
    // copy.
    if (IsMp4Family(format))
        return AV_CODEC_ID_MOV_TEXT;
    if (matroska)
        return takesInput ? input : AV_CODEC_ID_SUBRIP;
    if (std::strcmp(format->name, "webm") == 0)
        return AV_CODEC_ID_WEBVTT;
    return AV_CODEC_ID_NONE;
}

int SubtitleTrack::Open(AVCodecID outputCodec, std::string& error)
{
    m_packet.reset(av_packet_alloc());
    m_outputStream = m_muxer.NewStream();
    if (!m_packet || !m_outputStream)
        return Fail(error, kErrorNoMemory, "Not enough memory for the subtitles.");
    av_dict_copy(&m_outputStream->metadata, m_inputStream->metadata, 0);
    m_outputStream->disposition = m_inputStream->disposition;
    const AVCodecParameters* input = m_inputStream->codecpar;
    // Equal codecs mean a copy: m_decoder stays empty, and that is what Write looks at later.
    if (outputCodec == input->codec_id) {
        const int result = avcodec_parameters_copy(m_outputStream->codecpar, input);
        if (result < 0)
            return Fail(error, result, "Not enough memory for the subtitles.");
        // The tag belongs to the input's container and may mean nothing in this one; 0 lets the
        // muxer choose its own.
        m_outputStream->codecpar->codec_tag = 0;
        m_outputStream->time_base = m_inputStream->time_base;
        return 0;
    }

    const AVCodec* decoder = avcodec_find_decoder(input->codec_id);
    const AVCodec* encoder = avcodec_find_encoder(outputCodec);
    if (!decoder || !encoder)
        return Fail(error, AVERROR_ENCODER_NOT_FOUND,
                    std::string("The subtitles (") + avcodec_get_name(input->codec_id) +
                        ") cannot be converted to " + avcodec_get_name(outputCodec) + ".");
    m_decoder.reset(avcodec_alloc_context3(decoder));
    m_encoder.reset(avcodec_alloc_context3(encoder));
    if (!m_decoder || !m_encoder)
        return Fail(error, kErrorNoMemory, "Not enough memory for the subtitles.");
    int result = avcodec_parameters_to_context(m_decoder.get(), input);
    if (result >= 0) {
        m_decoder->pkt_timebase = m_inputStream->time_base;
        result = avcodec_open2(m_decoder.get(), decoder, nullptr);
    }
    // The header must be in place before the encoder is opened below. The one extra zeroed byte
    // keeps the text terminated, and the encoder context owns the copy and frees it.
    if (result >= 0 && m_decoder->subtitle_header) {
        // The style header (fonts, sizes) goes with the text.
        m_encoder->subtitle_header =
            static_cast<uint8_t*>(av_mallocz(size_t(m_decoder->subtitle_header_size) + 1));
        if (!m_encoder->subtitle_header)
            return Fail(error, kErrorNoMemory, "Not enough memory for the subtitles.");
        std::memcpy(m_encoder->subtitle_header, m_decoder->subtitle_header,
                    size_t(m_decoder->subtitle_header_size));
        m_encoder->subtitle_header_size = m_decoder->subtitle_header_size;
    }
    // Each step runs only if the ones before it succeeded, so a single check at the end reports
    // whichever failed first.
    if (result >= 0) {
        m_encoder->time_base = kMilliseconds;
        result = avcodec_open2(m_encoder.get(), encoder, nullptr);
    }
    if (result >= 0)
        result = avcodec_parameters_from_context(m_outputStream->codecpar, m_encoder.get());
    if (result < 0)
        return Fail(error, result,
                    std::string("The subtitles (") + avcodec_get_name(input->codec_id) +
                        ") cannot be converted: " + ErrorText(result) + ".");
    m_outputStream->time_base = kMilliseconds;
    return 0;
}

// The output covers 0 up to but not including m_durationUs: an event ending exactly at 0 or
// starting exactly at the end is out. A duration of 0 sets no upper limit.
bool SubtitleTrack::InRange(int64_t startUs, int64_t endUs) const
{
    // Events that end before the start or begin after the end of the output are left out.
    if (endUs <= 0)
        return false;
    return m_durationUs <= 0 || startUs < m_durationUs;
}

int SubtitleTrack::Write(const AVPacket* packet, std::string& error)
{
    // An event without a timestamp has no place in the output and is passed over, which is not an
    // error.
    if (m_muxer.Stopped() || packet->pts == AV_NOPTS_VALUE)
        return 0;
    return m_decoder ? WriteConverted(packet, error) : WriteCopy(packet, error);
}

int SubtitleTrack::WriteCopy(const AVPacket* packet, std::string& error)
{
    const int64_t pts = packet->pts + m_inputOffset;
    const int64_t startUs = av_rescale_q(pts, m_inputStream->time_base, AV_TIME_BASE_Q);
    // An event of unknown length counts as one tick long here, so that one starting exactly at 0
    // still ends after 0 and is kept.
    const int64_t endUs = av_rescale_q(pts + std::max<int64_t>(packet->duration, 1),
                                       m_inputStream->time_base, AV_TIME_BASE_Q);
    if (!InRange(startUs, endUs))
        return 0;
    // The caller's packet is const, so the times are changed on a new reference that shares its
    // data.
    int result = av_packet_ref(m_packet.get(), packet);
    if (result < 0)
        return Fail(error, result, "Not enough memory for the subtitles.");
    AVPacket* copy = m_packet.get();
    // An event under way at the start shows from the start, for what is left of it; one
    // that runs past the end stops there, so it cannot make the output longer.
    if (pts < 0 && copy->duration > 0)
        copy->duration = std::max<int64_t>(copy->duration + pts, 1);
    // With pts -500 and duration 2000 the copy starts at 0 and lasts 1500 ticks.
    copy->pts = std::max<int64_t>(pts, 0);
    if (m_durationUs > 0 && copy->duration > 0) {
        // In a millisecond time base, an event at 9000 lasting 3000 in a 10 second output is cut
        // to 1000.
        const int64_t end = av_rescale_q(m_durationUs, AV_TIME_BASE_Q, m_inputStream->time_base);
        copy->duration = std::max<int64_t>(std::min(copy->duration, end - copy->pts), 1);
    }
    copy->dts = copy->pts;
    copy->pos = -1;
    result = m_muxer.Write(copy, m_inputStream->time_base, m_outputStream, error);
    // Emptied whether or not the write succeeded, as the next event uses the same packet.
    av_packet_unref(copy);
    return result;
}

int SubtitleTrack::WriteConverted(const AVPacket* packet, std::string& error)
{
    AVSubtitle subtitle = {};
    int gotSubtitle = 0;
    // A damaged event is skipped, as players do.
    if (avcodec_decode_subtitle2(m_decoder.get(), &subtitle, &gotSubtitle,
                                 const_cast<AVPacket*>(packet)) < 0 ||
        !gotSubtitle)
        return 0;
    // From here on each return frees what the decoder put into the event.
    const std::unique_ptr<AVSubtitle, SubtitleDeleter> owner(&subtitle);
    const int64_t packetUs =
        av_rescale_q(packet->pts + m_inputOffset, m_inputStream->time_base, AV_TIME_BASE_Q);
    // The display times count in milliseconds from the packet's own time, hence the factor of
    // 1000.
    const int64_t startUs = packetUs + int64_t(subtitle.start_display_time) * 1000;
    // An end of UINT32_MAX means "until further notice", and some events have no usable length;
    // both fall back on the packet's duration, or 0 when that is missing too.
    int64_t lengthMs = int64_t(subtitle.end_display_time) - subtitle.start_display_time;
    if (subtitle.end_display_time == UINT32_MAX || lengthMs <= 0)
        lengthMs = packet->duration > 0
                       ? av_rescale_q(packet->duration, m_inputStream->time_base, kMilliseconds)
                       : 0;
    if (!InRange(startUs, startUs + lengthMs * 1000))
        return 0;
    // An event that starts 1.5 seconds early and lasts 4000 ms keeps its last 2500 ms.
    if (startUs < 0)
        lengthMs = std::max<int64_t>(lengthMs + startUs / 1000, 1);
    subtitle.pts = std::max<int64_t>(startUs, 0);
    if (m_durationUs > 0 && lengthMs > 0)
        lengthMs = std::max<int64_t>(std::min(lengthMs, (m_durationUs - subtitle.pts) / 1000), 1);
    // The encoder refuses an event whose start_display_time is not 0, so the start has been moved
    // into subtitle.pts and the end becomes the length.
    subtitle.start_display_time = 0;
    subtitle.end_display_time = uint32_t(lengthMs);

    std::vector<uint8_t> buffer(kEventBufferSize);
    const int size = avcodec_encode_subtitle(m_encoder.get(), buffer.data(), int(buffer.size()),
                                             &subtitle);
    if (size <= 0)
        return 0; // an event the encoder has no text for
    int result = av_new_packet(m_packet.get(), size);
    if (result < 0)
        return Fail(error, result, "Not enough memory for the subtitles.");
    AVPacket* event = m_packet.get();
    std::memcpy(event->data, buffer.data(), size_t(size));
    // The encoder returns bare bytes without times, so the packet's times are set by hand.
    event->pts = av_rescale_q(subtitle.pts, AV_TIME_BASE_Q, kMilliseconds);
    event->dts = event->pts;
    event->duration = lengthMs;
    result = m_muxer.Write(event, kMilliseconds, m_outputStream, error);
    av_packet_unref(event);
    return result;
}

} // namespace vexo
