#pragma once
// The encoder end of a stream's pipeline, video or audio: filtered frames in, packets for
// the muxer out.
#include "av_handles.h"

namespace vexo {

class StreamEncoder
{
public:
    virtual ~StreamEncoder() = default;

    // The send/receive pair of FFmpeg: null flushes; EAGAIN and EOF mean "no more output".
    virtual int Send(const AVFrame* frame) = 0;
    virtual int Receive(AVPacket* packet) = 0;
    // Time base of the packets' timestamps.
    virtual AVRational TimeBase() const = 0;
    virtual int FillParameters(AVCodecParameters* parameters) const = 0;
    // The pictures per second of a video encoder ({0, 1} for sound).
    virtual AVRational FrameRate() const { return {0, 1}; }
};

} // namespace vexo
