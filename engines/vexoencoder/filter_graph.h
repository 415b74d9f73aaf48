#pragma once
// The filters of one stream: decoded frames in at the source, filtered frames out at the
// sink. A frame whose size or format changed in mid-stream is first converted back to what
// the source was set up for, so no filter sees a frame it was not configured for. Side
// sources (a GIF's palette, the subtitle pictures laid over the video) feed labels of
// their own in the chain.
#include "av_handles.h"
#include "channel_layout.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vexo {

class FilterGraph
{
public:
    // A source besides the main one: the chain's label it feeds, and its buffer arguments.
    struct SideSource
    {
        std::string label;
        std::string arguments;
    };

    explicit FilterGraph(bool video) : m_video(video) {}
    FilterGraph(const FilterGraph&) = delete;
    FilterGraph& operator=(const FilterGraph&) = delete;

    // The decoded frames the source is set up for; before Build.
    void ExpectPictures(int width, int height, AVPixelFormat format);
    // False when out of memory.
    bool ExpectSound(int sampleRate, AVSampleFormat format, const AVChannelLayout& layout);

    // Links [in] through chain to [out], the side sources to their labels; every filter
    // gets the hardware device when there is one (the upload to its frames needs it).
    // A libav error code.
    int Build(const std::string& sourceArguments, const std::string& chain,
              const std::vector<SideSource>& sides = {}, AVBufferRef* hardwareDevice = nullptr);

    // Hands a frame to the main source (the graph takes its data). A frame that cannot be
    // converted to the source's format is dropped.
    int Push(AVFrame* frame);
    // Hands a frame to side source `side` (in the order given to Build).
    int PushSide(size_t side, AVFrame* frame);
    // A side source that gets one frame for the whole stream: a copy of frame, then its end.
    int PushSideOnce(size_t side, const AVFrame* frame);
    // Ends the main source where its last frame ends (AV_NOPTS_VALUE: at the last frame's
    // timestamp) and every side source still open.
    int Close(int64_t end);
    // The next filtered frame: EAGAIN for more input, EOF at the end.
    int Pull(AVFrame* frame);

    // What comes out, for the encoder's settings (av_buffersink_get_*).
    const AVFilterContext* Sink() const { return m_sink; }
    // The number of samples in each frame that comes out (audio encoders of fixed frames).
    void SetFrameSize(unsigned samples);

private:
    FramePtr ConvertPicture(const AVFrame* frame);
    FramePtr ConvertSound(const AVFrame* frame);
    bool Differs(const AVFrame* frame) const;

    const bool m_video;
    FilterGraphPtr m_graph;
    AVFilterContext* m_source = nullptr; // these three are owned by m_graph
    AVFilterContext* m_sink = nullptr;
    std::vector<AVFilterContext*> m_sides;
    std::vector<bool> m_sideClosed;

    int m_width = 0, m_height = 0;
    AVPixelFormat m_pixelFormat = AV_PIX_FMT_NONE;
    int m_sampleRate = 0;
    AVSampleFormat m_sampleFormat = AV_SAMPLE_FMT_NONE;
    ChannelLayout m_layout;
    ScalerPtr m_scaler;
    ResamplerPtr m_resampler;
    ChannelLayout m_resamplerInputLayout;
    int m_resamplerInputRate = 0;
    int m_resamplerInputFormat = -1;
};

} // namespace vexo
