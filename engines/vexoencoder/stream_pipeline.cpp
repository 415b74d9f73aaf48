#include "stream_pipeline.h"

#include "engine_result.h"
#include "media_input.h"
#include "muxer.h"
#include "output_plan.h"
#include "progress_reporter.h"
#include "video_orientation.h"

#include <algorithm>
#include <utility>

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

namespace vexo {

StreamPipeline::StreamPipeline(AVStream* inputStream, size_t inputIndex, int64_t timestampOffset,
                               int maxFrames, std::string inputName, Muxer& muxer,
                               ProgressReporter& progress)
    : m_inputStream(inputStream), m_inputIndex(inputIndex), m_timestampOffset(timestampOffset),
      m_maxFrames(maxFrames), m_inputName(std::move(inputName)),
      m_video(MediaInput::IsVideo(inputStream)), m_muxer(muxer), m_progress(progress),
      m_decoder(inputStream, timestampOffset, m_inputName)
{}

void StreamPipeline::DrawPictureSubtitles(std::string path, int track)
{
    m_pictureSubtitles = std::make_unique<PictureSubtitles>(std::move(path), track);
}

int StreamPipeline::Open(const OutputPlan& plan, const VideoRateControl& rate, std::string& error)
{
    m_frame.reset(av_frame_alloc());
    m_filtered.reset(av_frame_alloc());
    m_packet.reset(av_packet_alloc());
    if (!m_frame || !m_filtered || !m_packet)
        return Fail(error, kErrorNoMemory, "Not enough memory to convert.");
    m_outputName = FileNameOf(plan.Options().outputPath);
    m_threads = plan.Options().threads;
    int result = m_decoder.Open(m_threads, error);
    if (result >= 0)
        result = m_video ? OpenVideo(plan, rate, error) : OpenAudio(plan, error);
    if (result >= 0)
        result = AddOutputStream(error);
    return result;
}

int StreamPipeline::OpenPalettePass(const OutputPlan& plan, std::string& error)
{
    m_palettePass = true;
    m_frame.reset(av_frame_alloc());
    m_filtered.reset(av_frame_alloc());
    if (!m_frame || !m_filtered)
        return Fail(error, kErrorNoMemory, "Not enough memory to convert.");
    m_outputName = FileNameOf(plan.Options().outputPath);
    int result = m_decoder.Open(m_threads, error);
    FilterPlan filters;
    AVRational rate = {25, 1};
    if (result >= 0)
        result = PlanPicture(plan, filters, rate, error);
    if (result < 0)
        return result;
    m_sourceWidth = m_decoder.Context()->width;
    m_sourceHeight = m_decoder.Context()->height;
    m_sourcePixelFormat = m_decoder.Context()->pix_fmt;
    return BuildGraph(filters.sourceArguments, filters.paletteChain, error);
}

int StreamPipeline::SetPalette(const AVFrame* palette)
{
    m_palette.reset(av_frame_clone(palette));
    return m_palette ? 0 : kErrorNoMemory;
}

int StreamPipeline::BuildGraph(const std::string& sourceArguments, const std::string& chain,
                               std::string& error)
{
    m_graph.reset(avfilter_graph_alloc());
    if (!m_graph)
        return Fail(error, kErrorNoMemory, "Not enough memory for the filters.");
    int result = avfilter_graph_create_filter(
        &m_source, avfilter_get_by_name(m_video ? "buffer" : "abuffer"), "in",
        sourceArguments.c_str(), nullptr, m_graph.get());
    if (result >= 0)
        result = avfilter_graph_create_filter(
            &m_sink, avfilter_get_by_name(m_video ? "buffersink" : "abuffersink"), "out", nullptr,
            nullptr, m_graph.get());
    if (result >= 0) {
        InOutPtr outputs(avfilter_inout_alloc());
        InOutPtr inputs(avfilter_inout_alloc());
        if (!outputs || !inputs)
            return Fail(error, kErrorNoMemory, "Not enough memory for the filters.");
        outputs->name = av_strdup("in");
        outputs->filter_ctx = m_source;
        inputs->name = av_strdup("out");
        inputs->filter_ctx = m_sink;
        if (!outputs->name || !inputs->name)
            return Fail(error, kErrorNoMemory, "Not enough memory for the filters.");
        if (m_video && m_palette && !m_palettePass) {
            result = avfilter_graph_create_filter(&m_paletteSource,
                                                  avfilter_get_by_name("buffer"), "palette",
                                                  kPaletteSourceArguments, nullptr, m_graph.get());
            if (result < 0 || !(outputs->next = avfilter_inout_alloc()) ||
                !(outputs->next->name = av_strdup("palette")))
                return Fail(error, kErrorNoMemory, "Not enough memory for the filters.");
            outputs->next->filter_ctx = m_paletteSource;
        }
        if (m_video && !m_subtitleSourceArguments.empty() && !m_palettePass) {
            result = avfilter_graph_create_filter(&m_subtitleSource, avfilter_get_by_name("buffer"),
                                                  "subtitles", m_subtitleSourceArguments.c_str(),
                                                  nullptr, m_graph.get());
            AVFilterInOut* last = outputs.get();
            while (last->next)
                last = last->next;
            if (result < 0 || !(last->next = avfilter_inout_alloc()) ||
                !(last->next->name = av_strdup("subtitles")))
                return Fail(error, kErrorNoMemory, "Not enough memory for the filters.");
            last->next->filter_ctx = m_subtitleSource;
        }
        // The parser takes the lists and hands back what it did not link.
        AVFilterInOut* inputList = inputs.release();
        AVFilterInOut* outputList = outputs.release();
        result = avfilter_graph_parse_ptr(m_graph.get(), chain.c_str(), &inputList, &outputList,
                                          nullptr);
        inputs.reset(inputList);
        outputs.reset(outputList);
    }
    // The upload to a hardware encoder's frames needs the device.
    for (unsigned i = 0; result >= 0 && m_hardwareDevice && i < m_graph->nb_filters; ++i) {
        AVFilterContext* filter = m_graph->filters[i];
        if (!filter->hw_device_ctx && !(filter->hw_device_ctx = av_buffer_ref(m_hardwareDevice)))
            result = kErrorNoMemory;
    }
    if (result >= 0)
        result = avfilter_graph_config(m_graph.get(), nullptr);
    if (result >= 0 && m_paletteSource)
        result = FeedPalette(error);
    if (result < 0)
        return Fail(error, result,
                    std::string("Cannot set up the ") + (m_video ? "video" : "audio") +
                        " conversion for \"" + m_outputName + "\": " +
                        ErrorText(result) + ".");
    return 0;
}

// The palette goes in once, before every frame, and stays in use to the end.
int StreamPipeline::FeedPalette(std::string& error)
{
    FramePtr palette(av_frame_clone(m_palette.get()));
    if (!palette)
        return Fail(error, kErrorNoMemory, "Not enough memory for the filters.");
    palette->pts = -1000000;
    int result = av_buffersrc_add_frame_flags(m_paletteSource, palette.get(), 0);
    if (result >= 0)
        result = av_buffersrc_add_frame(m_paletteSource, nullptr);
    return result;
}

int StreamPipeline::PlanPicture(const OutputPlan& plan, FilterPlan& filters, AVRational& rate,
                                std::string& error)
{
    const AVCodecContext* decoder = m_decoder.Context();
    VideoSource source;
    source.width = decoder->width;
    source.height = decoder->height;
    source.pixelFormat = decoder->pix_fmt;
    source.sampleAspect = decoder->sample_aspect_ratio;
    source.timeBase = m_inputStream->time_base;
    source.frameRate = StreamDecoder::InputFrameRate(m_inputStream);
    source.orientation = StreamOrientation(m_inputStream);
    source.interlaced = m_deinterlace;
    source.fileName = m_inputName;
    source.subtitlePath = m_subtitlePath;
    source.subtitleShiftUs =
        -av_rescale_q(m_timestampOffset, m_inputStream->time_base, AV_TIME_BASE_Q);
    source.subtitlePictures = m_pictureSubtitles && !m_palettePass;
    return plan.PlanVideo(source, m_maxFrames == 1, filters, rate, error);
}

int StreamPipeline::OpenVideo(const OutputPlan& plan, const VideoRateControl& rateControl,
                              std::string& error)
{
    const AVCodecContext* decoder = m_decoder.Context();
    m_hardwareDevice = plan.HardwareDevice();
    FilterPlan filters;
    AVRational rate = {25, 1};
    int result = PlanPicture(plan, filters, rate, error);
    if (result < 0)
        return result;
    m_sourceWidth = decoder->width;
    m_sourceHeight = decoder->height;
    m_sourcePixelFormat = decoder->pix_fmt;
    if (!filters.subtitleSourceArguments.empty()) {
        // The track is read from where the output starts on the file's own timeline.
        const int64_t fromUs =
            -av_rescale_q(m_timestampOffset, m_inputStream->time_base, AV_TIME_BASE_Q);
        result = m_pictureSubtitles->Open(fromUs, decoder->width, decoder->height,
                                          filters.subtitleWidth, filters.subtitleHeight, error);
        if (result < 0)
            return result;
        m_subtitleSourceArguments = filters.subtitleSourceArguments;
    }
    result = BuildGraph(filters.sourceArguments, filters.chain, error);
    if (result < 0)
        return result;

    VideoEncoderSettings settings;
    settings.width = av_buffersink_get_w(m_sink);
    settings.height = av_buffersink_get_h(m_sink);
    settings.pixelFormat = AVPixelFormat(av_buffersink_get_format(m_sink));
    settings.sampleAspect = av_buffersink_get_sample_aspect_ratio(m_sink);
    settings.frameRate = rate;
    settings.hardwareFrames = av_buffersink_get_hw_frames_ctx(m_sink);
    settings.threads = m_threads;
    auto encoder = std::make_unique<VideoEncoder>();
    result = encoder->Open(plan, settings, rateControl, error);
    m_encoder = std::move(encoder);
    return result;
}

int StreamPipeline::OpenAudio(const OutputPlan& plan, std::string& error)
{
    const AVCodecContext* decoder = m_decoder.Context();
    m_sourceSampleRate = decoder->sample_rate;
    m_sourceSampleFormat = decoder->sample_fmt;
    const bool copied = decoder->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC
                            ? m_sourceLayout.Assign(
                                  ChannelLayout::Default(decoder->ch_layout.nb_channels).Get())
                            : m_sourceLayout.Assign(decoder->ch_layout);
    if (!copied && decoder->ch_layout.nb_channels > 0)
        return Fail(error, kErrorNoMemory, "Not enough memory for the audio conversion.");

    std::unique_ptr<AudioEncoder> audio = plan.CreateAudioEncoder(error);
    if (!audio)
        return AVERROR_ENCODER_NOT_FOUND;
    AudioEncoder& encoder = *audio;
    m_encoder = std::move(audio);

    AudioSource source;
    source.sampleRate = decoder->sample_rate;
    source.sampleFormat = decoder->sample_fmt;
    source.layout = m_sourceLayout;
    source.timeBase = m_inputStream->time_base;
    source.fileName = m_inputName;
    FilterPlan filters;
    int result = plan.PlanAudio(source, encoder, filters, error);
    if (result >= 0)
        result = BuildGraph(filters.sourceArguments, filters.chain, error);
    if (result < 0)
        return result;

    AudioEncoderSettings settings;
    settings.sampleRate = av_buffersink_get_sample_rate(m_sink);
    settings.sampleFormat = AVSampleFormat(av_buffersink_get_format(m_sink));
    ChannelLayout layout;
    result = av_buffersink_get_ch_layout(m_sink, layout.Out());
    if (result < 0)
        return Fail(error, result, "Not enough memory for the audio encoder.");
    settings.layout = layout.Get();
    settings.bitRate = plan.Options().audioBitRate;
    settings.globalHeader = plan.GlobalHeader();
    result = encoder.Open(settings, error);
    if (result < 0)
        return result;
    if (encoder.FrameSize() > 0)
        av_buffersink_set_frame_size(m_sink, unsigned(encoder.FrameSize()));
    return 0;
}

int StreamPipeline::AddOutputStream(std::string& error)
{
    AVStream* stream = m_muxer.NewStream();
    if (!stream)
        return Fail(error, kErrorNoMemory, "Not enough memory for the output stream.");
    const int result = m_encoder->FillParameters(stream->codecpar);
    if (m_video)
        stream->avg_frame_rate = m_encoder->FrameRate();
    if (result < 0)
        return Fail(error, result, "Not enough memory for the output stream.");
    stream->time_base = m_encoder->TimeBase();
    m_outputStream = stream;
    return 0;
}

int StreamPipeline::Decode(const AVPacket* packet, std::string& error)
{
    if (m_decoderFlushed || m_filterDone)
        return 0;
    m_decoder.Send(packet);
    for (;;) {
        const int result = m_decoder.Receive(m_frame.get());
        if (result == AVERROR(EAGAIN))
            return 0;
        if (result < 0)
            break; // end of stream, or a decoder that gave up
        const int fed = Feed(m_frame.get(), error);
        av_frame_unref(m_frame.get());
        if (fed < 0)
            return fed;
        if (m_filterDone)
            return 0;
    }
    if (!packet) {
        m_decoderFlushed = true;
        if (!m_filterDone) {
            const int result = CloseSource(error);
            if (result < 0)
                return result;
            return Drain(error);
        }
    }
    return 0;
}

// The end of the input is the end of its last frame: the rate filter then still has the
// whole last frame to fill its slots with.
int StreamPipeline::CloseSource(std::string& error)
{
    const int64_t end = m_decoder.EndTimestamp();
    int result = m_video && end != AV_NOPTS_VALUE
                     ? av_buffersrc_close(m_source, end, AV_BUFFERSRC_FLAG_PUSH)
                     : av_buffersrc_add_frame(m_source, nullptr);
    if (result >= 0 && m_subtitleSource)
        result = av_buffersrc_add_frame(m_subtitleSource, nullptr);
    if (result < 0)
        return Fail(error, result, "Cannot finish the conversion.");
    return 0;
}

int StreamPipeline::Feed(AVFrame* frame, std::string& error)
{
    if (m_subtitleSource) {
        const int result = FeedSubtitlePicture(frame->pts - m_timestampOffset, frame->pts, error);
        if (result < 0)
            return result;
    }
    AVFrame* input = frame;
    FramePtr converted;
    if (m_video && (frame->width != m_sourceWidth || frame->height != m_sourceHeight ||
                    frame->format != m_sourcePixelFormat)) {
        converted = ConvertPicture(frame);
        if (!converted)
            return 0; // a picture that cannot be converted is dropped
        input = converted.get();
    } else if (!m_video && (frame->sample_rate != m_sourceSampleRate ||
                            frame->format != m_sourceSampleFormat ||
                            !(m_sourceLayout == frame->ch_layout))) {
        converted = ConvertSound(frame);
        if (!converted)
            return 0;
        input = converted.get();
    }
    const int result = av_buffersrc_add_frame_flags(m_source, input, 0);
    if (result < 0)
        return Fail(error, result, "Cannot convert a frame of \"" + m_inputName + "\".");
    return Drain(error);
}

// Each frame gets the subtitle picture of its time, with its timestamp: the overlay then
// pairs them one to one and never waits for a subtitle that is not there.
int StreamPipeline::FeedSubtitlePicture(int64_t fileTimestamp, int64_t pts, std::string& error)
{
    const AVFrame* shown = m_pictureSubtitles->PictureAt(
        av_rescale_q(fileTimestamp, m_inputStream->time_base, AV_TIME_BASE_Q));
    const FramePtr picture(shown ? av_frame_clone(shown) : nullptr);
    if (!picture)
        return Fail(error, kErrorNoMemory, "Not enough memory for the subtitles.");
    picture->pts = pts;
    const int result = av_buffersrc_add_frame_flags(m_subtitleSource, picture.get(), 0);
    if (result < 0)
        return Fail(error, result,
                    "Cannot draw the subtitles of \"" + m_inputName + "\": " + ErrorText(result) +
                        ".");
    return 0;
}

// A picture whose size or format changed in mid-stream is scaled back to what the filters
// were set up for, so no filter sees a frame it was not configured for.
FramePtr StreamPipeline::ConvertPicture(const AVFrame* frame)
{
    if (frame->width <= 0 || frame->height <= 0 || frame->format < 0)
        return nullptr;
    m_scaler.reset(sws_getCachedContext(m_scaler.release(), frame->width, frame->height,
                                        AVPixelFormat(frame->format), m_sourceWidth,
                                        m_sourceHeight, m_sourcePixelFormat, SWS_BICUBIC, nullptr,
                                        nullptr, nullptr));
    FramePtr converted(av_frame_alloc());
    if (!m_scaler || !converted)
        return nullptr;
    converted->width = m_sourceWidth;
    converted->height = m_sourceHeight;
    converted->format = m_sourcePixelFormat;
    if (av_frame_get_buffer(converted.get(), 0) < 0)
        return nullptr;
    av_frame_copy_props(converted.get(), frame);
    sws_scale(m_scaler.get(), frame->data, frame->linesize, 0, frame->height, converted->data,
              converted->linesize);
    return converted;
}

FramePtr StreamPipeline::ConvertSound(const AVFrame* frame)
{
    if (frame->sample_rate <= 0 || frame->ch_layout.nb_channels <= 0 || frame->format < 0)
        return nullptr;
    if (!m_resampler || m_resamplerInputRate != frame->sample_rate ||
        m_resamplerInputFormat != frame->format || !(m_resamplerInputLayout == frame->ch_layout)) {
        SwrContext* resampler = nullptr;
        const int result = swr_alloc_set_opts2(
            &resampler, const_cast<AVChannelLayout*>(&m_sourceLayout.Get()), m_sourceSampleFormat,
            m_sourceSampleRate, const_cast<AVChannelLayout*>(&frame->ch_layout),
            AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr);
        m_resampler.reset(resampler);
        if (result < 0 || swr_init(resampler) < 0 ||
            !m_resamplerInputLayout.Assign(frame->ch_layout)) {
            m_resampler.reset();
            return nullptr;
        }
        m_resamplerInputRate = frame->sample_rate;
        m_resamplerInputFormat = frame->format;
    }
    FramePtr converted(av_frame_alloc());
    if (!converted || av_channel_layout_copy(&converted->ch_layout, &m_sourceLayout.Get()) < 0)
        return nullptr;
    converted->format = m_sourceSampleFormat;
    converted->sample_rate = m_sourceSampleRate;
    converted->nb_samples = swr_get_out_samples(m_resampler.get(), frame->nb_samples);
    if (converted->nb_samples <= 0 || av_frame_get_buffer(converted.get(), 0) < 0)
        return nullptr;
    const int samples =
        swr_convert(m_resampler.get(), converted->data, converted->nb_samples,
                    const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
    if (samples <= 0)
        return nullptr;
    converted->nb_samples = samples;
    converted->pts = frame->pts;
    return converted;
}

int StreamPipeline::Drain(std::string& error)
{
    while (!m_filterDone) {
        const int result = av_buffersink_get_frame(m_sink, m_filtered.get());
        if (result == AVERROR(EAGAIN))
            return 0;
        if (result == AVERROR_EOF) {
            m_filterDone = true;
            return Encode(nullptr, error);
        }
        if (result < 0)
            return Fail(error, result,
                        "Cannot convert \"" + m_inputName + "\": " + ErrorText(result) + ".");
        AVFrame* frame = m_filtered.get();
        if (m_palettePass) {
            m_palette.reset(av_frame_alloc());
            if (!m_palette)
                return Fail(error, kErrorNoMemory, "Not enough memory to convert.");
            av_frame_move_ref(m_palette.get(), frame);
            continue;
        }
        if (frame->pts != AV_NOPTS_VALUE)
            frame->pts = av_rescale_q(frame->pts, av_buffersink_get_time_base(m_sink),
                                      m_encoder->TimeBase());
        if (m_video)
            frame->pict_type = AV_PICTURE_TYPE_NONE;
        const int encoded = Encode(frame, error);
        av_frame_unref(frame);
        if (encoded < 0)
            return encoded;
        if (m_maxFrames > 0 && ++m_framesEncoded >= m_maxFrames) {
            m_filterDone = true;
            return Encode(nullptr, error);
        }
    }
    return 0;
}

int StreamPipeline::Encode(const AVFrame* frame, std::string& error)
{
    if (m_palettePass || m_encoderDone || m_muxer.Stopped())
        return 0;
    const char* kind = m_video ? "video" : "audio";
    int result = m_encoder->Send(frame);
    if (result < 0 && result != AVERROR_EOF)
        return Fail(error, result,
                    std::string("The ") + kind + " encoder failed: " + ErrorText(result) + ".");
    for (;;) {
        // Flushing a deep encoder can take a while; stay responsive to a cancel.
        if (!frame && m_progress.IsCancelled())
            return kErrorCancelled;
        result = m_encoder->Receive(m_packet.get());
        if (result == AVERROR(EAGAIN))
            return 0;
        if (result == AVERROR_EOF) {
            m_encoderDone = true;
            return 0;
        }
        if (result < 0)
            return Fail(error, result,
                        std::string("The ") + kind + " encoder failed: " + ErrorText(result) +
                            ".");
        const int written =
            m_muxer.Write(m_packet.get(), m_encoder->TimeBase(), m_outputStream, error);
        if (written < 0)
            return written;
        if (m_muxer.Stopped())
            return 0; // the packet did not fit into the size budget
        ++m_packetsWritten;
    }
}

} // namespace vexo
