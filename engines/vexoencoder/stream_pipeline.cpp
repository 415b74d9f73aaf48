/*
 * Takes one input stream through decoder, filter graph and encoder to the muxer. Open builds these
 * from the output plan, each step relying on the one before; Decode then pushes every frame on,
 * and a null packet drains the stages in turn. A video stream may run its filters and encoder on a
 * worker thread: frames then cross in m_queue and packets come back in m_encoded. The calling
 * thread alone decodes and writes to the muxer, so whatever the worker does must stay clear of
 * both.
 */
#include "stream_pipeline.h"

#include "channel_layout.h"
#include "engine_result.h"
#include "media_input.h"
#include "muxer.h"
#include "output_plan.h"
#include "progress_reporter.h"

#include <system_error>
#include <utility>

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavutil/pixdesc.h>
}

namespace vexo {
namespace {

// Enough to ride out the uneven cost of pictures (key frames, scene changes) without
// holding more than a few pictures in memory.
constexpr size_t kQueuedFrames = 8;
// 64 MiB. An 8-bit 4:2:0 picture of 3840x2160 takes about 12 MB, so five of them come close to
// this limit, well before eight are queued.
constexpr size_t kQueuedBytes = size_t(64) << 20;
// How often a thread waiting for the encoding thread asks whether to cancel.
constexpr std::chrono::milliseconds kWaitStep{50};

} // namespace

// The decoder is given m_inputName because inputName has been moved from by then. Members are
// initialised in the order of their declaration, so m_inputName and m_video must stay declared
// before m_decoder and m_graph.
StreamPipeline::StreamPipeline(AVStream* inputStream, size_t inputIndex, int64_t timestampOffset,
                               int maxFrames, std::string inputName, Muxer& muxer,
                               ProgressReporter& progress)
    : m_inputStream(inputStream), m_inputIndex(inputIndex), m_timestampOffset(timestampOffset),
      m_maxFrames(maxFrames), m_inputName(std::move(inputName)),
      m_video(MediaInput::IsVideo(inputStream)), m_muxer(muxer), m_progress(progress),
      m_decoder(inputStream, timestampOffset, m_inputName), m_graph(m_video)
{}

// The worker uses the other members, so it has to be joined before they are destroyed.
StreamPipeline::~StreamPipeline()
{
    Stop();
}

// Has to come before Open, where OpenVideo tells the plan whether there are subtitle pictures and
// opens them.
void StreamPipeline::DrawPictureSubtitles(std::string path, int track)
{
    m_pictureSubtitles = std::make_unique<PictureSubtitles>(std::move(path), track);
}

// Runs from the decoder to the muxer, since the graph needs the decoder's format, the encoder the
// graph's and the output stream the encoder's. The worker starts last, when everything it uses is
// in place.
int StreamPipeline::Open(const OutputPlan& plan, const VideoRateControl& rate, std::string& error)
{
    m_frame.reset(av_frame_alloc());
    m_filtered.reset(av_frame_alloc());
    m_packet.reset(av_packet_alloc());
    if (!m_frame || !m_filtered || !m_packet)
        return Fail(error, kErrorNoMemory, "Not enough memory to convert.");
    m_outputName = FileNameOf(plan.Options().outputPath);
    // The decoder may already be open through OpenDecoder and have decoded pictures ahead; opening
    // it again would lose its state.
    int result = m_decoder.Context() ? 0 : OpenDecoder(plan, error);
    if (result >= 0)
        result = m_video ? OpenVideo(plan, rate, error) : OpenAudio(plan, error);
    if (result >= 0)
        result = AddOutputStream(error);
    if (result >= 0) {
        // Kept as a copy so that WritePackets need not ask the encoder while the worker is using
        // it.
        m_encoderTimeBase = m_encoder->TimeBase();
        StartWorker();
    }
    return result;
}

int StreamPipeline::OpenDecoder(const OutputPlan& plan, std::string& error)
{
    m_threads = plan.Options().threads;
    return m_decoder.Open(m_threads, error);
}

// Decodes without filtering or encoding and appends the frames, already in output time, to
// pictures. A null packet is not passed on, so it fetches what is ready without putting the
// decoder into its flushing state. Needing more packets, an error and a failed allocation all
// simply end the call.
void StreamPipeline::DecodeAhead(const AVPacket* packet, std::vector<FramePtr>& pictures)
{
    if (packet)
        m_decoder.Send(packet);
    for (;;) {
        FramePtr picture(av_frame_alloc());
        if (!picture || m_decoder.Receive(picture.get()) < 0)
            return;
        pictures.push_back(std::move(picture));
    }
}

// Keeps its own reference to the palette. It must be set before Open, which adds the palette's
// source to the graph and pushes it once.
int StreamPipeline::SetPalette(const AVFrame* palette)
{
    m_palette.reset(av_frame_clone(palette));
    return m_palette ? 0 : kErrorNoMemory;
}

int StreamPipeline::BuildGraph(const std::string& sourceArguments, const std::string& chain,
                               const std::vector<FilterGraph::SideSource>& sides,
                               std::string& error)
{
    // Side source 0 is the palette whenever there is one, because OpenVideo adds it to the list
    // first.
    int result = m_graph.Build(sourceArguments, chain, sides, m_hardwareDevice);
    if (result >= 0 && m_palette)
        result = m_graph.PushSideOnce(0, m_palette.get());
    if (result < 0)
        return Fail(error, result,
                    std::string("Cannot set up the ") + (m_video ? "video" : "audio") +
                        " conversion for \"" + m_outputName + "\": " + ErrorText(result) + ".");
    return 0;
}

// Describes the decoded picture to the plan, builds the graph the plan asks for and opens the
// encoder with what comes out of that graph.
int StreamPipeline::OpenVideo(const OutputPlan& plan, const VideoRateControl& rateControl,
                              std::string& error)
{
    const AVCodecContext* decoder = m_decoder.Context();
    m_hardwareDevice = plan.HardwareDevice();
    VideoSource source;
    m_decoder.DescribePicture(source);
    source.colour = {decoder->color_primaries, decoder->color_trc, decoder->colorspace,
                     decoder->color_range};
    source.peakNits = m_hdr.PeakNits();
    source.interlaced = m_deinterlace;
    source.subtitlePath = m_subtitlePath;
    source.subtitlePictures = m_pictureSubtitles != nullptr;
    FilterPlan filters;
    AVRational rate = {25, 1};
    int result = plan.PlanVideo(source, m_maxFrames == 1, filters, rate, error);
    if (result < 0)
        return result;
    m_graph.ExpectPictures(decoder->width, decoder->height, decoder->pix_fmt);
    // The side sources in the order the chain names them: the palette, else the subtitles.
    std::vector<FilterGraph::SideSource> sides;
    if (m_palette)
        sides.push_back({"palette", kPaletteSourceArguments});
    if (!filters.subtitleSourceArguments.empty()) {
        // The track is read from where the output starts on the file's own timeline.
        result = m_pictureSubtitles->Open(source.subtitleShiftUs, decoder->width, decoder->height,
                                          filters.subtitleWidth, filters.subtitleHeight, error);
        if (result < 0)
            return result;
        // The index is taken before the entry is added: 0 without a palette, 1 with one. Feed also
        // takes a set index as the sign that each frame needs a subtitle picture.
        m_subtitleSide = sides.size();
        sides.push_back({"subtitles", filters.subtitleSourceArguments});
    }
    result = BuildGraph(filters.sourceArguments, filters.chain, sides, error);
    if (result < 0)
        return result;

    // Size, format and pixel shape are read from the built graph, since the filters may have
    // changed what the decoder delivers. The frame rate comes from the plan.
    const AVFilterContext* sink = m_graph.Sink();
    VideoEncoderSettings settings;
    settings.width = av_buffersink_get_w(sink);
    settings.height = av_buffersink_get_h(sink);
    settings.pixelFormat = AVPixelFormat(av_buffersink_get_format(sink));
    settings.sampleAspect = av_buffersink_get_sample_aspect_ratio(sink);
    settings.frameRate = rate;
    settings.hardwareFrames = av_buffersink_get_hw_frames_ctx(sink);
    settings.threads = m_threads;
    // Only between YUV pictures do the values keep their meaning; an RGB picture (a GIF, a
    // screen capture) is converted with the filters' own matrix.
    const auto yuv = [](AVPixelFormat format) {
        // An unknown format has no descriptor and counts as not YUV. A palette format is excluded
        // too, as its colours are RGB.
        const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
        return descriptor && !(descriptor->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL));
    };
    // Otherwise the colour fields keep their defaults, and the source's colour tags are not put on
    // converted values.
    if (yuv(decoder->pix_fmt) && yuv(settings.pixelFormat)) {
        settings.colorPrimaries = filters.colour.primaries;
        settings.colorTransfer = filters.colour.transfer;
        settings.colorSpace = filters.colour.matrix;
        settings.colorRange =
            OutputRange(filters.colour.range, decoder->pix_fmt, settings.pixelFormat);
    }
    // Remembered for AddOutputStream, which puts the HDR data on the stream as well.
    m_keepsHdr = filters.keepsHdr;
    if (m_keepsHdr)
        settings.hdr = &m_hdr;
    auto encoder = std::make_unique<VideoEncoder>();
    result = encoder->Open(plan, settings, rateControl, error);
    m_encoder = std::move(encoder);
    return result;
}

// Creates the encoder before planning, because PlanAudio takes it into account, but opens it only
// after the graph has settled the sample rate, format and layout.
int StreamPipeline::OpenAudio(const OutputPlan& plan, std::string& error)
{
    const AVCodecContext* decoder = m_decoder.Context();
    // A layout the decoder leaves unspecified is the usual one for its number of channels.
    const ChannelLayout sourceLayout = decoder->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC
                                           ? ChannelLayout::Default(decoder->ch_layout.nb_channels)
                                           : ChannelLayout(decoder->ch_layout);
    const bool copied =
        m_graph.ExpectSound(decoder->sample_rate, decoder->sample_fmt, sourceLayout.Get());
    // With no channels there is no layout to copy, so a false result then does not count as a lack
    // of memory.
    if (!copied && decoder->ch_layout.nb_channels > 0)
        return Fail(error, kErrorNoMemory, "Not enough memory for the audio conversion.");

    std::unique_ptr<AudioEncoder> audio = plan.CreateAudioEncoder(error);
    if (!audio)
        return AVERROR_ENCODER_NOT_FOUND;
    // The reference remains valid after the move, which hands over the pointer and leaves the
    // object in place. It is needed for the AudioEncoder methods used below.
    AudioEncoder& encoder = *audio;
    m_encoder = std::move(audio);

    AudioSource source;
    source.sampleRate = decoder->sample_rate;
    source.sampleFormat = decoder->sample_fmt;
    source.layout = sourceLayout;
    source.timeBase = m_inputStream->time_base;
    source.fileName = m_inputName;
    FilterPlan filters;
    int result = plan.PlanAudio(source, encoder, filters, error);
    if (result >= 0)
        result = BuildGraph(filters.sourceArguments, filters.chain, {}, error);
    if (result < 0)
        return result;

    const AVFilterContext* sink = m_graph.Sink();
    AudioEncoderSettings settings;
    settings.sampleRate = av_buffersink_get_sample_rate(sink);
    settings.sampleFormat = AVSampleFormat(av_buffersink_get_format(sink));
    ChannelLayout layout;
    result = av_buffersink_get_ch_layout(sink, layout.Out());
    if (result < 0)
        return Fail(error, result, "Not enough memory for the audio encoder.");
    settings.layout = layout.Get();
    settings.bitRate = plan.Options().audioBitRate;
    settings.globalHeader = plan.GlobalHeader();
    result = encoder.Open(settings, error);
    if (result < 0)
        return result;
    // The frame size is asked for after the encoder is open and set before a frame is pushed. Zero
    // sets no size on the graph.
    if (encoder.FrameSize() > 0)
        m_graph.SetFrameSize(unsigned(encoder.FrameSize()));
    return 0;
}

// Needs an opened encoder, whose parameters describe the stream.
int StreamPipeline::AddOutputStream(std::string& error)
{
    AVStream* stream = m_muxer.NewStream();
    if (!stream)
        return Fail(error, kErrorNoMemory, "Not enough memory for the output stream.");
    const int result = m_encoder->FillParameters(stream->codecpar);
    if (m_video) {
        stream->avg_frame_rate = m_encoder->FrameRate();
        // Matroska takes the pixel shape from the stream, not from the codec's parameters.
        stream->sample_aspect_ratio = stream->codecpar->sample_aspect_ratio;
    }
    if (result < 0)
        return Fail(error, result, "Not enough memory for the output stream.");
    // A muxer may choose another time base when the header is written, which is why Write is given
    // the encoder's time base with the packets.
    stream->time_base = m_encoder->TimeBase();
    if (m_keepsHdr && AddHdrSideData(stream, m_hdr) < 0)
        return Fail(error, kErrorNoMemory, "Not enough memory for the output stream.");
    m_outputStream = stream;
    return 0;
}

// Sends one packet and passes on all the frames it yields. An error from the decoder does not fail
// the conversion: with a packet the call returns 0, and at the end of the input the stream closes
// with the frames received so far.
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
        const int fed = PushFrame(m_frame.get(), error);
        // Hand has already emptied the frame by moving it into the queue, and unreferencing an
        // empty frame does nothing; after Feed this lets go of whatever is left.
        av_frame_unref(m_frame.get());
        if (fed < 0)
            return fed;
        if (m_filterDone)
            return 0;
    }
    if (!packet) {
        m_decoderFlushed = true;
        // Must be stored before Settle closes the queue, as the worker reads it in CloseSource
        // once the queue has run out.
        m_endTimestamp = m_decoder.EndTimestamp();
        if (m_threaded)
            return Settle(error);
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
    const int result = m_graph.Close(m_endTimestamp);
    if (result < 0)
        return Fail(error, result, "Cannot finish the conversion.");
    return 0;
}

// The way in for a decoded frame: to the worker's queue when there is one, else straight into the
// graph. Frames that come after the filters are done are ignored.
int StreamPipeline::PushFrame(AVFrame* frame, std::string& error)
{
    if (m_filterDone)
        return 0;
    return m_threaded ? Hand(frame, error) : Feed(frame, error);
}

// Without a worker this flushes just the encoder and does nothing if that has already happened.
// With one, it waits until the worker has finished and its packets are written.
int StreamPipeline::FinishEncoding(std::string& error)
{
    return m_threaded ? Settle(error) : Encode(nullptr, error);
}

// Runs on whichever thread does the encoding. The graph is drained after each push, so finished
// frames do not pile up in it.
int StreamPipeline::Feed(AVFrame* frame, std::string& error)
{
    if (m_subtitleSide) {
        // Subtitles are looked up by the file's own time, so the offset is taken off again: with
        // an offset of -250, a frame at 50 shows the subtitle of 300.
        const int result = FeedSubtitlePicture(frame->pts - m_timestampOffset, frame->pts, error);
        if (result < 0)
            return result;
    }
    const int result = m_graph.Push(frame);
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
    // One subtitle picture can serve many frames, so the timestamp is set on a clone, which shares
    // the pixels but has its own fields.
    const FramePtr picture(shown ? av_frame_clone(shown) : nullptr);
    if (!picture)
        return Fail(error, kErrorNoMemory, "Not enough memory for the subtitles.");
    picture->pts = pts;
    const int result = m_graph.PushSide(*m_subtitleSide, picture.get());
    if (result < 0)
        return Fail(error, result,
                    "Cannot draw the subtitles of \"" + m_inputName + "\": " + ErrorText(result) +
                        ".");
    return 0;
}

// Moves every finished frame from the graph to the encoder until the graph wants more input. At
// the graph's end, or at the frame limit, it flushes the encoder and sets m_filterDone.
int StreamPipeline::Drain(std::string& error)
{
    while (!m_filterDone) {
        const int result = m_graph.Pull(m_filtered.get());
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
        // The graph and the encoder count time in different units: 3600 at 1/90000 becomes 1 at
        // 1/25.
        if (frame->pts != AV_NOPTS_VALUE)
            frame->pts = av_rescale_q(frame->pts, av_buffersink_get_time_base(m_graph.Sink()),
                                      m_encoder->TimeBase());
        // The picture type comes from the source's coding, and an encoder may take it as an order,
        // such as for a key frame. Clearing it leaves the choice to the encoder.
        if (m_video)
            frame->pict_type = AV_PICTURE_TYPE_NONE;
        const int encoded = Encode(frame, error);
        av_frame_unref(frame);
        if (encoded < 0)
            return encoded;
        // With a limit of 1, the first frame ends the stream here and the encoder is flushed at
        // once. Without a limit the frames are not counted.
        if (m_maxFrames > 0 && ++m_framesEncoded >= m_maxFrames) {
            m_filterDone = true;
            return Encode(nullptr, error);
        }
    }
    return 0;
}

// Sends one frame, or null to flush, and takes out all the packets that are ready. They go to the
// muxer directly or, on the worker, into m_encoded. Once the encoder is done or the output has
// stopped, calls return 0 without effect.
int StreamPipeline::Encode(const AVFrame* frame, std::string& error)
{
    if (m_encoderDone || Stopping())
        return 0;
    const char* kind = m_video ? "video" : "audio";
    int result = m_encoder->Send(frame);
    // AVERROR_EOF means the encoder was flushed before, and the loop below still collects its
    // remaining packets.
    if (result < 0 && result != AVERROR_EOF)
        return Fail(error, result,
                    std::string("The ") + kind + " encoder failed: " + ErrorText(result) + ".");
    for (;;) {
        // Flushing a deep encoder can take a while; stay responsive to a cancel (the
        // calling thread asks for the encoding thread, and stops it).
        if (!frame && !m_threaded && m_progress.IsCancelled())
            return kErrorCancelled;
        if (!frame && m_threaded && Stopping())
            return 0;
        result = m_encoder->Receive(m_packet.get());
        // The encoder has been emptied and can take the next frame. Leaving the loop earlier could
        // make the next Send return EAGAIN, which counts as a failure above.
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
        if (m_threaded) {
            PacketPtr packet(av_packet_alloc());
            if (!packet)
                return Fail(error, kErrorNoMemory, "Not enough memory to convert.");
            // m_packet is used again for the next packet, so its contents move into a packet of
            // their own before crossing to the calling thread.
            av_packet_move_ref(packet.get(), m_packet.get());
            m_encoded.Push(std::move(packet));
            continue;
        }
        const int written =
            m_muxer.Write(m_packet.get(), m_encoder->TimeBase(), m_outputStream, error);
        if (written < 0)
            return written;
        if (m_muxer.Stopped())
            return 0; // the packet did not fit into the size budget
        ++m_packetsWritten;
    }
}

// The worker asks its queue rather than the muxer, which belongs to the calling thread.
// WritePackets passes a stopped muxer on by stopping the queue.
bool StreamPipeline::Stopping() const
{
    return m_threaded ? m_queue->Stopped() : m_muxer.Stopped();
}

// Decoding and encoding a picture cost about the same, so a video stream's filters and
// encoder get a thread of their own. Sound costs little and stays on the calling thread,
// as does a stream given one codec thread: files converting side by side already share
// the processors out that way.
void StreamPipeline::StartWorker()
{
    // A stream with a frame limit stays on the calling thread too.
    if (!m_video || m_threads == 1 || m_maxFrames > 0)
        return;
    m_queue = std::make_unique<FrameQueue>(kQueuedFrames, kQueuedBytes);
    // Set before the thread starts, because Encode and Stopping read it on the worker.
    m_threaded = true;
    try {
        m_worker = std::thread(&StreamPipeline::Work, this);
    } catch (const std::system_error&) {
        // No thread to be had: the stream is converted on the calling thread.
        m_threaded = false;
        m_queue.reset();
    }
}

// Can be called repeatedly, but only from the calling thread, as the worker cannot join itself.
// The queue is stopped first: a worker waiting for a frame would otherwise never end, and the join
// would hang.
void StreamPipeline::Stop()
{
    if (m_queue)
        m_queue->Stop();
    if (m_worker.joinable())
        m_worker.join();
}

// The worker's whole life: it feeds queued frames until the queue is closed or stopped, and after
// a close it finishes the graph and the encoder. Its error text stays local until Finish hands it
// over.
void StreamPipeline::Work()
{
    std::string error;
    int result = 0;
    FramePtr frame;
    while (result >= 0 && m_queue->Pop(frame)) {
        // After the filters are done, frames are still taken and dropped, so that the calling
        // thread does not get stuck on a full queue.
        if (!m_filterDone)
            result = Feed(frame.get(), error);
        // Frees the picture before waiting for the next one.
        frame.reset();
    }
    // Closed rather than stopped: the input ended.
    if (result >= 0 && !m_queue->Stopped()) {
        if (!m_filterDone) {
            result = CloseSource(error);
            if (result >= 0)
                result = Drain(error);
        }
        // Has no effect if Drain has already flushed the encoder.
        if (result >= 0)
            result = Encode(nullptr, error);
    }
    // The calling thread learns of an error at its next frame, or while it waits.
    if (result < 0)
        m_queue->Stop();
    // Reached on every path out of the loop, since Settle waits for this result.
    m_encoded.Finish(result, std::move(error));
}

// Queues a frame for the worker, taking over its contents and leaving the caller's frame empty.
// While the queue is full it tries again in steps of 50 ms, writing finished packets and checking
// for a cancel in between.
int StreamPipeline::Hand(AVFrame* frame, std::string& error)
{
    FramePtr queued(av_frame_alloc());
    if (!queued)
        return Fail(error, kErrorNoMemory, "Not enough memory to convert.");
    av_frame_move_ref(queued.get(), frame);
    for (;;) {
        const FrameQueue::PushResult pushed = m_queue->Push(queued, kWaitStep);
        // The worker may have stopped the queue because of an error. Joining it first makes sure
        // its result is there to be read.
        if (pushed == FrameQueue::PushResult::Stopped) {
            Stop();
            return m_encoded.Result(error);
        }
        // Also done after a successful push, so packets reach the muxer steadily instead of
        // gathering until the end.
        const int result = WritePackets(error);
        if (result < 0 || pushed == FrameQueue::PushResult::Pushed || m_muxer.Stopped())
            return result;
        if (m_progress.IsCancelled())
            return kErrorCancelled;
    }
}

// Ends the threaded conversion. Closing the queue, unlike stopping it, lets the worker finish the
// frames already in it, while this thread goes on writing packets until the worker reports its
// end.
int StreamPipeline::Settle(std::string& error)
{
    m_queue->Close();
    for (;;) {
        bool finished = false;
        const int result = WritePackets(error, &finished);
        if (result < 0 || m_muxer.Stopped())
            return result;
        // Checked after the packets of the same call were written, so the last ones are not lost.
        if (finished)
            break;
        if (m_progress.IsCancelled())
            return kErrorCancelled;
        m_encoded.Wait(kWaitStep);
    }
    Stop();
    return m_encoded.Result(error);
}

// Writes what the worker has encoded so far, on the calling thread. The finished flag is set
// before writing, so it holds whatever the outcome.
int StreamPipeline::WritePackets(std::string& error, bool* finished)
{
    std::deque<PacketPtr> packets;
    const bool done = m_encoded.Take(packets);
    if (finished)
        *finished = done;
    for (PacketPtr& packet : packets) {
        // Uses the stored time base, as the encoder itself may be busy on the worker.
        const int written = m_muxer.Write(packet.get(), m_encoderTimeBase, m_outputStream, error);
        if (written < 0)
            return written;
        if (m_muxer.Stopped()) {
            Stop(); // the packet did not fit into the size budget: nothing more is wanted
            return 0;
        }
        ++m_packetsWritten;
    }
    return 0;
}

} // namespace vexo
