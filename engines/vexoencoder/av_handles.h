/*
 * Ties each libav object to a std::unique_ptr whose stateless deleter calls the matching libav
 * free function. A unique_ptr does not run its deleter on null, so the deleters here need no null
 * test of their own. Where a free function wants the address of the pointer, it gets that of the
 * deleter's by-value parameter, and the null it writes there touches nothing else.
 */
#pragma once
// Owning handles for the FFmpeg objects, so every path out of a function frees them.
#include <memory>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace vexo {

struct InputContextDeleter
{
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct CodecContextDeleter
{
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FilterGraphDeleter
{
    void operator()(AVFilterGraph* graph) const { avfilter_graph_free(&graph); }
};
struct FrameDeleter
{
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketDeleter
{
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct DictionaryDeleter
{
    void operator()(AVDictionary* dictionary) const { av_dict_free(&dictionary); }
};

struct OutputContextDeleter
{
    void operator()(AVFormatContext* context) const
    {
        // avformat_free_context does not close the file, so that has to come first, while pb and
        // oformat can still be read. Formats marked AVFMT_NOFILE do their own input and output, so
        // their pb is left alone.
        if (context->pb && !(context->oformat->flags & AVFMT_NOFILE))
            avio_closep(&context->pb);
        avformat_free_context(context);
    }
};
struct InOutDeleter
{
    void operator()(AVFilterInOut* inOut) const { avfilter_inout_free(&inOut); }
};
struct ScalerDeleter
{
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};
struct ResamplerDeleter
{
    void operator()(SwrContext* context) const { swr_free(&context); }
};

using InputContextPtr = std::unique_ptr<AVFormatContext, InputContextDeleter>;
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using FilterGraphPtr = std::unique_ptr<AVFilterGraph, FilterGraphDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;
using DictionaryPtr = std::unique_ptr<AVDictionary, DictionaryDeleter>;
using OutputContextPtr = std::unique_ptr<AVFormatContext, OutputContextDeleter>;
using InOutPtr = std::unique_ptr<AVFilterInOut, InOutDeleter>;
using ScalerPtr = std::unique_ptr<SwsContext, ScalerDeleter>;
using ResamplerPtr = std::unique_ptr<SwrContext, ResamplerDeleter>;

// The text of an FFmpeg error code.
inline std::string ErrorText(int code)
{
    char buffer[AV_ERROR_MAX_STRING_SIZE] = {};
    // For a code it does not know, av_strerror still writes a generic text, so its return value
    // can be ignored.
    av_strerror(code, buffer, sizeof buffer);
    return buffer;
}

} // namespace vexo
