/*
 * Carries out one conversion request, from its command text to the finished file. Run wraps
 * Execute in the begin, error and end notices; Execute parses the text and calls Attempt, a second
 * time if the file came out too large. Attempt opens the inputs, chooses format and codecs, sets
 * up a StreamJob per output stream, writes the header and then pumps. Packets go from Pump through
 * Decode, Feed, Drain and Encode to WritePacket, all on the calling thread. The steps share the
 * error text, the stop flags and the byte counts, and the jobs point into the inputs and the
 * output.
 */
#include "transcoder.h"

#include "audio_encoder.h"
#include "av_handles.h"
#include "codec_names.h"
#include "command_text.h"
#include "media_input.h"
#include "output_target.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace vexo {
namespace {

struct SwsDeleter
{
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};
struct SwrDeleter
{
    // swr_free takes the address of the pointer and nulls it; here that is the parameter, a local
    // copy.
    void operator()(SwrContext* context) const { swr_free(&context); }
};
// Closes the file of a run that was abandoned halfway. After a complete run Finish has already
// closed it and pb is null, so it is not closed twice. Formats flagged AVFMT_NOFILE manage their
// files themselves, so their pb is left alone.
struct OutputContextDeleter
{
    void operator()(AVFormatContext* context) const
    {
        if (context->pb && !(context->oformat->flags & AVFMT_NOFILE))
            avio_closep(&context->pb);
        avformat_free_context(context);
    }
};
struct InOutDeleter
{
    void operator()(AVFilterInOut* inOut) const { avfilter_inout_free(&inOut); }
};
using OutputContextPtr = std::unique_ptr<AVFormatContext, OutputContextDeleter>;
using InOutPtr = std::unique_ptr<AVFilterInOut, InOutDeleter>;

constexpr int64_t kMsPerSecond = 1000;
// The unit in which positions are reported to the listener.
constexpr AVRational kMilliseconds = {1, 1000};

// Formats that take no video unless a video codec is named (MP3's default video codec is
// a cover picture).
bool IsAudioOnlyFormat(const AVOutputFormat* format)
{
    return format->video_codec == AV_CODEC_ID_NONE || std::strcmp(format->name, "mp3") == 0;
}

// The muxers that ChooseOutputFormat may exchange for 3GP when a chosen codec does not fit them.
bool IsMp4Family(const AVOutputFormat* format)
{
    return std::strcmp(format->name, "mp4") == 0 || std::strcmp(format->name, "psp") == 0 ||
           std::strcmp(format->name, "ipod") == 0;
}

// Formats whose "author" tag is called that; the others know it as the artist.
bool UsesAuthorTag(const AVOutputFormat* format)
{
    return std::strcmp(format->name, "asf") == 0 || std::strcmp(format->name, "3gp") == 0 ||
           std::strcmp(format->name, "3g2") == 0;
}

// Takes the average rate first and the stream's base rate second, each only when it lies between
// 0.5 and 250 frames per second. A stream that gives 90000/1, a clock rather than a picture rate,
// fails the test and falls back to 25.
AVRational InputFrameRate(const AVStream* stream)
{
    for (AVRational rate : {stream->avg_frame_rate, stream->r_frame_rate}) {
        if (rate.num > 0 && rate.den > 0 && av_q2d(rate) <= 250.0 && av_q2d(rate) >= 0.5)
            return rate;
    }
    return {25, 1};
}

// Written as a fraction, such as 30000/1001, which the filters read exactly where a decimal would
// be rounded.
std::string RationalText(AVRational value)
{
    return std::to_string(value.num) + "/" + std::to_string(value.den);
}

std::string LayoutText(const AVChannelLayout& layout)
{
    char buffer[128] = {};
    av_channel_layout_describe(&layout, buffer, sizeof buffer);
    return buffer;
}

// Adding 1000000 and dropping the leading digit pads the fraction to six places: 2050000 gives
// "2", then "1050000" without its first digit, so "2.050000". Built from whole numbers, it has a
// point as separator in any locale. The argument must not be negative.
std::string SecondsText(int64_t microseconds)
{
    return std::to_string(microseconds / 1000000) + "." +
           std::to_string(1000000 + microseconds % 1000000).substr(1);
}

// One stream of the output: decoder, filter graph and encoder.
struct StreamJob
{
    AVMediaType type = AVMEDIA_TYPE_UNKNOWN;
    // Index into both m_inputs and m_options.inputs, which run in the same order.
    size_t inputIndex = 0;
    AVStream* inputStream = nullptr;
    int64_t timestampOffset = 0; // added to decoded timestamps, in the input stream's base

    CodecContextPtr decoder;
    FilterGraphPtr graph;
    // Both ends belong to the graph and are valid only as long as it is.
    AVFilterContext* source = nullptr;
    AVFilterContext* sink = nullptr;

    // What the filter source was configured for; frames that differ are converted first.
    int sourceWidth = 0, sourceHeight = 0;
    // Together with the size above, this is what ConvertPicture scales a differing picture back
    // to.
    AVPixelFormat sourcePixelFormat = AV_PIX_FMT_NONE;
    int sourceSampleRate = 0;
    AVSampleFormat sourceSampleFormat = AV_SAMPLE_FMT_NONE;
    AVChannelLayout sourceLayout = {};
    std::unique_ptr<SwsContext, SwsDeleter> scaler;
    std::unique_ptr<SwrContext, SwrDeleter> resampler;
    // The input side the resampler was built for. ConvertSound compares each frame it gets with
    // these three and builds a new resampler on any difference; the format starts at -1, which
    // matches no sample format.
    AVChannelLayout resamplerInputLayout = {};
    int resamplerInputRate = 0;
    int resamplerInputFormat = -1;

    // After set-up exactly one of the two encoders exists, and code that serves both kinds of
    // stream branches on whether videoEncoder is set.
    CodecContextPtr videoEncoder;
    std::unique_ptr<AudioEncoder> audioEncoder;
    // Belongs to the output context; the job must not free it.
    AVStream* outputStream = nullptr;

    // Where the frame after the last one should start, in the input stream's time base and before
    // the offset is added. It stands in for the timestamp of a frame that has none.
    int64_t nextTimestamp = AV_NOPTS_VALUE;
    int maxFrames = 0; // 0: no limit
    // Counted only while maxFrames sets a limit, so it stays 0 otherwise.
    int framesEncoded = 0;
    // Finish treats a job that still has 0 here as a failure, unless the size limit ended the run.
    int64_t packetsWritten = 0;
    // The three stages end in this order. decoderFlushed stops a second flush, filterDone says no
    // more input is wanted, even if the decoder still holds frames, and encoderDone is set once
    // the encoder has given its last packet.
    bool decoderFlushed = false;
    bool filterDone = false;
    bool encoderDone = false;

    // A channel layout can own a heap-allocated channel map, so both need an explicit uninit.
    ~StreamJob()
    {
        av_channel_layout_uninit(&sourceLayout);
        av_channel_layout_uninit(&resamplerInputLayout);
    }
    // Needs one of the encoders to exist; with neither it would go through a null audioEncoder.
    AVRational EncoderTimeBase() const
    {
        return videoEncoder ? videoEncoder->time_base : audioEncoder->TimeBase();
    }
};

// One opened input file. The media sits behind a pointer, so moving this struct as the vector
// grows leaves the file's context, and the streams the jobs point to, where they are.
struct InputState
{
    std::unique_ptr<MediaInput> media;
    int64_t offsetUs = 0;   // added to the file's timestamps to get output time
    // Pump reads next from the input whose value is smallest.
    int64_t lastTimeUs = 0; // output time of the last packet read
    bool finished = false;
};

// One request, run once. It keeps a reference to the request, which has to outlive it. The steps
// return false on failure with the reason in m_error, or on a cancel with m_cancelled set and
// perhaps no text at all.
class Conversion
{
public:
    explicit Conversion(const CONVERTREQUEST& request) : m_request(request) {}

    int Run()
    {
        Notify(VXE_PROGRESS_BEGIN, 0, 0);
        const int result = Execute();
        // A cancel is not reported as an error. The text passed on belongs to this object, so a
        // listener that wants to keep it has to copy it during the call.
        if (result == VXE_E_FAILED || result == VXE_E_INVALID || result == VXE_E_NOMEMORY)
            Notify(VXE_PROGRESS_STATUS, VXE_STATUS_ERROR, intptr_t(m_error.c_str()));
        Notify(VXE_PROGRESS_END, 0, 0);
        return result;
    }

private:
    // --- listener -------------------------------------------------------------------
    int Notify(int code, uint16_t subCode, intptr_t value)
    {
        // Without a listener the answer is 1; the callers in this class do not use it.
        return m_request.progress ? m_request.progress(code, subCode, value, m_request.context) : 1;
    }
    // Once the listener has answered with anything but 0 the cancel sticks and it is not asked
    // again. Attempt later reads m_cancelled to tell a cancel from a failure.
    bool IsCancelled()
    {
        if (!m_cancelled && m_request.progress &&
            m_request.progress(VXE_PROGRESS_CANCEL, 0, 0, m_request.context) != 0)
            m_cancelled = true;
        return m_cancelled;
    }
    // Keeps the reported position within the total, rising, and in steps of at least 100 ms. After
    // 1000 a position of 1099 is swallowed and 1100 goes out. Packets of two streams arrive
    // slightly out of step, and this also hides the small jumps back between them.
    void ReportPosition(int64_t ms)
    {
        if (m_totalMs > 0)
            ms = std::min(ms, m_totalMs);
        if (ms < 0 || (m_lastReportedMs >= 0 && ms < m_lastReportedMs + 100))
            return;
        m_lastReportedMs = ms;
        Notify(VXE_PROGRESS_POSITION, VXE_POSITION_CURRENT, intptr_t(ms));
    }
    // Keeps the first reason, which is closest to the cause, and drops later ones. It returns
    // false so that a failing step can end with "return Fail(...)".
    bool Fail(std::string text)
    {
        if (m_error.empty())
            m_error = std::move(text);
        return false;
    }

    // --- the run --------------------------------------------------------------------
    int Execute()
    {
        if (!m_request.commandText) {
            m_error = "No command text was given.";
            return VXE_E_INVALID;
        }
        std::vector<std::string> tokens;
        if (!SplitCommandText(m_request.commandText, tokens, m_error) ||
            !ParseEncodeOptions(tokens, m_options, m_error))
            return VXE_E_INVALID;
        // The first input is used here and further on without a check, so a successful parse has
        // to leave at least one.
        const std::string status = FileNameOf(m_options.inputs[0].path);
        Notify(VXE_PROGRESS_STATUS, VXE_STATUS_TEXT, intptr_t(status.c_str()));

        // The size estimate is conservative; should a file still come out too large, one
        // more run with the overshoot taken off the budget brings it under the limit.
        int64_t budget = m_options.maxSize;
        for (int attempt = 0; attempt < 2; ++attempt) {
            const int result = Attempt(budget);
            if (result != VXE_OK)
                return result;
            // Measured after Finish has written the trailer and closed the file, so the index at
            // the end is counted too.
            const int64_t size = m_target.TemporarySize();
            if (m_options.maxSize > 0 && size > m_options.maxSize) {
                // Takes off the overshoot and another 1/32 of the limit. With a limit of 1000000
                // and a file of 1010000 bytes the second run gets 1000000 - 10000 - 31250 =
                // 958750.
                budget -= (size - m_options.maxSize) + m_options.maxSize / 32;
                Reset();
                // One retry at most: a second file that is still too large, or a budget used up by
                // the correction, ends with the message below.
                if (budget > 0 && attempt == 0)
                    continue;
                m_error = "The size limit of " + std::to_string(m_options.maxSize) +
                          " bytes is too small for \"" + FileNameOf(m_options.outputPath) + "\".";
                return VXE_E_FAILED;
            }
            break;
        }
        // Reached only with a complete file that keeps to the limit; the returns above leave the
        // target uncommitted.
        if (!m_target.Commit(m_error))
            return VXE_E_FAILED;
        // The last packet rarely ends exactly on the total and small steps are swallowed, so the
        // listener gets the full position once more here.
        if (m_totalMs > 0)
            Notify(VXE_PROGRESS_POSITION, VXE_POSITION_CURRENT, intptr_t(m_totalMs));
        return VXE_OK;
    }

    // Brings the state back to where Attempt can start over, keeping the parsed options. The jobs
    // go first because they point into the output and the inputs, and the output goes before the
    // target so that the temporary file is closed when it is discarded.
    void Reset()
    {
        m_jobs.clear();
        m_output.reset();
        m_inputs.clear();
        m_target.Discard();
        m_stopped = false;
        m_sizeLimited = false;
        m_submittedBytes = 0;
        m_packetCount = 0;
        m_lastReportedMs = -1;
    }

    // One complete run within the given number of bytes, 0 for no limit. The order matters:
    // choosing the format settles which kinds of stream are wanted, SelectStreams needs that and
    // the open inputs, and the encoders need the output context for their streams.
    int Attempt(int64_t budget)
    {
        m_budget = budget;
        if (!OpenInputs() || !ChooseOutputFormat() || !SelectStreams())
            return VXE_E_FAILED;
        if (!m_target.Prepare(m_options.outputPath, m_options.overwrite, m_error))
            return VXE_E_FAILED;
        if (!OpenOutput())
            return m_cancelled ? VXE_E_CANCELLED : VXE_E_FAILED;
        for (auto& job : m_jobs) {
            const bool ready =
                job->type == AVMEDIA_TYPE_VIDEO ? SetupVideo(*job) : SetupAudio(*job);
            if (!ready)
                return VXE_E_FAILED;
        }
        // The header describes all the streams, so it comes after the last of them has been set
        // up.
        if (!WriteHeader())
            return VXE_E_FAILED;
        Notify(VXE_PROGRESS_POSITION, VXE_POSITION_TOTAL, intptr_t(m_totalMs));
        // Both return false for a cancel as well as for an error, and m_cancelled decides which
        // code goes back.
        if (!Pump() || !Finish())
            return m_cancelled ? VXE_E_CANCELLED : VXE_E_FAILED;
        return VXE_OK;
    }

    bool OpenInputs()
    {
        for (const InputSpec& requested : m_options.inputs) {
            InputState state;
            state.media = std::make_unique<MediaInput>();
            if (!state.media->Open(requested.path, m_error))
                return false;
            const AVFormatContext* context = state.media->Context();
            // Many files do not start at 0; their own start is taken off so that times count from
            // the first moment of the file.
            const int64_t start = context->start_time != AV_NOPTS_VALUE ? context->start_time : 0;
            // For a file that starts at 1.4 s, with the conversion starting at 10 s and no offset,
            // this is -11.4 s: a packet stamped 11.4 s lands at output time 0.
            state.offsetUs = requested.offsetUs - m_options.startUs - start;
            m_inputs.push_back(std::move(state));
        }
        // The expected length comes from the first input alone and is the smaller of what was
        // asked for and what is left after the start. A 60 second file started at 50 with 30
        // seconds asked for gives 10. If neither is known the total is 0, and ReportPosition then
        // does not cap.
        const AVFormatContext* first = m_inputs[0].media->Context();
        int64_t available = first->duration > 0 ? first->duration - m_options.startUs : 0;
        if (available < 0)
            available = 0;
        int64_t totalUs =
            m_options.durationUs > 0 && (available == 0 || m_options.durationUs < available)
                ? m_options.durationUs
                : available;
        m_totalMs = totalUs / 1000;
        return true;
    }

    // Settles the muxer, the encoders and which kinds of stream are wanted. A format given in the
    // options wins over the output's file name.
    bool ChooseOutputFormat()
    {
        if (!m_options.format.empty()) {
            const std::string muxer = MuxerNameFor(m_options.format);
            m_format = av_guess_format(muxer.c_str(), nullptr, nullptr);
            if (!m_format)
                return Fail("The output format \"" + m_options.format +
                            "\" is not known to the engine.");
        } else {
            m_format = av_guess_format(nullptr, m_options.outputPath.c_str(), nullptr);
            if (!m_format)
                return Fail("Cannot tell the output format from the name \"" +
                            FileNameOf(m_options.outputPath) + "\"; name a format.");
        }
        m_isImage = std::strcmp(m_format->name, "image2") == 0;

        // Video encoder.
        m_videoCodec = nullptr;
        m_wantVideo = !m_options.noVideo;
        if (m_wantVideo && m_options.videoCodecGiven && !m_options.videoCodec.empty()) {
            // A non-empty answer is the text to show the user, so it is the failure message as it
            // stands.
            const std::string missing = MissingEncoderReason(m_options.videoCodec);
            if (!missing.empty())
                return Fail(missing);
            m_videoCodec =
                avcodec_find_encoder_by_name(EncoderNameFor(m_options.videoCodec).c_str());
            // The type test catches the name of a real encoder that is not a video encoder.
            if (!m_videoCodec || m_videoCodec->type != AVMEDIA_TYPE_VIDEO)
                return Fail("The video codec \"" + m_options.videoCodec +
                            "\" is not known to the engine.");
        } else if (m_wantVideo) {
            // With no codec named, the format decides. NONE switches the video off instead of
            // failing, so converting a film to an audio format simply takes its sound.
            const AVCodecID id = m_isImage                     ? AV_CODEC_ID_PNG
                                 : IsAudioOnlyFormat(m_format) ? AV_CODEC_ID_NONE
                                                               : m_format->video_codec;
            m_wantVideo = id != AV_CODEC_ID_NONE;
            if (m_wantVideo && !(m_videoCodec = avcodec_find_encoder(id)))
                return Fail("No video encoder is available for the format \"" +
                            std::string(m_format->name) + "\".");
        }

        // Audio encoder.
        m_audioEncoderName = m_options.audioCodec;
        // A named audio codec is enough to want sound even where the format has no default one; a
        // picture file gets none in either case.
        m_wantAudio = !m_options.noAudio && !m_isImage &&
                      (!m_options.audioCodec.empty() || m_format->audio_codec != AV_CODEC_ID_NONE);
        m_audioCodecId = AV_CODEC_ID_NONE;
        if (m_wantAudio) {
            // Made to learn the codec's id and to fail before any file is written. It is dropped
            // at the end of this block, and SetupAudio creates the one that is used.
            auto encoder = CreateAudioEncoder(m_options.audioCodec, m_format->audio_codec, m_error);
            if (!encoder)
                return false;
            m_audioCodecId = encoder->Id();
        }

        // An MP4 whose codecs MP4 cannot carry (H.263, AMR) is written as 3GP, the member of
        // the same file family that can.
        if (IsMp4Family(m_format)) {
            // Only an answer of 1 counts as a fit. The order of the tests matters too, since
            // m_videoCodec may be null when no video is wanted.
            const bool videoFits = !m_wantVideo || avformat_query_codec(m_format, m_videoCodec->id,
                                                                        FF_COMPLIANCE_NORMAL) == 1;
            const bool audioFits = !m_wantAudio || avformat_query_codec(m_format, m_audioCodecId,
                                                                        FF_COMPLIANCE_NORMAL) == 1;
            if (!videoFits || !audioFits) {
                // If the 3GP muxer is not available the format stays as it was, and the outcome is
                // left to WriteHeader.
                if (const AVOutputFormat* family = av_guess_format("3gp", nullptr, nullptr))
                    m_format = family;
            }
        }
        return true;
    }

    // Picks at most one video and one audio stream and makes a job for each. With explicit maps
    // the first of each kind counts; further ones, and streams of other kinds, are ignored.
    bool SelectStreams()
    {
        m_jobs.clear();
        AVStream* video = nullptr;
        AVStream* audio = nullptr;
        size_t videoInput = 0, audioInput = 0;
        if (!m_options.maps.empty()) {
            for (const StreamMap& map : m_options.maps) {
                // The cast turns a negative number into a huge one, so this one comparison refuses
                // it as well; the stream number below is tested the same way.
                if (size_t(map.file) >= m_inputs.size())
                    return Fail("The stream selection " + std::to_string(map.file) + ":" +
                                std::to_string(map.stream) + " names an input that is not given.");
                const AVFormatContext* context = m_inputs[map.file].media->Context();
                if (unsigned(map.stream) >= context->nb_streams)
                    return Fail("\"" + FileNameOf(m_options.inputs[map.file].path) +
                                "\" has no stream #" + std::to_string(map.stream) + ".");
                AVStream* stream = context->streams[map.stream];
                if (!video && MediaInput::IsVideo(stream)) {
                    video = stream;
                    videoInput = map.file;
                } else if (!audio && MediaInput::IsAudio(stream)) {
                    audio = stream;
                    audioInput = map.file;
                }
            }
        } else {
            video = BestStream(0, AVMEDIA_TYPE_VIDEO);
            // A second input is there to supply the audio.
            for (size_t i = m_inputs.size(); i-- > 0 && !audio;) {
                // The inputs are tried from the last to the first and the search stops at the
                // first hit, so with two inputs the first supplies the sound only if the second
                // has none.
                audio = BestStream(i, AVMEDIA_TYPE_AUDIO);
                audioInput = i;
            }
        }
        // Unwanted kinds are dropped after the maps have been checked, so a map to something
        // missing is an error even for a kind that is not used.
        if (!m_wantVideo)
            video = nullptr;
        if (!m_wantAudio)
            audio = nullptr;
        // One missing kind is no failure: a silent film or a pure sound file converts with a
        // single job.
        if (!video && !audio)
            return Fail("\"" + FileNameOf(m_options.inputs[0].path) +
                        "\" has no stream that can be converted to this format.");
        // The video job is added first. Attempt sets the jobs up in this order, so the video
        // becomes the first stream of the output.
        if (video)
            AddJob(AVMEDIA_TYPE_VIDEO, videoInput, video);
        if (audio)
            AddJob(AVMEDIA_TYPE_AUDIO, audioInput, audio);
        return true;
    }

    // FFmpeg's own choice is taken if MediaInput also accepts it as that kind; otherwise the first
    // stream it does accept is used. Null means the input has none.
    AVStream* BestStream(size_t input, AVMediaType type)
    {
        AVFormatContext* context = m_inputs[input].media->Context();
        const int best = av_find_best_stream(context, type, -1, -1, nullptr, 0);
        if (best >= 0) {
            AVStream* stream = context->streams[best];
            if (type == AVMEDIA_TYPE_VIDEO ? MediaInput::IsVideo(stream)
                                           : MediaInput::IsAudio(stream))
                return stream;
        }
        for (unsigned i = 0; i < context->nb_streams; ++i) {
            AVStream* stream = context->streams[i];
            if (type == AVMEDIA_TYPE_VIDEO ? MediaInput::IsVideo(stream)
                                           : MediaInput::IsAudio(stream))
                return stream;
        }
        return nullptr;
    }

    void AddJob(AVMediaType type, size_t input, AVStream* stream)
    {
        auto job = std::make_unique<StreamJob>();
        job->type = type;
        job->inputIndex = input;
        job->inputStream = stream;
        // Converted once to the stream's own ticks, so Feed only has to add it: -11.4 s in a base
        // of 1/90000 is -1026000.
        job->timestampOffset =
            av_rescale_q(m_inputs[input].offsetUs, AV_TIME_BASE_Q, stream->time_base);
        if (type == AVMEDIA_TYPE_VIDEO && m_isImage)
            job->maxFrames = 1; // a frame grab writes exactly one picture
        m_jobs.push_back(std::move(job));
    }

    bool OpenOutput()
    {
        AVFormatContext* context = nullptr;
        const int result = avformat_alloc_output_context2(&context, m_format, nullptr, nullptr);
        if (result < 0 || !context)
            return Fail("Not enough memory to start the output.");
        // From here on the deleter frees the context on each way out.
        m_output.reset(context);
        // The explicit "file:" keeps a path with a colon in it from being read as the name of some
        // other protocol.
        const std::string url = "file:" + m_target.TemporaryPath();
        context->url = av_strdup(url.c_str());
        // Limits what the muxer may open by itself to plain files. Both strings come from
        // av_strdup because the context releases them with FFmpeg's own allocator.
        context->protocol_whitelist = av_strdup("file");
        if (!context->url || !context->protocol_whitelist)
            return Fail("Not enough memory to start the output.");
        if (m_isImage)
            av_opt_set_int(context->priv_data, "update", 1, 0); // the name is no pattern

        // Empty values are left out, so no blank tags are written.
        auto setTag = [&](const char* key, const std::string& value) {
            if (!value.empty())
                av_dict_set(&context->metadata, key, value.c_str(), 0);
        };
        setTag("title", m_options.title);
        setTag(UsesAuthorTag(m_format) ? "author" : "artist", m_options.author);
        setTag("copyright", m_options.copyright);
        setTag("comment", m_options.comment);
        setTag("album", m_options.album);
        if (m_options.year > 0)
            setTag("date", std::to_string(m_options.year));
        // 0 counts as a given track number, while a year has to be above 0 to be written.
        if (m_options.track >= 0)
            setTag("track", std::to_string(m_options.track));
        return true;
    }

    // Sets up the decoder from the stream's parameters alone; no packet has been read for it yet.
    // SetupVideo and SetupAudio then read the picture or sound format from the opened decoder.
    bool OpenDecoder(StreamJob& job)
    {
        const AVCodecParameters* parameters = job.inputStream->codecpar;
        const std::string file = "\"" + FileNameOf(m_options.inputs[job.inputIndex].path) + "\"";
        const char* kind = job.type == AVMEDIA_TYPE_VIDEO ? "video" : "audio";
        const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
        if (!codec)
            return Fail(std::string("The ") + kind + " of " + file + " (" +
                        avcodec_get_name(parameters->codec_id) + ") cannot be decoded.");
        job.decoder.reset(avcodec_alloc_context3(codec));
        if (!job.decoder)
            return Fail("Not enough memory for the decoder.");
        AVCodecContext* decoder = job.decoder.get();
        int result = avcodec_parameters_to_context(decoder, parameters);
        if (result >= 0) {
            // Tells the decoder the unit of the packets' timestamps, which it cannot see from the
            // packets.
            decoder->pkt_timebase = job.inputStream->time_base;
            // 0 lets FFmpeg choose the number of threads.
            decoder->thread_count = 0;
            if (job.type == AVMEDIA_TYPE_VIDEO)
                decoder->framerate = InputFrameRate(job.inputStream);
            result = avcodec_open2(decoder, codec, nullptr);
        }
        if (result < 0)
            return Fail(std::string("Cannot decode the ") + kind + " of " + file + ": " +
                        ErrorText(result) + ".");
        return true;
    }

    // Builds source, described filters and sink, and negotiates the formats between them.
    // sourceArguments must describe the frames exactly as Feed will deliver them. On success
    // job.source and job.sink are ready for use; the results of the negotiation can be read from
    // the sink.
    bool BuildGraph(StreamJob& job, const std::string& sourceArguments,
                    const std::string& description)
    {
        job.graph.reset(avfilter_graph_alloc());
        if (!job.graph)
            return Fail("Not enough memory for the filters.");
        const bool video = job.type == AVMEDIA_TYPE_VIDEO;
        int result = avfilter_graph_create_filter(
            &job.source, avfilter_get_by_name(video ? "buffer" : "abuffer"), "in",
            sourceArguments.c_str(), nullptr, job.graph.get());
        if (result >= 0)
            result = avfilter_graph_create_filter(
                &job.sink, avfilter_get_by_name(video ? "buffersink" : "abuffersink"), "out",
                nullptr, nullptr, job.graph.get());
        if (result >= 0) {
            InOutPtr outputs(avfilter_inout_alloc());
            InOutPtr inputs(avfilter_inout_alloc());
            if (!outputs || !inputs)
                return Fail("Not enough memory for the filters.");
            // The names are seen from outside the description: the source's open output feeds the
            // pad called "in", and the sink's open input takes from "out". That is why "in"
            // belongs to the outputs list.
            outputs->name = av_strdup("in");
            outputs->filter_ctx = job.source;
            inputs->name = av_strdup("out");
            inputs->filter_ctx = job.sink;
            // The parser takes over both lists and leaves in them whatever it did not connect, so
            // they come out of the smart pointers first and are freed by hand afterwards, also
            // when parsing fails.
            AVFilterInOut* inputList = inputs.release();
            AVFilterInOut* outputList = outputs.release();
            result = avfilter_graph_parse_ptr(job.graph.get(), description.c_str(), &inputList,
                                              &outputList, nullptr);
            avfilter_inout_free(&inputList);
            avfilter_inout_free(&outputList);
        }
        // Links the filters and settles the formats; until this has succeeded no frame can pass
        // and the sink has no size or rate to read.
        if (result >= 0)
            result = avfilter_graph_config(job.graph.get(), nullptr);
        if (result < 0)
            return Fail(std::string("Cannot set up the ") + (video ? "video" : "audio") +
                        " conversion for \"" + FileNameOf(m_options.outputPath) +
                        "\": " + ErrorText(result) + ".");
        return true;
    }

    // Frames reach the graph in output time, so the cut is at 0 whatever start was asked for: it
    // drops what was decoded between the key frame and the start. For 2.5 seconds of video the
    // text is "trim=start=0:end=2.500000,". With neither a start nor a length there is no filter
    // at all.
    std::string TrimFilter(bool video) const
    {
        if (m_options.startUs <= 0 && m_options.durationUs <= 0)
            return {};
        std::string trim = video ? "trim=start=0" : "atrim=start=0";
        if (m_options.durationUs > 0)
            trim += ":end=" + SecondsText(m_options.durationUs);
        return trim + ",";
    }

    // Opens the decoder, works out picture size, pixel format and frame rate, builds the filter
    // chain and opens the encoder on what comes out of it. The encoder is opened last because the
    // filters have the final say on size and format.
    bool SetupVideo(StreamJob& job)
    {
        if (!OpenDecoder(job))
            return false;
        const AVCodecContext* decoder = job.decoder.get();
        const std::string file = "\"" + FileNameOf(m_options.inputs[job.inputIndex].path) + "\"";
        // The graph is configured before the first frame is decoded, so the size and format have
        // to be known from the stream already.
        if (decoder->width <= 0 || decoder->height <= 0 || decoder->pix_fmt == AV_PIX_FMT_NONE)
            return Fail("The picture size of " + file + " is unknown; the file may be damaged.");
        job.sourceWidth = decoder->width;
        job.sourceHeight = decoder->height;
        job.sourcePixelFormat = decoder->pix_fmt;

        // Crop margins come off before scaling.
        const int64_t croppedWidth =
            int64_t(decoder->width) - m_options.cropLeft - m_options.cropRight;
        // The sums are done in 64 bits, so large margins give a negative rest that the next test
        // catches instead of wrapping round.
        const int64_t croppedHeight =
            int64_t(decoder->height) - m_options.cropTop - m_options.cropBottom;
        if (croppedWidth < 2 || croppedHeight < 2)
            return Fail("The crop margins are larger than the picture of " + file + " (" +
                        std::to_string(decoder->width) + "x" + std::to_string(decoder->height) +
                        ").");

        // Pixel formats the encoder takes: an asked-for one when the encoder has it, else the
        // encoder's nearest, else all of them for the filters to choose from.
        const AVCodec* codec = m_videoCodec;
        const bool gif = codec->id == AV_CODEC_ID_GIF;
        std::vector<AVPixelFormat> formats;
        // The list ends with AV_PIX_FMT_NONE, and an encoder that names no formats has a null
        // pointer here, which leaves the vector empty.
        for (const AVPixelFormat* f = codec->pix_fmts; f && *f != AV_PIX_FMT_NONE; ++f)
            formats.push_back(*f);
        if (!m_options.pixelFormat.empty() && !gif) {
            const AVPixelFormat wanted = av_get_pix_fmt(m_options.pixelFormat.c_str());
            if (wanted == AV_PIX_FMT_NONE)
                return Fail("The pixel format \"" + m_options.pixelFormat +
                            "\" is not known to the engine.");
            // An encoder without a list is taken at the user's word; whether it accepts the format
            // shows when it is opened.
            if (formats.empty() ||
                std::find(formats.begin(), formats.end(), wanted) != formats.end()) {
                formats = {wanted};
            } else {
                // The search below reads until it meets this end mark.
                formats.push_back(AV_PIX_FMT_NONE);
                formats = {avcodec_find_best_pix_fmt_of_list(formats.data(), wanted, 0, nullptr)};
            }
        }
        // GIF pictures are palette pictures, so a requested format is passed over and the chain
        // below makes the palette.
        if (gif)
            formats = {AV_PIX_FMT_PAL8};
        if (formats.empty())
            formats = {AV_PIX_FMT_YUV420P};

        // Each side falls back on the cropped picture's own, independently of the other.
        int width = m_options.width > 0 ? m_options.width : int(croppedWidth);
        int height = m_options.height > 0 ? m_options.height : int(croppedHeight);
        // The first format in the list decides. For yuv420p, which halves the chroma both ways,
        // 853x481 becomes 852x480; for a format without subsampling both sides stay odd.
        if (const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(formats[0])) {
            // Subsampled chroma needs even sides.
            if (descriptor->log2_chroma_w > 0)
                width &= ~1;
            if (descriptor->log2_chroma_h > 0)
                height &= ~1;
        }

        AVRational rate = m_options.frameRateNum > 0
                              ? AVRational{m_options.frameRateNum, m_options.frameRateDen}
                              : InputFrameRate(job.inputStream);
        // Some encoders know only certain rates, and the nearest of those replaces the wanted one.
        if (codec->supported_framerates)
            rate = codec->supported_framerates[av_find_nearest_q_idx(rate,
                                                                     codec->supported_framerates)];
        // Brings the fraction to lowest terms with neither part above 65535. A rate so extreme
        // that one part becomes 0 is replaced by 25 below.
        av_reduce(&rate.num, &rate.den, rate.num, rate.den, 65535);
        if (rate.num <= 0 || rate.den <= 0)
            rate = {25, 1};

        // A numerator of 0 means the shape of the pixels is unknown, and square ones are assumed.
        const AVRational aspect =
            decoder->sample_aspect_ratio.num > 0 ? decoder->sample_aspect_ratio : AVRational{1, 1};
        const AVRational inputRate = InputFrameRate(job.inputStream);
        // Must agree with job.sourceWidth, sourceHeight and sourcePixelFormat set above, as Feed
        // compares frames with those and converts any that differ.
        const std::string source =
            "video_size=" + std::to_string(decoder->width) + "x" + std::to_string(decoder->height) +
            ":pix_fmt=" + std::to_string(int(decoder->pix_fmt)) +
            ":time_base=" + RationalText(job.inputStream->time_base) +
            ":pixel_aspect=" + RationalText(aspect) + ":frame_rate=" + RationalText(inputRate);

        // The trim comes first so that dropped frames are not cropped and scaled for nothing.
        std::string chain = TrimFilter(true);
        // Taking 8 lines off the top and bottom of 720x576 gives
        // "crop=w=720:h=560:x=0:y=8:exact=1,". Without exact=1 the filter would round the values
        // to the chroma grid.
        if (croppedWidth != decoder->width || croppedHeight != decoder->height)
            chain += "crop=w=" + std::to_string(croppedWidth) +
                     ":h=" + std::to_string(croppedHeight) +
                     ":x=" + std::to_string(m_options.cropLeft) +
                     ":y=" + std::to_string(m_options.cropTop) + ":exact=1,";
        chain +=
            "scale=w=" + std::to_string(width) + ":h=" + std::to_string(height) + ":flags=bicubic,";
        // A grab takes the first frame at its time as it is; the rate filter would pick the
        // last frame that rounds to the first output slot instead.
        if (job.maxFrames != 1)
            chain += "fps=fps=" + RationalText(rate) + ":start_time=0,";
        if (gif) {
            // One palette per frame keeps memory flat however long the clip is.
            chain += "split[a][b];[a]palettegen=stats_mode=single[p];"
                     "[b][p]paletteuse=new=1,format=pix_fmts=pal8";
        } else {
            // Several names let the filters settle on one of them; which one it was is read back
            // from the sink.
            chain += "format=pix_fmts=";
            for (size_t i = 0; i < formats.size(); ++i)
                chain += (i ? "|" : "") + std::string(av_get_pix_fmt_name(formats[i]));
        }
        if (!BuildGraph(job, source, chain))
            return false;

        job.videoEncoder.reset(avcodec_alloc_context3(codec));
        if (!job.videoEncoder)
            return Fail("Not enough memory for the video encoder.");
        AVCodecContext* encoder = job.videoEncoder.get();
        // Taken from the sink and not from the values worked out above, so the encoder is opened
        // for exactly the frames it will get.
        encoder->width = av_buffersink_get_w(job.sink);
        encoder->height = av_buffersink_get_h(job.sink);
        encoder->pix_fmt = AVPixelFormat(av_buffersink_get_format(job.sink));
        encoder->sample_aspect_ratio = av_buffersink_get_sample_aspect_ratio(job.sink);
        // One tick is one frame: at 25 frames per second the frames are numbered 0, 1, 2 and so
        // on, matching the even spacing the rate filter produces.
        encoder->time_base = av_inv_q(rate);
        encoder->framerate = rate;
        encoder->thread_count = 0;
        if (m_options.videoBitRate > 0)
            encoder->bit_rate = m_options.videoBitRate;
        // Containers such as MP4 keep the codec's headers in the file header, not in the packets.
        // The encoder must know this before it is opened.
        if (m_format->flags & AVFMT_GLOBALHEADER)
            encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        const int result = avcodec_open2(encoder, codec, nullptr);
        if (result < 0)
            return Fail("The video encoder \"" + std::string(codec->name) +
                        "\" cannot encode this picture (" + std::to_string(encoder->width) + "x" +
                        std::to_string(encoder->height) + " at " + RationalText(rate) +
                        " frames per second): " + ErrorText(result) + ".");
        return AddOutputStream(job);
    }

    // The sound's counterpart of SetupVideo: rate and channels are fitted to what the encoder
    // offers, the filters convert to that, and the encoder is opened on what the sink reports.
    bool SetupAudio(StreamJob& job)
    {
        if (!OpenDecoder(job))
            return false;
        const AVCodecContext* decoder = job.decoder.get();
        const std::string file = "\"" + FileNameOf(m_options.inputs[job.inputIndex].path) + "\"";
        if (decoder->sample_rate <= 0 || decoder->ch_layout.nb_channels <= 0 ||
            decoder->sample_fmt == AV_SAMPLE_FMT_NONE)
            return Fail("The audio format of " + file + " is unknown; the file may be damaged.");
        job.sourceSampleRate = decoder->sample_rate;
        job.sourceSampleFormat = decoder->sample_fmt;
        // Some streams give only a number of channels. The default layout for that number takes
        // its place, as the filters and the resampler need to know which channel is which.
        if (decoder->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&job.sourceLayout, decoder->ch_layout.nb_channels);
        else
            av_channel_layout_copy(&job.sourceLayout, &decoder->ch_layout);

        std::string error;
        job.audioEncoder = CreateAudioEncoder(m_audioEncoderName, m_format->audio_codec, error);
        if (!job.audioEncoder)
            return Fail(error);
        AudioEncoder& encoder = *job.audioEncoder;

        // Sample rate: as asked when the encoder takes it; when not asked, the input's or
        // the encoder's nearest.
        const std::vector<int> rates = encoder.SampleRates();
        // An unsuitable rate is an error only if the user asked for it. Otherwise the nearest one
        // is used: 96000 with 44100 and 48000 on offer becomes 48000. Of two equally near rates
        // the first in the list stays.
        int rate = m_options.sampleRate > 0 ? m_options.sampleRate : decoder->sample_rate;
        if (!rates.empty() && std::find(rates.begin(), rates.end(), rate) == rates.end()) {
            if (m_options.sampleRate > 0)
                return Fail("The audio codec \"" + encoder.Name() + "\" cannot use " +
                            std::to_string(rate) + " Hz.");
            int nearest = rates[0];
            for (int candidate : rates) {
                if (std::abs(int64_t(candidate) - rate) < std::abs(int64_t(nearest) - rate))
                    nearest = candidate;
            }
            rate = nearest;
        }

        // Channels: the same rule, with a down-mix to the most the encoder takes.
        const std::vector<AVChannelLayout> layouts = encoder.Layouts();
        const int wanted =
            m_options.channels > 0 ? m_options.channels : decoder->ch_layout.nb_channels;
        AVChannelLayout layout = {};
        // An encoder that lists no layouts gets the usual one for the wanted number of channels.
        if (layouts.empty()) {
            av_channel_layout_default(&layout, wanted);
        } else {
            // The first layout with exactly the wanted number of channels wins, and a number the
            // user asked for must be matched exactly.
            const AVChannelLayout* chosen = nullptr;
            for (const AVChannelLayout& candidate : layouts) {
                if (candidate.nb_channels == wanted) {
                    chosen = &candidate;
                    break;
                }
            }
            if (!chosen && m_options.channels > 0)
                return Fail("The audio codec \"" + encoder.Name() + "\" cannot use " +
                            std::to_string(wanted) + " channels.");
            for (const AVChannelLayout& candidate : layouts) {
                if (chosen)
                    break;
                if (candidate.nb_channels <= wanted &&
                    (!chosen || candidate.nb_channels > chosen->nb_channels))
                    chosen = &candidate;
            }
            if (!chosen)
                chosen = &layouts[0];
            av_channel_layout_copy(&layout, chosen);
        }
        // The text is made while the layout still holds its data, which the next line releases.
        const std::string layoutText = LayoutText(layout);
        av_channel_layout_uninit(&layout);

        std::string formats;
        for (AVSampleFormat format : encoder.SampleFormats())
            formats += (formats.empty() ? "" : "|") + std::string(av_get_sample_fmt_name(format));

        // Must agree with the three source fields set above; Feed resamples frames that differ
        // from them.
        const std::string source = "time_base=" + RationalText(job.inputStream->time_base) +
                                   ":sample_rate=" + std::to_string(decoder->sample_rate) +
                                   ":sample_fmt=" + av_get_sample_fmt_name(decoder->sample_fmt) +
                                   ":channel_layout=" + LayoutText(job.sourceLayout);
        // first_pts=0 pads a late start (an offset replacement track) with silence.
        std::string chain = TrimFilter(false) + "aresample=first_pts=0,aformat=";
        if (!formats.empty())
            chain += "sample_fmts=" + formats + ":";
        chain += "sample_rates=" + std::to_string(rate) + ":channel_layouts=" + layoutText;
        if (!BuildGraph(job, source, chain))
            return false;

        AudioEncoderSettings settings;
        // The settings come from the sink, since the encoder has to be opened for what the filters
        // agreed on.
        settings.sampleRate = av_buffersink_get_sample_rate(job.sink);
        settings.sampleFormat = AVSampleFormat(av_buffersink_get_format(job.sink));
        av_buffersink_get_ch_layout(job.sink, &settings.layout);
        settings.bitRate = m_options.audioBitRate;
        settings.globalHeader = (m_format->flags & AVFMT_GLOBALHEADER) != 0;
        const bool opened = encoder.Open(settings, error);
        // The sink gave settings.layout its own copy, which is released here whether or not the
        // encoder opened.
        av_channel_layout_uninit(&settings.layout);
        if (!opened)
            return Fail(error);
        // Most audio codecs need a fixed number of samples per frame. The sink then regroups the
        // sound into frames of that size, with the last one possibly shorter. The size is read
        // after the encoder is opened and set before the first frame is pulled.
        if (encoder.FrameSize() > 0)
            av_buffersink_set_frame_size(job.sink, unsigned(encoder.FrameSize()));
        return AddOutputStream(job);
    }

    bool AddOutputStream(StreamJob& job)
    {
        AVStream* stream = avformat_new_stream(m_output.get(), nullptr);
        if (!stream)
            return Fail("Not enough memory for the output stream.");
        int result = 0;
        if (job.videoEncoder) {
            result = avcodec_parameters_from_context(stream->codecpar, job.videoEncoder.get());
            stream->avg_frame_rate = job.videoEncoder->framerate;
        } else {
            result = job.audioEncoder->FillParameters(stream->codecpar);
        }
        if (result < 0)
            return Fail("Not enough memory for the output stream.");
        // A proposal: the muxer may replace it when the header is written, so WritePacket reads
        // the stream's time base anew for each packet.
        stream->time_base = job.EncoderTimeBase();
        job.outputStream = stream;
        return true;
    }

    bool WriteHeader()
    {
        AVFormatContext* context = m_output.get();
        const std::string file = "\"" + FileNameOf(m_options.outputPath) + "\"";
        // Formats with AVFMT_NOFILE, such as image2, open their files themselves from
        // context->url.
        if (!(m_format->flags & AVFMT_NOFILE)) {
            AVDictionary* options = nullptr;
            av_dict_set(&options, "protocol_whitelist", "file", 0);
            const int result =
                avio_open2(&context->pb, context->url, AVIO_FLAG_WRITE, nullptr, &options);
            // FFmpeg leaves the options it did not use in the dictionary, so it has to be freed on
            // success and on failure alike.
            av_dict_free(&options);
            if (result < 0)
                return Fail("Cannot write " + file + ": " + ErrorText(result) + ".");
        }
        const int result = avformat_write_header(context, nullptr);
        if (result < 0)
            return Fail("Cannot write " + file + " as \"" + m_format->name +
                        "\": the format does not accept these streams or settings (" +
                        ErrorText(result) + ").");
        // The starting point of the size estimate in WritePacket; 0 where the muxer writes without
        // a pb.
        m_headerBytes = context->pb ? avio_tell(context->pb) : 0;
        return true;
    }

    // --- the packet loop -------------------------------------------------------------
    bool Pump()
    {
        PacketPtr packet(av_packet_alloc());
        m_frame.reset(av_frame_alloc());
        m_filtered.reset(av_frame_alloc());
        m_packet.reset(av_packet_alloc());
        if (!packet || !m_frame || !m_filtered || !m_packet)
            return Fail("Not enough memory to convert.");
        SeekInputs();

        while (!m_stopped) {
            if (IsCancelled())
                return false;
            InputState* input = nullptr;
            size_t index = 0;
            // Takes the input that lags furthest behind in output time, so that the streams
            // advance together and the muxer need not hold many packets to interleave them. With
            // one input at 4.0 s and another at 3.5 s the second is read. On a tie the earlier
            // input goes first.
            for (size_t i = 0; i < m_inputs.size(); ++i) {
                if (!m_inputs[i].finished && HasOpenJobs(i) &&
                    (!input || m_inputs[i].lastTimeUs < input->lastTimeUs)) {
                    input = &m_inputs[i];
                    index = i;
                }
            }
            if (!input)
                break;
            const int result = av_read_frame(input->media->Context(), packet.get());
            if (result == AVERROR(EAGAIN))
                continue;
            if (result < 0) {
                // The end, or a damaged rest of the file: convert what could be read.
                input->finished = true;
                for (auto& job : m_jobs) {
                    if (job->inputIndex == index && !Decode(*job, nullptr))
                        return false;
                }
                continue;
            }
            StreamJob* job = JobFor(index, packet->stream_index);
            // Packets of streams that were not selected, or whose job needs no more, are read and
            // dropped.
            if (job && !job->filterDone) {
                // The decoding time comes first because it rises in reading order, while
                // presentation times jump about where frames are reordered. Without either, the
                // input's last known time stays.
                const int64_t time = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
                if (time != AV_NOPTS_VALUE)
                    input->lastTimeUs =
                        av_rescale_q(time, job->inputStream->time_base, AV_TIME_BASE_Q) +
                        input->offsetUs;
                if (!Decode(*job, packet.get())) {
                    av_packet_unref(packet.get());
                    return false;
                }
            }
            av_packet_unref(packet.get());
        }
        return true;
    }

    // Moves each input close to the start so that a late start does not decode everything before
    // it.
    void SeekInputs()
    {
        for (size_t i = 0; i < m_inputs.size(); ++i) {
            const InputSpec& requested = m_options.inputs[i];
            // How far into this file the start lies. An input that is delayed by at least that
            // much is read from its beginning.
            const int64_t into = m_options.startUs - requested.offsetUs;
            if (into <= 0)
                continue;
            AVFormatContext* context = m_inputs[i].media->Context();
            const int64_t start = context->start_time != AV_NOPTS_VALUE ? context->start_time : 0;
            // This is the file time that offsetUs maps to output time 0: a file starting at 1.4 s
            // with a start of 10 s is sought at 11.4 s.
            const int64_t target = start + into;
            // To the key frame at or before the start; the frames up to it are decoded and
            // dropped by the trim filters. Without a seek the same happens from the start.
            if (avformat_seek_file(context, -1, INT64_MIN, target, target, 0) < 0)
                av_seek_frame(context, -1, target, AVSEEK_FLAG_BACKWARD);
        }
    }

    // An input none of whose jobs wants more is not read any further, even if the file goes on.
    bool HasOpenJobs(size_t input) const
    {
        for (const auto& job : m_jobs) {
            if (job->inputIndex == input && !job->filterDone)
                return true;
        }
        return false;
    }

    StreamJob* JobFor(size_t input, int streamIndex)
    {
        for (auto& job : m_jobs) {
            if (job->inputIndex == input && job->inputStream->index == streamIndex)
                return job.get();
        }
        return nullptr;
    }

    // Sends one packet, or null to flush, and passes on each frame that comes out. It goes on
    // until the decoder asks for more, so the next packet finds room. Calls after the flush or
    // after the filters are done do nothing, which lets Finish call it for all jobs alike.
    bool Decode(StreamJob& job, const AVPacket* packet)
    {
        if (job.decoderFlushed || job.filterDone)
            return true;
        // A damaged packet is skipped, as players do: its send result does not matter.
        avcodec_send_packet(job.decoder.get(), packet);
        int result = 0;
        for (;;) {
            result = avcodec_receive_frame(job.decoder.get(), m_frame.get());
            if (result == AVERROR(EAGAIN))
                return true;
            if (result < 0)
                break; // end of stream, or a decoder that gave up
            const bool fed = Feed(job, m_frame.get());
            // The frame is shared by all jobs and has to be empty before the next receive, also
            // when Feed sent a converted copy and left this one full.
            av_frame_unref(m_frame.get());
            if (!fed)
                return false;
            // The trim's end or the frame limit was reached, so frames still in the decoder are
            // not fetched.
            if (job.filterDone)
                return true;
        }
        // With a real packet a decoding error just ends this call and the next packet is tried.
        // With null it means the end, which is passed on to the filters.
        if (!packet) {
            job.decoderFlushed = true;
            if (!job.filterDone) {
                // A null frame marks the end of the source, upon which the filters release what
                // they hold back and the sink reports its end to Drain.
                if (av_buffersrc_add_frame(job.source, nullptr) < 0)
                    return Fail("Cannot finish the conversion.");
                return Drain(job);
            }
        }
        return true;
    }

    // Gives the frame its output time, converts it if it no longer matches the graph's source, and
    // pushes it in. The graph is drained at once so that frames do not pile up in it.
    bool Feed(StreamJob& job, AVFrame* frame)
    {
        int64_t timestamp = frame->best_effort_timestamp;
        // A frame without a time follows the one before it. The very first gets minus the offset,
        // which becomes 0 when the offset is added below.
        if (timestamp == AV_NOPTS_VALUE)
            timestamp =
                job.nextTimestamp != AV_NOPTS_VALUE ? job.nextTimestamp : -job.timestampOffset;
        if (job.type == AVMEDIA_TYPE_VIDEO) {
            // At least one tick, so that times keep rising when the duration is unknown.
            job.nextTimestamp = timestamp + std::max<int64_t>(frame->pkt_duration, 1);
        } else if (frame->sample_rate > 0) {
            // 1024 samples at 48000 Hz in a base of 1/90000 are 1920 ticks.
            job.nextTimestamp =
                timestamp + av_rescale_q(frame->nb_samples, AVRational{1, frame->sample_rate},
                                         job.inputStream->time_base);
        }
        frame->pts = timestamp + job.timestampOffset;
        AVFrame* input = frame;
        FramePtr converted;
        if (job.type == AVMEDIA_TYPE_VIDEO &&
            (frame->width != job.sourceWidth || frame->height != job.sourceHeight ||
             frame->format != job.sourcePixelFormat)) {
            converted = ConvertPicture(job, frame);
            // True, because the conversion goes on without this picture; false would end the whole
            // run.
            if (!converted)
                return true; // a picture that cannot be converted is dropped
            input = converted.get();
        } else if (job.type == AVMEDIA_TYPE_AUDIO &&
                   (frame->sample_rate != job.sourceSampleRate ||
                    frame->format != job.sourceSampleFormat ||
                    av_channel_layout_compare(&frame->ch_layout, &job.sourceLayout) != 0)) {
            converted = ConvertSound(job, frame);
            if (!converted)
                return true;
            input = converted.get();
        }
        // With flags of 0 the source takes over the frame's data and leaves the frame blank.
        if (av_buffersrc_add_frame_flags(job.source, input, 0) < 0)
            return Fail("Cannot convert a frame of \"" +
                        FileNameOf(m_options.inputs[job.inputIndex].path) + "\".");
        return Drain(job);
    }

    // A picture whose size or format changed in mid-stream is scaled back to what the
    // filters were set up for, so no filter sees a frame it was not configured for.
    FramePtr ConvertPicture(StreamJob& job, const AVFrame* frame)
    {
        if (frame->width <= 0 || frame->height <= 0 || frame->format < 0)
            return nullptr;
        // The cached call returns the same scaler while the input stays the same, and otherwise
        // frees it and makes a new one. The old pointer is therefore released to it and the result
        // stored again.
        job.scaler.reset(sws_getCachedContext(job.scaler.release(), frame->width, frame->height,
                                              AVPixelFormat(frame->format), job.sourceWidth,
                                              job.sourceHeight, job.sourcePixelFormat, SWS_BICUBIC,
                                              nullptr, nullptr, nullptr));
        FramePtr converted(av_frame_alloc());
        if (!job.scaler || !converted)
            return nullptr;
        converted->width = job.sourceWidth;
        converted->height = job.sourceHeight;
        converted->format = job.sourcePixelFormat;
        if (av_frame_get_buffer(converted.get(), 0) < 0)
            return nullptr;
        // Carries the properties across, above all the pts that Feed has just set.
        av_frame_copy_props(converted.get(), frame);
        sws_scale(job.scaler.get(), frame->data, frame->linesize, 0, frame->height, converted->data,
                  converted->linesize);
        return converted;
    }

    // The sound's counterpart of ConvertPicture: brings a frame whose rate, sample format or
    // channels changed back to what the filters were set up for. Null means there is nothing to
    // pass on for this frame.
    FramePtr ConvertSound(StreamJob& job, const AVFrame* frame)
    {
        if (frame->sample_rate <= 0 || frame->ch_layout.nb_channels <= 0 || frame->format < 0)
            return nullptr;
        // Kept from frame to frame, because a resampler holds back samples that belong to the next
        // output; it is rebuilt only when the incoming format changes.
        if (!job.resampler || job.resamplerInputRate != frame->sample_rate ||
            job.resamplerInputFormat != frame->format ||
            av_channel_layout_compare(&job.resamplerInputLayout, &frame->ch_layout) != 0) {
            SwrContext* resampler = nullptr;
            if (swr_alloc_set_opts2(
                    &resampler, &job.sourceLayout, job.sourceSampleFormat, job.sourceSampleRate,
                    const_cast<AVChannelLayout*>(&frame->ch_layout), AVSampleFormat(frame->format),
                    frame->sample_rate, 0, nullptr) < 0 ||
                swr_init(resampler) < 0) {
                // swr_free copes with a null pointer, so this serves a failed allocation and a
                // failed init alike.
                swr_free(&resampler);
                job.resampler.reset();
                return nullptr;
            }
            job.resampler.reset(resampler);
            job.resamplerInputRate = frame->sample_rate;
            job.resamplerInputFormat = frame->format;
            av_channel_layout_uninit(&job.resamplerInputLayout);
            av_channel_layout_copy(&job.resamplerInputLayout, &frame->ch_layout);
        }
        FramePtr converted(av_frame_alloc());
        if (!converted)
            return nullptr;
        av_channel_layout_copy(&converted->ch_layout, &job.sourceLayout);
        converted->format = job.sourceSampleFormat;
        converted->sample_rate = job.sourceSampleRate;
        // An upper bound that counts samples still held in the resampler. The buffer is made that
        // large, and the real number replaces it after the conversion.
        converted->nb_samples = swr_get_out_samples(job.resampler.get(), frame->nb_samples);
        if (converted->nb_samples <= 0 || av_frame_get_buffer(converted.get(), 0) < 0)
            return nullptr;
        const int samples =
            swr_convert(job.resampler.get(), converted->data, converted->nb_samples,
                        const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
        // 0 is possible when the resampler has kept all of the input for later.
        if (samples <= 0)
            return nullptr;
        converted->nb_samples = samples;
        converted->pts = frame->pts;
        return converted;
    }

    // Pulls finished frames out of the graph and encodes them until the graph needs more input or
    // the stream is over. It sets filterDone in two cases, the sink's end and the frame limit, and
    // flushes the encoder in both.
    bool Drain(StreamJob& job)
    {
        while (!job.filterDone) {
            const int result = av_buffersink_get_frame(job.sink, m_filtered.get());
            if (result == AVERROR(EAGAIN))
                return true;
            // Comes after the source was closed, or earlier when the trim filter has passed its
            // end.
            if (result == AVERROR_EOF) {
                job.filterDone = true;
                return Encode(job, nullptr);
            }
            if (result < 0)
                return Fail("Cannot convert \"" + FileNameOf(m_options.inputs[0].path) +
                            "\": " + ErrorText(result) + ".");
            AVFrame* frame = m_filtered.get();
            // The sink counts in the filters' time base and the encoder in its own, so the time is
            // converted in between.
            if (frame->pts != AV_NOPTS_VALUE)
                frame->pts = av_rescale_q(frame->pts, av_buffersink_get_time_base(job.sink),
                                          job.EncoderTimeBase());
            // The decoder's picture type would otherwise ask the encoder to make the same kind of
            // picture; none leaves the choice to it.
            if (job.type == AVMEDIA_TYPE_VIDEO)
                frame->pict_type = AV_PICTURE_TYPE_NONE;
            const bool encoded = Encode(job, frame);
            av_frame_unref(frame);
            if (!encoded)
                return false;
            // Without a limit the first test fails and nothing is counted. For a frame grab the
            // first picture already reaches the limit of 1.
            if (job.maxFrames > 0 && ++job.framesEncoded >= job.maxFrames) {
                job.filterDone = true;
                return Encode(job, nullptr);
            }
        }
        return true;
    }

    // Sends a frame, or null to flush, and writes each packet that is ready. Once the encoder has
    // finished or the run was stopped it does nothing and reports success.
    bool Encode(StreamJob& job, const AVFrame* frame)
    {
        if (job.encoderDone || m_stopped)
            return true;
        const char* kind = job.type == AVMEDIA_TYPE_VIDEO ? "video" : "audio";
        int result = job.videoEncoder ? avcodec_send_frame(job.videoEncoder.get(), frame)
                                      : job.audioEncoder->Send(frame);
        // AVERROR_EOF means the encoder was already told to flush; the packets still in it are
        // collected below.
        if (result < 0 && result != AVERROR_EOF)
            return Fail(std::string("The ") + kind + " encoder failed: " + ErrorText(result) + ".");
        for (;;) {
            // Flushing a deep encoder can take a while; stay responsive to a cancel.
            if (!frame && IsCancelled())
                return false;
            result = job.videoEncoder
                         ? avcodec_receive_packet(job.videoEncoder.get(), m_packet.get())
                         : job.audioEncoder->Receive(m_packet.get());
            if (result == AVERROR(EAGAIN))
                return true;
            if (result == AVERROR_EOF) {
                job.encoderDone = true;
                return true;
            }
            if (result < 0)
                return Fail(std::string("The ") + kind + " encoder failed: " + ErrorText(result) +
                            ".");
            if (!WritePacket(job, m_packet.get()))
                return false;
            // The budget ran out with this packet, so the rest of the encoder's output is not
            // wanted.
            if (m_stopped)
                return true;
        }
    }

    // Passes one packet to the muxer unless it would break the size budget. It works only after
    // WriteHeader, which settles the stream's time base and m_headerBytes.
    bool WritePacket(StreamJob& job, AVPacket* packet)
    {
        av_packet_rescale_ts(packet, job.EncoderTimeBase(), job.outputStream->time_base);
        packet->stream_index = job.outputStream->index;
        if (m_budget > 0) {
            // Leave room for container overhead and for the index the trailer writes.
            const int64_t payload = m_submittedBytes + packet->size;
            // Counts the header, the payload with 1/32 added, 64 bytes per packet and 8192 more.
            // With a header of 40 bytes, the 100th packet bringing the payload to 320000 gives 40
            // + 320000 + 10000 + 6400 + 8192 = 344632.
            const int64_t estimate =
                m_headerBytes + payload + payload / 32 + (m_packetCount + 1) * 64 + 8192;
            if (estimate > m_budget) {
                av_packet_unref(packet);
                // Stopping is not a failure: the packets written so far become a shorter file,
                // which Finish completes.
                m_stopped = true;
                m_sizeLimited = true;
                return true;
            }
        }
        m_submittedBytes += packet->size;
        ++m_packetCount;
        ++job.packetsWritten;
        // Worked out before the write, because the muxer takes the packet over and leaves it
        // blank.
        const int64_t end =
            packet->pts != AV_NOPTS_VALUE ? packet->pts + packet->duration : AV_NOPTS_VALUE;
        const int result = av_interleaved_write_frame(m_output.get(), packet);
        if (result < 0)
            return Fail("Cannot write \"" + FileNameOf(m_options.outputPath) +
                        "\": " + ErrorText(result) + ".");
        if (end != AV_NOPTS_VALUE)
            ReportPosition(av_rescale_q(end, job.outputStream->time_base, kMilliseconds));
        return true;
    }

    // Flushes what is still open, checks that each job gave something, then writes the trailer and
    // closes the file. After the size limit the flush is left out, as further packets would go
    // over the budget.
    bool Finish()
    {
        if (!m_sizeLimited) {
            // Streams still open at the end of their input (a shorter replacement track, an
            // input that ended early) are flushed here.
            for (auto& job : m_jobs) {
                if (!Decode(*job, nullptr) || !Encode(*job, nullptr))
                    return false;
            }
        }
        // The last chance to cancel before the trailer is written.
        if (IsCancelled())
            return false;
        for (const auto& job : m_jobs) {
            if (job->packetsWritten == 0 && !m_sizeLimited)
                return Fail("\"" + FileNameOf(m_options.inputs[job->inputIndex].path) +
                            "\" gave no " + (job->type == AVMEDIA_TYPE_VIDEO ? "video" : "audio") +
                            " to convert: the file may be damaged, or the start lies past its "
                            "end.");
        }
        AVFormatContext* context = m_output.get();
        const std::string file = "\"" + FileNameOf(m_options.outputPath) + "\"";
        int result = av_write_trailer(context);
        // Writes are buffered, so an earlier failure such as a full disk may show only in the
        // context's error field.
        if (result >= 0 && context->pb && context->pb->error < 0)
            result = context->pb->error;
        if (result < 0)
            return Fail("Cannot write " + file + ": " + ErrorText(result) + ".");
        if (context->pb && !(m_format->flags & AVFMT_NOFILE)) {
            // Closing writes out the rest of the buffer and can fail as well. It also nulls pb,
            // which keeps the deleter from closing again, and leaves the file complete for the
            // size check in Execute.
            result = avio_closep(&context->pb);
            if (result < 0)
                return Fail("Cannot write " + file + ": " + ErrorText(result) + ".");
        }
        return true;
    }

    const CONVERTREQUEST& m_request;
    EncodeOptions m_options;
    std::string m_error;
    bool m_cancelled = false;

    std::vector<InputState> m_inputs;
    const AVOutputFormat* m_format = nullptr;
    bool m_isImage = false;
    bool m_wantVideo = false;
    bool m_wantAudio = false;
    const AVCodec* m_videoCodec = nullptr;
    std::string m_audioEncoderName;
    AVCodecID m_audioCodecId = AV_CODEC_ID_NONE;
    std::vector<std::unique_ptr<StreamJob>> m_jobs;
    // Declared before m_output because members are destroyed in reverse: the output context closes
    // the file before the target is destroyed.
    OutputTarget m_target;
    OutputContextPtr m_output;

    // One set of frames and one packet serves all jobs. This works because each is emptied before
    // the next job or the next round uses it.
    FramePtr m_frame;
    FramePtr m_filtered;
    PacketPtr m_packet;

    // The byte limit of the current attempt, 0 for none. A second attempt gets less than
    // m_options.maxSize.
    int64_t m_budget = 0;
    int64_t m_headerBytes = 0;
    // Payload handed to the muxer so far; with the packet count it feeds the size estimate.
    int64_t m_submittedBytes = 0;
    int64_t m_packetCount = 0;
    // Ends Pump and makes Encode pass over further frames without an error.
    bool m_stopped = false;
    // Tells Finish to skip the flush and to accept a stream that got no packets.
    bool m_sizeLimited = false;
    // 0 when the length is not known.
    int64_t m_totalMs = 0;
    // -1 until the first report, so that a position of 0 gets through.
    int64_t m_lastReportedMs = -1;
};

} // namespace

// A null request is refused before there is anyone to notify, so no begin or end notice is sent.
// The conversion lives on the stack, and its files and codecs are released before the result
// reaches the caller.
int RunConversion(const CONVERTREQUEST* request)
{
    if (!request)
        return VXE_E_INVALID;
    Conversion conversion(*request);
    return conversion.Run();
}

} // namespace vexo
