#pragma once
// The first pass of a GIF: the clip's pictures through the output's own filters into the
// palette generator. Nothing is encoded; the one frame that comes out is the palette the
// second pass draws every picture with.
#include "av_handles.h"
#include "filter_graph.h"
#include "stream_decoder.h"

#include <cstdint>
#include <string>

namespace vexo {

class OutputPlan;

class PalettePass
{
public:
    // timestampOffset: added to decoded timestamps, in the stream's time base.
    PalettePass(AVStream* stream, int64_t timestampOffset, std::string inputName);

    // A libav error code with a text for a person.
    int Open(const OutputPlan& plan, bool deinterlace, std::string& error);
    // A packet of the stream; null at its end.
    int Decode(const AVPacket* packet, std::string& error);
    // The palette came out: no more packets are wanted.
    bool Done() const { return m_palette != nullptr; }
    // After the end of the stream: the palette, null when no picture came out.
    const AVFrame* Palette() const { return m_palette.get(); }

private:
    int Drain(std::string& error);

    const std::string m_inputName;
    StreamDecoder m_decoder;
    FilterGraph m_graph{true};
    FramePtr m_frame;
    FramePtr m_palette;
};

} // namespace vexo
