/*
 * Passes one input stream to the muxer without decoding it. Open prepares the output stream from
 * the input's parameters and has to succeed before Write, which needs both the stream and the
 * packet allocated there. Write then shifts the timestamps of a reference to each packet, so the
 * caller's packet stays unchanged, and counts those the muxer accepts.
 */
#include "copied_stream.h"

#include "engine_result.h"
#include "media_input.h"
#include "muxer.h"

#include <cstring>

namespace vexo {

CopiedStream::CopiedStream(AVStream* inputStream, size_t inputIndex, int64_t timestampOffset,
                           Muxer& muxer)
    : m_inputStream(inputStream), m_inputIndex(inputIndex), m_timestampOffset(timestampOffset),
      m_muxer(muxer)
{}

bool CopiedStream::IsVideo() const
{
    return MediaInput::IsVideo(m_inputStream);
}

int CopiedStream::Open(const AVOutputFormat* format, std::string& error)
{
    m_packet.reset(av_packet_alloc());
    m_outputStream = m_muxer.NewStream();
    if (!m_packet || !m_outputStream)
        return Fail(error, kErrorNoMemory, "Not enough memory to start the output.");
    AVCodecParameters* parameters = m_outputStream->codecpar;
    int result = avcodec_parameters_copy(parameters, m_inputStream->codecpar);
    if (result < 0)
        return Fail(error, result, "Not enough memory to start the output.");
    // The input container's tag for the codec means nothing to another container: the
    // output's muxer then picks its own.
    if (format->codec_tag && parameters->codec_tag) {
        unsigned tag = 0;
        // The input's tag survives only if the output format's own table maps it to the same
        // codec. Zero leaves the choice to the muxer.
        if (av_codec_get_id(format->codec_tag, parameters->codec_tag) != parameters->codec_id ||
            !av_codec_get_tag2(format->codec_tag, parameters->codec_id, &tag))
            parameters->codec_tag = 0;
    } else {
        parameters->codec_tag = 0;
    }
    // Players of the MP4 family only take H.265 tagged "hvc1", as the encoded streams are.
    const std::string container = format->name;
    // "hvc1" promises parameter sets in the sample description, so it is set only when there is
    // extradata to hold them.
    if (parameters->codec_id == AV_CODEC_ID_HEVC && parameters->extradata_size > 0 &&
        (container == "mp4" || container == "mov" || container == "ipod"))
        parameters->codec_tag = MKTAG('h', 'v', 'c', '1');
    // Only a hint: the muxer may choose another time base when it writes the header, which is why
    // Write passes the input's along with each packet.
    m_outputStream->time_base = m_inputStream->time_base;
    m_outputStream->avg_frame_rate = m_inputStream->avg_frame_rate;
    m_outputStream->r_frame_rate = m_inputStream->r_frame_rate;
    m_outputStream->sample_aspect_ratio = m_inputStream->sample_aspect_ratio;
    // The display matrix, HDR records and the like describe the copied packets too.
    for (int i = 0; i < m_inputStream->nb_side_data; ++i) {
        const AVPacketSideData& side = m_inputStream->side_data[i];
        uint8_t* data = av_stream_new_side_data(m_outputStream, side.type, side.size);
        if (!data)
            return Fail(error, kErrorNoMemory, "Not enough memory to start the output.");
        std::memcpy(data, side.data, side.size);
    }
    return 0;
}

int CopiedStream::Write(const AVPacket* packet, std::string& error)
{
    // A stopped muxer makes this a success that writes and counts nothing.
    if (m_muxer.Stopped())
        return 0;
    int result = av_packet_ref(m_packet.get(), packet);
    if (result < 0)
        return Fail(error, result, "Not enough memory to convert.");
    AVPacket* copy = m_packet.get();
    // With a time base of 1/90000 and an offset of -9000, a pts of 90000 becomes 81000, 0.1 s
    // earlier. A missing timestamp must stay missing, as adding to the marker would turn it into a
    // bogus time.
    if (copy->pts != AV_NOPTS_VALUE)
        copy->pts += m_timestampOffset;
    if (copy->dts != AV_NOPTS_VALUE)
        copy->dts += m_timestampOffset;
    copy->pos = -1;
    result = m_muxer.Write(copy, m_inputStream->time_base, m_outputStream, error);
    // Done on failure too, since the next av_packet_ref needs a blank packet.
    av_packet_unref(copy);
    if (result >= 0)
        ++m_packetsWritten;
    return result;
}

} // namespace vexo
