#pragma once
// A video or audio stream of the input copied into the output as it is: its packets are
// written with their timestamps moved to the output's timeline, nothing is decoded.
#include "av_handles.h"

#include <cstdint>
#include <string>

namespace vexo {

class Muxer;

class CopiedStream
{
public:
    // timestampOffset: added to the input's timestamps, in the input stream's time base.
    CopiedStream(AVStream* inputStream, size_t inputIndex, int64_t timestampOffset, Muxer& muxer);
    CopiedStream(const CopiedStream&) = delete;
    CopiedStream& operator=(const CopiedStream&) = delete;

    // Adds the output stream with the input's codec parameters and side data.
    int Open(const AVOutputFormat* format, std::string& error);
    // Writes a packet of the input stream.
    int Write(const AVPacket* packet, std::string& error);

    bool IsVideo() const;
    size_t InputIndex() const { return m_inputIndex; }
    const AVStream* InputStream() const { return m_inputStream; }
    int64_t PacketsWritten() const { return m_packetsWritten; }

private:
    AVStream* const m_inputStream;
    const size_t m_inputIndex;
    const int64_t m_timestampOffset;
    Muxer& m_muxer;
    AVStream* m_outputStream = nullptr; // owned by the muxer
    PacketPtr m_packet;
    int64_t m_packetsWritten = 0;
};

} // namespace vexo
