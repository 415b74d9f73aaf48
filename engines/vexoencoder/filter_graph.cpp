/*
 * Runs frames through a filter chain given as text, holding the main source to one fixed frame
 * format. ExpectPictures or ExpectSound records that format, then Build creates the sources and
 * the sink; pushing, pulling and SetFrameSize need those endpoints, so they come after it. Push
 * sends a main frame that differs from the recorded format through a cached scaler or resampler
 * first, while side frames go in unchecked. Close ends the main source and the side sources that
 * PushSideOnce has not ended already.
 */
#include "filter_graph.h"

#include "engine_result.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

namespace vexo {

namespace {

// Appends a labelled end to a list the graph parser links.
bool AddEnd(InOutPtr& list, const char* label, AVFilterContext* filter)
{
    AVFilterInOut* end = avfilter_inout_alloc();
    if (!end)
        return false;
    end->filter_ctx = filter;
    end->name = av_strdup(label);
    // The end joins the list before its name is checked, so the list frees it even when copying
    // the label failed.
    if (!list) {
        list.reset(end);
    } else {
        AVFilterInOut* last = list.get();
        while (last->next)
            last = last->next;
        last->next = end;
    }
    return end->name != nullptr;
}

} // namespace

void FilterGraph::ExpectPictures(int width, int height, AVPixelFormat format)
{
    m_width = width;
    m_height = height;
    m_pixelFormat = format;
}

bool FilterGraph::ExpectSound(int sampleRate, AVSampleFormat format, const AVChannelLayout& layout)
{
    m_sampleRate = sampleRate;
    m_sampleFormat = format;
    return m_layout.Assign(layout);
}

int FilterGraph::Build(const std::string& sourceArguments, const std::string& chain,
                       const std::vector<SideSource>& sides, AVBufferRef* hardwareDevice)
{
    m_graph.reset(avfilter_graph_alloc());
    if (!m_graph)
        return kErrorNoMemory;
    AVFilterGraph* graph = m_graph.get();
    int result = avfilter_graph_create_filter(&m_source,
                                              avfilter_get_by_name(m_video ? "buffer" : "abuffer"),
                                              "in", sourceArguments.c_str(), nullptr, graph);
    if (result >= 0)
        result = avfilter_graph_create_filter(
            &m_sink, avfilter_get_by_name(m_video ? "buffersink" : "abuffersink"), "out", nullptr,
            nullptr, graph);
    // The lists are named from outside the chain: a source's open output feeds the chain's [in],
    // and the sink's open input takes its [out]. That is why the source goes into outputs.
    InOutPtr outputs;
    InOutPtr inputs;
    if (result >= 0 && (!AddEnd(outputs, "in", m_source) || !AddEnd(inputs, "out", m_sink)))
        result = kErrorNoMemory;
    m_sides.clear();
    for (const SideSource& side : sides) {
        if (result < 0)
            break;
        AVFilterContext* source = nullptr;
        result = avfilter_graph_create_filter(&source, avfilter_get_by_name("buffer"),
                                              side.label.c_str(), side.arguments.c_str(), nullptr,
                                              graph);
        if (result >= 0 && !AddEnd(outputs, side.label.c_str(), source))
            result = kErrorNoMemory;
        m_sides.push_back(source);
    }
    // Runs parallel to m_sides, so that Close can tell which side sources have already had their
    // end.
    m_sideClosed.assign(m_sides.size(), false);
    if (result >= 0) {
        // The parser takes the lists and hands back what it did not link.
        AVFilterInOut* inputList = inputs.release();
        AVFilterInOut* outputList = outputs.release();
        result = avfilter_graph_parse_ptr(graph, chain.c_str(), &inputList, &outputList, nullptr);
        inputs.reset(inputList);
        outputs.reset(outputList);
    }
    // This has to fall between parsing, which creates the chain's filters, and configuring, where
    // they need the device. A filter that already has a device keeps it, and each of the others
    // gets a reference of its own.
    for (unsigned i = 0; result >= 0 && hardwareDevice && i < graph->nb_filters; ++i) {
        AVFilterContext* filter = graph->filters[i];
        if (!filter->hw_device_ctx && !(filter->hw_device_ctx = av_buffer_ref(hardwareDevice)))
            result = kErrorNoMemory;
    }
    if (result >= 0)
        result = avfilter_graph_config(graph, nullptr);
    return result;
}

int FilterGraph::Push(AVFrame* frame)
{
    FramePtr converted;
    // The graph's source was configured once, so a stream that switches from 1920x1080 to 1280x720
    // has its later pictures scaled back to 1920x1080 here.
    if (Differs(frame)) {
        converted = m_video ? ConvertPicture(frame) : ConvertSound(frame);
        // Success, so that one unusable frame does not end the conversion.
        if (!converted)
            return 0;
        frame = converted.get();
    }
    return av_buffersrc_add_frame_flags(m_source, frame, 0);
}

int FilterGraph::PushSide(size_t side, AVFrame* frame)
{
    // A side index that Build did not create makes at() throw std::out_of_range.
    return av_buffersrc_add_frame_flags(m_sides.at(side), frame, 0);
}

int FilterGraph::PushSideOnce(size_t side, const AVFrame* frame)
{
    // The clone shares the picture data but has its own timestamp, so the caller's frame stays as
    // it was and can be used again.
    FramePtr copy(av_frame_clone(frame));
    if (!copy)
        return kErrorNoMemory;
    // Before every frame of the main source, whatever its timestamps.
    copy->pts = -1000000;
    int result = PushSide(side, copy.get());
    // The null frame marks the end of this source, so the graph does not wait for more pictures
    // from it.
    if (result >= 0)
        result = av_buffersrc_add_frame(m_sides.at(side), nullptr);
    m_sideClosed.at(side) = true;
    return result;
}

int FilterGraph::Close(int64_t end)
{
    // A picture's timestamp only says when it starts. With a last picture at 99 and an end of 100,
    // closing at 100 keeps that picture's one tick of display time.
    int result = m_video && end != AV_NOPTS_VALUE
                     ? av_buffersrc_close(m_source, end, AV_BUFFERSRC_FLAG_PUSH)
                     : av_buffersrc_add_frame(m_source, nullptr);
    for (size_t i = 0; result >= 0 && i < m_sides.size(); ++i) {
        if (!m_sideClosed[i])
            result = av_buffersrc_add_frame(m_sides[i], nullptr);
        m_sideClosed[i] = true;
    }
    return result;
}

int FilterGraph::Pull(AVFrame* frame)
{
    // The caller unreferences the frame before passing it again.
    return av_buffersink_get_frame(m_sink, frame);
}

void FilterGraph::SetFrameSize(unsigned samples)
{
    av_buffersink_set_frame_size(m_sink, samples);
}

bool FilterGraph::Differs(const AVFrame* frame) const
{
    if (m_video)
        return frame->width != m_width || frame->height != m_height ||
               frame->format != m_pixelFormat;
    return frame->sample_rate != m_sampleRate || frame->format != m_sampleFormat ||
           !(m_layout == frame->ch_layout);
}

FramePtr FilterGraph::ConvertPicture(const AVFrame* frame)
{
    if (frame->width <= 0 || frame->height <= 0 || frame->format < 0)
        return nullptr;
    // sws_getCachedContext returns the old context if the parameters still match and otherwise
    // frees it and makes a new one. The pointer is released first so that it is not freed twice.
    m_scaler.reset(sws_getCachedContext(m_scaler.release(), frame->width, frame->height,
                                        AVPixelFormat(frame->format), m_width, m_height,
                                        m_pixelFormat, SWS_BICUBIC, nullptr, nullptr, nullptr));
    FramePtr converted(av_frame_alloc());
    if (!m_scaler || !converted)
        return nullptr;
    converted->width = m_width;
    converted->height = m_height;
    converted->format = m_pixelFormat;
    if (av_frame_get_buffer(converted.get(), 0) < 0)
        return nullptr;
    // Carries over the timestamp and the other properties, which scaling the pixels does not
    // touch.
    av_frame_copy_props(converted.get(), frame);
    sws_scale(m_scaler.get(), frame->data, frame->linesize, 0, frame->height, converted->data,
              converted->linesize);
    return converted;
}

FramePtr FilterGraph::ConvertSound(const AVFrame* frame)
{
    if (frame->sample_rate <= 0 || frame->ch_layout.nb_channels <= 0 || frame->format < 0)
        return nullptr;
    // The output side never changes after ExpectSound, so only a change of input needs a new
    // resampler. Keeping it otherwise matters for sound: it holds samples from one frame that
    // belong at the start of the next.
    if (!m_resampler || m_resamplerInputRate != frame->sample_rate ||
        m_resamplerInputFormat != frame->format || !(m_resamplerInputLayout == frame->ch_layout)) {
        SwrContext* resampler = nullptr;
        const int result = swr_alloc_set_opts2(
            &resampler, const_cast<AVChannelLayout*>(&m_layout.Get()), m_sampleFormat, m_sampleRate,
            const_cast<AVChannelLayout*>(&frame->ch_layout), AVSampleFormat(frame->format),
            frame->sample_rate, 0, nullptr);
        m_resampler.reset(resampler);
        if (result < 0 || swr_init(resampler) < 0 ||
            !m_resamplerInputLayout.Assign(frame->ch_layout)) {
            // Dropping a resampler that failed to initialize makes the next frame try again from
            // the start.
            m_resampler.reset();
            return nullptr;
        }
        m_resamplerInputRate = frame->sample_rate;
        m_resamplerInputFormat = frame->format;
    }
    FramePtr converted(av_frame_alloc());
    if (!converted || av_channel_layout_copy(&converted->ch_layout, &m_layout.Get()) < 0)
        return nullptr;
    converted->format = m_sampleFormat;
    converted->sample_rate = m_sampleRate;
    // An upper bound that includes samples still held by the resampler. For 1024 samples from
    // 44100 to 48000 Hz, about 1115 come out, so the buffer has to be larger than the input.
    converted->nb_samples = swr_get_out_samples(m_resampler.get(), frame->nb_samples);
    if (converted->nb_samples <= 0 || av_frame_get_buffer(converted.get(), 0) < 0)
        return nullptr;
    const int samples =
        swr_convert(m_resampler.get(), converted->data, converted->nb_samples,
                    const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
    // Zero is possible when the resampler keeps a short input for later; Push then sends nothing
    // for this frame.
    if (samples <= 0)
        return nullptr;
    // Cuts the frame from the estimate to what was really written, so no unfilled samples reach
    // the filters.
    converted->nb_samples = samples;
    converted->pts = frame->pts;
    return converted;
}

} // namespace vexo
