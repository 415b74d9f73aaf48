/*
 * Decodes a video stream, runs its pictures through the planned filters and keeps the frame they
 * yield as the palette. Open has to succeed before Decode, because it allocates the frame and
 * builds the graph that Decode works with. Decode moves packets into the decoder and pictures into
 * the graph, and a null packet closes the graph. Drain stores what comes out, which turns Done
 * true and makes later Decode calls return at once.
 */
#include "palette_pass.h"

#include "engine_result.h"
#include "media_input.h"
#include "output_plan.h"

#include <utility>

namespace vexo {

// m_inputName is declared before m_decoder, so it is already filled when the decoder receives it;
// the parameter has been moved from by then.
PalettePass::PalettePass(AVStream* stream, int64_t timestampOffset, std::string inputName)
    : m_inputName(std::move(inputName)), m_decoder(stream, timestampOffset, m_inputName)
{}

int PalettePass::Open(const OutputPlan& plan, bool deinterlace, std::string& error)
{
    m_frame.reset(av_frame_alloc());
    if (!m_frame)
        return Fail(error, kErrorNoMemory, "Not enough memory to convert.");
    int result = m_decoder.Open(plan.Options().threads, error);
    if (result < 0)
        return result;
    VideoSource source;
    m_decoder.DescribePicture(source);
    // Set after DescribePicture, so that the caller's choice wins over whatever the description
    // put there.
    source.interlaced = deinterlace;
    FilterPlan filters;
    AVRational rate = {25, 1};
    result = plan.PlanVideo(source, false, filters, rate, error);
    if (result < 0)
        return result;
    const AVCodecContext* decoder = m_decoder.Context();
    m_graph.ExpectPictures(decoder->width, decoder->height, decoder->pix_fmt);
    result = m_graph.Build(filters.sourceArguments, filters.paletteChain);
    if (result < 0)
        return Fail(error, result,
                    "Cannot set up the video conversion for \"" +
                        FileNameOf(plan.Options().outputPath) + "\": " + ErrorText(result) + ".");
    return 0;
}

int PalettePass::Decode(const AVPacket* packet, std::string& error)
{
    if (Done())
        return 0;
    m_decoder.Send(packet);
    for (;;) {
        const int result = m_decoder.Receive(m_frame.get());
        if (result == AVERROR(EAGAIN))
            return 0;
        if (result < 0)
            break; // end of stream, or a decoder that gave up
        const int pushed = m_graph.Push(m_frame.get());
        // Released before the result is checked, so the frame is empty for the next Receive on
        // every path.
        av_frame_unref(m_frame.get());
        if (pushed < 0)
            return Fail(error, pushed, "Cannot convert a frame of \"" + m_inputName + "\".");
        const int drained = Drain(error);
        if (drained < 0 || Done())
            return drained;
    }
    // A decoder failure is not reported here: with a packet in hand the call succeeds and the next
    // packet gets its turn.
    if (packet)
        return 0;
    const int closed = m_graph.Close(m_decoder.EndTimestamp());
    if (closed < 0)
        return Fail(error, closed, "Cannot finish the conversion.");
    return Drain(error);
}

// No frame yet (EAGAIN) and no frame at all (end of file) both count as success, so a clip without
// pictures shows only as a null m_palette.
int PalettePass::Drain(std::string& error)
{
    FramePtr frame(av_frame_alloc());
    if (!frame)
        return Fail(error, kErrorNoMemory, "Not enough memory to convert.");
    const int result = m_graph.Pull(frame.get());
    if (result >= 0)
        m_palette = std::move(frame);
    else if (result != AVERROR(EAGAIN) && result != AVERROR_EOF)
        return Fail(error, result,
                    "Cannot convert \"" + m_inputName + "\": " + ErrorText(result) + ".");
    return 0;
}

} // namespace vexo
