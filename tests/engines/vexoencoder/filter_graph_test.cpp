// A stream's filters, without media: frames that changed in mid-stream come out as the
// source was set up for, and a side source fed once serves every frame.
#include "av_handles.h"
#include "filter_graph.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

extern "C" {
#include <libavfilter/buffersink.h>
}

namespace {

using vexo::FilterGraph;
using vexo::FramePtr;

// Size and format must be set before av_frame_get_buffer, which works out the planes from them.
// The pts is counted in the time base the graph is built with, 1/25 in these tests.
FramePtr Picture(int width, int height, AVPixelFormat format, int64_t pts)
{
    FramePtr frame(av_frame_alloc());
    frame->width = width;
    frame->height = height;
    frame->format = format;
    EXPECT_GE(av_frame_get_buffer(frame.get(), 0), 0);
    // Fills whole buffers, row padding included, and stops at the first missing one. In a format
    // with alpha, the alpha plane becomes 128 as well, so such a picture is about half
    // transparent.
    for (int plane = 0; plane < AV_NUM_DATA_POINTERS && frame->buf[plane]; ++plane)
        memset(frame->buf[plane]->data, 128, frame->buf[plane]->size);
    frame->pts = pts;
    return frame;
}

// Rate, format, layout and sample count all come before the allocation, which takes the buffer
// size from the last three. The samples start out undefined, so they are then set to silence.
FramePtr Sound(int sampleRate, AVSampleFormat format, int channels, int samples, int64_t pts)
{
    FramePtr frame(av_frame_alloc());
    frame->sample_rate = sampleRate;
    frame->format = format;
    av_channel_layout_default(&frame->ch_layout, channels);
    frame->nb_samples = samples;
    EXPECT_GE(av_frame_get_buffer(frame.get(), 0), 0);
    av_samples_set_silence(frame->extended_data, 0, samples, channels, format);
    frame->pts = pts;
    return frame;
}

// Every frame until the end, after the source was closed.
std::vector<FramePtr> PullAll(FilterGraph& graph)
{
    std::vector<FramePtr> frames;
    for (;;) {
        // A new frame for each round, because the last one was moved into the vector.
        FramePtr frame(av_frame_alloc());
        const int result = graph.Pull(frame.get());
        if (result < 0) {
            // Any negative result ends the loop, so an error cannot make it spin; one other than
            // the end of the stream also fails the test.
            EXPECT_EQ(result, AVERROR_EOF);
            return frames;
        }
        frames.push_back(std::move(frame));
    }
}

TEST(FilterGraph, PicturesThatChangedSizeOrFormatComeOutAsTheSourceWasSetUp)
{
    FilterGraph graph(true);
    // The same size and format are stated again in the Build text, and the two have to agree.
    graph.ExpectPictures(64, 48, AV_PIX_FMT_YUV420P);
    ASSERT_GE(
        graph.Build("video_size=64x48:pix_fmt=yuv420p:time_base=1/25:pixel_aspect=1/1", "null"), 0);
    // In order: a picture that already fits, one that differs in size and format, one that differs
    // in format only, and an empty frame.
    const struct
    {
        int width, height;
        AVPixelFormat format;
    } kInputs[] = {{64, 48, AV_PIX_FMT_YUV420P},
                   {32, 24, AV_PIX_FMT_RGB24},
                   {64, 48, AV_PIX_FMT_NV12},
                   {0, 0, AV_PIX_FMT_YUV420P}};
    int64_t pts = 0;
    for (const auto& input : kInputs) {
        // A frame without a picture cannot be converted and is dropped.
        FramePtr frame = input.width > 0 ? Picture(input.width, input.height, input.format, pts)
                                         : FramePtr(av_frame_alloc());
        // Even the empty frame must not give an error, since a dropped picture should not end the
        // stream.
        ASSERT_GE(graph.Push(frame.get()), 0);
        // The dropped frame uses up a timestamp too, so the source is closed at 4 although three
        // pictures come out.
        ++pts;
    }
    ASSERT_GE(graph.Close(pts), 0);
    const std::vector<FramePtr> frames = PullAll(graph);
    ASSERT_EQ(frames.size(), 3u);
    for (const FramePtr& frame : frames) {
        EXPECT_EQ(frame->width, 64);
        EXPECT_EQ(frame->height, 48);
        EXPECT_EQ(frame->format, AV_PIX_FMT_YUV420P);
    }
}

TEST(FilterGraph, SoundThatChangedRateOrLayoutIsResampledFirst)
{
    FilterGraph graph(false);
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    ASSERT_TRUE(graph.ExpectSound(44100, AV_SAMPLE_FMT_FLTP, stereo));
    ASSERT_GE(graph.Build("sample_rate=44100:sample_fmt=fltp:channel_layout=stereo:"
                          "time_base=1/44100",
                          "anull"),
              0);
    FramePtr same = Sound(44100, AV_SAMPLE_FMT_FLTP, 2, 1024, 0);
    // Continues where the first frame ends: 1024 samples at 44100 Hz fill pts 0 to 1023. Its 512
    // samples at 22050 Hz last as long as 1024 at 44100 Hz.
    FramePtr other = Sound(22050, AV_SAMPLE_FMT_S16, 1, 512, 1024);
    ASSERT_GE(graph.Push(same.get()), 0);
    ASSERT_GE(graph.Push(other.get()), 0);
    ASSERT_GE(graph.Close(AV_NOPTS_VALUE), 0);
    const std::vector<FramePtr> frames = PullAll(graph);
    // The number of frames is left open, as resampling may divide the sound differently; only the
    // format of each one is checked.
    ASSERT_FALSE(frames.empty());
    for (const FramePtr& frame : frames) {
        EXPECT_EQ(frame->sample_rate, 44100);
        EXPECT_EQ(frame->format, AV_SAMPLE_FMT_FLTP);
        EXPECT_EQ(frame->ch_layout.nb_channels, 2);
    }
}

TEST(FilterGraph, ASideSourceFedOnceServesEveryFrame)
{
    FilterGraph graph(true);
    graph.ExpectPictures(64, 48, AV_PIX_FMT_YUV420P);
    // The name is the label by which the filter text refers to this input, here [logo].
    const std::vector<FilterGraph::SideSource> sides = {
        {"logo", "video_size=16x16:pix_fmt=yuva420p:time_base=1/25:pixel_aspect=1/1"}};
    ASSERT_GE(graph.Build("video_size=64x48:pix_fmt=yuv420p:time_base=1/25:pixel_aspect=1/1",
                          "[in][logo]overlay=format=yuv420", sides),
              0);
    FramePtr logo = Picture(16, 16, AV_PIX_FMT_YUVA420P, 0);
    ASSERT_GE(graph.PushSideOnce(0, logo.get()), 0);
    // The logo exists at pts 0 only, while the main pictures run from 0 to 4. Overlay has to go on
    // using its last logo, or the later pictures would be missing or held back.
    for (int64_t pts = 0; pts < 5; ++pts) {
        FramePtr frame = Picture(64, 48, AV_PIX_FMT_YUV420P, pts);
        ASSERT_GE(graph.Push(frame.get()), 0);
    }
    // The end is one past the last picture's pts, 4.
    ASSERT_GE(graph.Close(5), 0);
    EXPECT_EQ(PullAll(graph).size(), 5u);
}

} // namespace
