#pragma once
// A subtitle track of the input kept in the output: copied as it is where the container
// takes its codec (Matroska, also for DVD and Blu-ray pictures), text converted to the
// container's text codec where it does not (mov_text in MP4 and MOV, WebVTT in WebM).
// Containers without a text codec get no subtitles.
#include "av_handles.h"

#include <cstdint>
#include <string>

namespace vexo {

class Muxer;

class SubtitleTrack
{
public:
    // inputOffset: added to the input's timestamps, in the input stream's time base.
    // durationUs: the output's length, 0 for all of it.
    SubtitleTrack(AVStream* inputStream, int64_t inputOffset, int64_t durationUs, Muxer& muxer);
    SubtitleTrack(const SubtitleTrack&) = delete;
    SubtitleTrack& operator=(const SubtitleTrack&) = delete;

    // Whether a subtitle stream is text (not pictures).
    static bool IsText(const AVStream* stream);
    // The codec a track of codec `input` is written as in this container; NONE when the
    // container cannot hold it.
    static AVCodecID OutputCodecFor(const AVOutputFormat* format, AVCodecID input);

    // Sets up the conversion (if one is needed) and the output stream.
    int Open(AVCodecID outputCodec, std::string& error);
    // Writes what this packet of the input track holds.
    int Write(const AVPacket* packet, std::string& error);

    int InputIndex() const { return m_inputStream->index; }

private:
    int WriteCopy(const AVPacket* packet, std::string& error);
    int WriteConverted(const AVPacket* packet, std::string& error);
    bool InRange(int64_t startUs, int64_t endUs) const;

    AVStream* const m_inputStream;
    const int64_t m_inputOffset;
    const int64_t m_durationUs;
    Muxer& m_muxer;
    AVStream* m_outputStream = nullptr; // owned by the muxer
    CodecContextPtr m_decoder;          // only when converting
    CodecContextPtr m_encoder;
    PacketPtr m_packet;
};

} // namespace vexo
