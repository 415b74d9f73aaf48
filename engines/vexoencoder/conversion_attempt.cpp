/*
 * Turns the opened input files into one output file: it picks at most one video and one audio
 * stream plus subtitle tracks, then either converts each or copies its packets. OpenInputs comes
 * first, because it fills the input list and the planned length that the rest relies on; Run then
 * selects, seeks, measures, opens the muxer and drives the read loop, and Commit puts the finished
 * file in place. Packets pass from ReadPacket to a pipeline, a copy or a subtitle track, and all
 * of these write into the shared muxer. The loop is steered by each input's last output time and
 * by the muxer's stop flag, which marks a spent size budget.
 */
#include "conversion_attempt.h"

#include "engine_result.h"
#include "input_seek.h"
#include "interlace_check.h"
#include "output_plan.h"
#include "palette_pass.h"
#include "picture_colour.h"
#include "progress_reporter.h"
#include "video_orientation.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace vexo {
namespace {

// The most packets read to find the first pictures to measure.
constexpr int kMeasurePacketLimit = 1000;

// Rounds to the nearest tenth by adding half of one first: 1,250,000 gives 13 tenths and "1.3",
// while 1,249,999 gives "1.2". The callers pass values of zero or more; a negative one would put a
// sign on both parts.
std::string SecondsText(int64_t microseconds)
{
    const int64_t tenths = (microseconds + 50000) / 100000;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

} // namespace

// The options, the progress reporter and the deinterlace map are held by reference, so they must
// outlive the attempt.
ConversionAttempt::ConversionAttempt(const EncodeOptions& options, ProgressReporter& progress,
                                     DeinterlaceDecisions& deinterlace)
    : m_options(options), m_progress(progress), m_deinterlace(deinterlace), m_muxer(progress)
{}

// Fills m_inputs in the order of the requested inputs, so one index serves both lists everywhere
// below. At least one input is required, since the first is used without a check and alone decides
// the planned length.
int ConversionAttempt::OpenInputs(std::string& error)
{
    for (const InputSpec& requested : m_options.inputs) {
        Input input;
        // Taken before the file is opened, so that CheckInputEnd also notices a file that was
        // replaced in between.
        input.atOpen = vexocommon::GetFileStatus(requested.path);
        input.media = std::make_unique<MediaInput>();
        const int result = input.media->Open(requested.path, error);
        if (result < 0)
            return result;
        const AVFormatContext* context = input.media->Context();
        const int64_t start = context->start_time != AV_NOPTS_VALUE ? context->start_time : 0;
        // For a clip start of 10 s, no input offset and a file whose timestamps begin at 1.4 s,
        // this is -11.4 s: a packet stamped 11.4 s lands at output time 0.
        input.offsetUs = requested.offsetUs - m_options.startUs - start;
        m_inputs.push_back(std::move(input));
    }
    const AVFormatContext* first = m_inputs[0].media->Context();
    // A clip that starts at or after the end has nothing in it: converting the whole file
    // instead would be a wrong result reported as a success.
    if (m_options.startUs > 0 && first->duration > 0 && m_options.startUs >= first->duration)
        return Fail(error, AVERROR(EINVAL),
                    "The clip starts at " + SecondsText(m_options.startUs) + " s, after the end of \"" +
                        FileNameOf(m_options.inputs[0].path) + "\" (" +
                        SecondsText(first->duration) + " s).");
    // Zero stands for an unknown length from here on, as when the container states no duration.
    int64_t available = first->duration > 0 ? first->duration - m_options.startUs : 0;
    if (available < 0)
        available = 0;
    // The requested duration counts only when it is shorter than what is left or when that is
    // unknown. A 60 s file started at 50 s with 30 s asked leaves 10 s, so the total is 10 s. With
    // neither known the total stays 0, and later checks treat that as no planned end.
    const int64_t totalUs =
        m_options.durationUs > 0 && (available == 0 || m_options.durationUs < available)
            ? m_options.durationUs
            : available;
    m_totalMs = totalUs / 1000;
    return 0;
}

// The order of the steps matters, as each uses what the one before left behind. Nothing is opened
// for writing until the streams are chosen and the palette is made, so an unsuitable input fails
// before the target is prepared.
int ConversionAttempt::Run(const OutputPlan& plan, const VideoRateControl& rate, int64_t budget,
                           std::string& error)
{
    int result = SelectStreams(plan, error);
    if (result < 0)
        return result;
    // After the selection, because the seek is given the chosen streams, and before PrepareVideo,
    // because measuring reads packets from the position reached here.
    SeekInputs();
    result = PrepareVideo(plan, error);
    if (result < 0)
        return result;
    // After PrepareVideo, since the palette pass must deinterlace exactly as the main pipeline
    // will.
    result = MakePalette(plan, error);
    if (result < 0)
        return result;
    // With a later attempt's permission set, a target name taken in the meantime does not have to
    // end the conversion here.
    if (!m_target.Prepare(m_options.outputPath, m_options.overwrite, error, m_targetTakenAllowed))
        return AVERROR(EIO);
    result = m_muxer.Open(plan, m_target.TemporaryPath(), budget, error);
    // The input's tags go over unless the request writes its own.
    if (result >= 0 && plan.Tags().empty())
        result = m_muxer.KeepTags(m_inputs[0].media->Context()->metadata, error);
    if (result >= 0)
        result = m_muxer.KeepSourceDetails(*m_inputs[0].media->Context(), m_inputs[0].offsetUs,
                                           m_options.startUs, m_totalMs * 1000, error);
    size_t copy = 0;
    // Merges copies and pipelines back into the order they were chosen in. With video converted
    // and audio copied, the copy's place is 1: round 0 opens the pipeline, round 1 the copy. With
    // video copied and audio converted, the place is 0, so the copy opens first. The extra round
    // at i == m_pipelines.size() is for copies chosen after the last pipeline.
    for (size_t i = 0; result >= 0 && i <= m_pipelines.size(); ++i) {
        for (; result >= 0 && copy < m_copies.size() && m_copyPlaces[copy] == i; ++copy) {
            const unsigned stream = m_muxer.StreamCount();
            result = m_copies[copy]->Open(plan.Format(), error);
            if (result >= 0)
                result = m_muxer.KeepStreamDetails(stream, m_copies[copy]->InputStream(), error);
        }
        if (result < 0 || i == m_pipelines.size())
            break;
        const unsigned stream = m_muxer.StreamCount();
        result = m_pipelines[i]->Open(plan, rate, error);
        // The index taken before Open belongs to this pipeline only if Open really added a stream;
        // otherwise there is nothing to attach the details to.
        if (result >= 0 && m_muxer.StreamCount() > stream)
            result = m_muxer.KeepStreamDetails(stream, m_pipelines[i]->InputStream(), error);
    }
    if (result >= 0)
        result = OpenSubtitleTracks(plan, error);
    // The container's header describes its streams, so every pipeline, copy and subtitle track has
    // to be open by now.
    if (result >= 0)
        result = m_muxer.WriteHeader(error);
    if (result < 0)
        return result;
    m_progress.SetTotal(m_totalMs);
    // The measured pictures are the earliest of the video and their packets are not read again, so
    // they must go in before Pump decodes anything newer.
    result = FeedHeldPictures(error);
    if (result >= 0)
        result = Pump(error);
    if (result >= 0)
        result = Finish(error);
    // The encoding threads end with the run, whatever ended it (an attempt cut at the
    // size limit is kept while the next one runs).
    for (auto& pipeline : m_pipelines)
        pipeline->Stop();
    // Whatever failed after a cancel is a consequence of it.
    if (result < 0 && m_progress.WasCancelled())
        return kErrorCancelled;
    return result;
}

// Any failure is returned as the same I/O error code; the particulars are left to the error text.
int ConversionAttempt::Commit(std::string& error)
{
    return m_target.Commit(error) ? 0 : AVERROR(EIO);
}

// Chooses the streams and creates their pipelines, copies and subtitle tracks without opening any
// of them. Video is added before audio, which fixes the output's stream order and lets the
// subtitle code below find the video pipeline at the back of the list.
int ConversionAttempt::SelectStreams(const OutputPlan& plan, std::string& error)
{
    AVStream* video = nullptr;
    AVStream* audio = nullptr;
    size_t videoInput = 0, audioInput = 0;
    if (!m_options.maps.empty()) {
        for (const StreamMap& map : m_options.maps) {
            // The cast turns a negative number into a huge one, so this one comparison covers both
            // ends of the range. Each map is checked, even one that comes after both streams were
            // found.
            if (size_t(map.file) >= m_inputs.size())
                return Fail(error, AVERROR_STREAM_NOT_FOUND,
                            "The stream selection " + std::to_string(map.file) + ":" +
                                std::to_string(map.stream) + " names an input that is not given.");
            const AVFormatContext* context = m_inputs[map.file].media->Context();
            if (unsigned(map.stream) >= context->nb_streams)
                return Fail(error, AVERROR_STREAM_NOT_FOUND,
                            "\"" + FileNameOf(m_options.inputs[map.file].path) +
                                "\" has no stream #" + std::to_string(map.stream) + ".");
            AVStream* stream = context->streams[map.stream];
            // The first mapped stream of each kind wins and later ones are passed over. There is
            // no fallback: if the maps name only audio, the output has no video even when the file
            // does.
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
            // The index counts down, so with two inputs the second is asked before the first. The
            // loop tests and then decrements, which lets the unsigned index reach 0 without
            // wrapping.
            audio = BestStream(i, AVMEDIA_TYPE_AUDIO);
            audioInput = i;
        }
    }
    // Kinds the output format does not want are dropped before the check for an empty selection,
    // so a file with only video fails with a clear message when an audio format is asked for.
    if (!plan.WantsVideo())
        video = nullptr;
    if (!plan.WantsAudio())
        audio = nullptr;
    if (!video && !audio)
        return Fail(error, AVERROR_STREAM_NOT_FOUND,
                    "\"" + FileNameOf(m_options.inputs[0].path) +
                        "\" has no stream that can be converted to this format.");
    if (video) {
        const int added = AddStream(plan, videoInput, video, error);
        if (added < 0)
            return added;
    }
    // Drawn-in subtitles are converted, never copied.
    if (video && m_options.burnSubtitles >= 0) {
        bool pictures = false;
        // Fails early if the track does not exist. The calls below take the last pipeline as the
        // video's, which holds because audio is not added yet and requires that the plan has
        // chosen to convert the video, not copy it.
        const int result = CheckBurnTrack(pictures, error);
        if (result < 0)
            return result;
        if (pictures)
            m_pipelines.back()->DrawPictureSubtitles(m_options.inputs[0].path,
                                                     m_options.burnSubtitles);
        else
            m_pipelines.back()->BurnSubtitlesFrom(m_options.inputs[0].path);
    }
    if (audio) {
        const int added = AddStream(plan, audioInput, audio, error);
        if (added < 0)
            return added;
    }
    AddSubtitleTracks(plan);
    return 0;
}

// Gathers what the plan needs to know about the stream, lets DecideCopy judge it, and creates
// either a pipeline or a copy. An error from the plan ends the selection.
int ConversionAttempt::AddStream(const OutputPlan& plan, size_t input, AVStream* stream,
                                 std::string& error)
{
    const AVCodecParameters* parameters = stream->codecpar;
    StreamFacts facts;
    facts.type = parameters->codec_type;
    facts.codec = parameters->codec_id;
    facts.profile = parameters->profile;
    facts.level = parameters->level;
    // Many containers state no rate per stream: the file's is an upper bound.
    facts.bitRate = parameters->bit_rate > 0 ? parameters->bit_rate
                                             : m_inputs[input].media->Context()->bit_rate;
    facts.offsetUs = m_options.inputs[input].offsetUs;
    const AVInputFormat* format = m_inputs[input].media->Context()->iformat;
    // Formats flagged as having no timestamps count as untimed, and so does AVI, which stores no
    // time with each frame. The name is searched for "avi" because a demuxer's name can be a list
    // of several names.
    facts.timestamped = !(format->flags & AVFMT_NOTIMESTAMPS) &&
                        std::string_view(format->name).find("avi") == std::string_view::npos;
    facts.fileName = FileNameOf(m_options.inputs[input].path);
    facts.width = parameters->width;
    facts.height = parameters->height;
    facts.pixelFormat = AVPixelFormat(parameters->format);
    // The average rate is zero when the demuxer could not work it out; r_frame_rate is then the
    // fallback.
    facts.frameRate =
        stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    facts.sampleAspect = parameters->sample_aspect_ratio;
    facts.reorderDepth = parameters->video_delay;
    if (MediaInput::IsVideo(stream)) {
        // A field order the stream does not state is kept as it is: copying changes nothing.
        facts.deinterlaced =
            DeinterlacesWithoutPictures(m_options.deinterlace, stream).value_or(false);
        facts.turned = !StreamOrientation(stream).IsUpright();
        facts.hdr = IsHdrTransfer(parameters->color_trc);
    }
    facts.sampleRate = parameters->sample_rate;
    facts.channels = parameters->ch_layout.nb_channels;
    CopyDecision decision;
    const int result = plan.DecideCopy(facts, decision, error);
    if (result < 0)
        return result;
    if (!decision.copy) {
        AddPipeline(plan, input, stream);
        return 0;
    }
    // Packets are shifted in the stream's own units: -11.4 s in a 1/90000 time base becomes
    // -1,026,000.
    const int64_t offset =
        av_rescale_q(m_inputs[input].offsetUs, AV_TIME_BASE_Q, stream->time_base);
    m_copies.push_back(std::make_unique<CopiedStream>(stream, input, offset, m_muxer));
    // Pushed together with the copy, so both lists share an index; Run relies on that when it
    // merges them.
    m_copyPlaces.push_back(m_pipelines.size());
    return 0;
}

// Both numbers are compared because stream indexes start from 0 in each file. The returned object
// stays owned by the attempt.
CopiedStream* ConversionAttempt::CopyFor(size_t input, int streamIndex)
{
    for (auto& copy : m_copies) {
        if (copy->InputIndex() == input && copy->InputStream()->index == streamIndex)
            return copy.get();
    }
    return nullptr;
}

// The requested number counts subtitle streams alone: in a file with video, audio and two subtitle
// tracks, number 1 is stream index 3. The pictures flag is written only on success.
int ConversionAttempt::CheckBurnTrack(bool& pictures, std::string& error) const
{
    const AVFormatContext* context = m_inputs[0].media->Context();
    int number = -1;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream* stream = context->streams[i];
        // The counter moves on only for subtitle streams, because the second half of the test is
        // not evaluated for other types.
        if (stream->codecpar->codec_type != AVMEDIA_TYPE_SUBTITLE ||
            ++number != m_options.burnSubtitles)
            continue;
        pictures = !SubtitleTrack::IsText(stream);
        return 0;
    }
    return Fail(error, AVERROR_STREAM_NOT_FOUND,
                "\"" + FileNameOf(m_options.inputs[0].path) + "\" has no subtitle track " +
                    std::to_string(m_options.burnSubtitles) + ".");
}

// Counts tracks the same way as CheckBurnTrack, so the skipped track is the one that gets drawn
// in. When none is to be drawn the number is negative and matches no track. A track the output
// format has no codec for is left out without an error.
void ConversionAttempt::AddSubtitleTracks(const OutputPlan& plan)
{
    if (m_options.noSubtitles || plan.IsImage())
        return;
    AVFormatContext* context = m_inputs[0].media->Context();
    int subtitleNumber = -1;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        AVStream* stream = context->streams[i];
        if (stream->codecpar->codec_type != AVMEDIA_TYPE_SUBTITLE)
            continue;
        // The track drawn into the picture is not kept beside it.
        if (++subtitleNumber == m_options.burnSubtitles)
            continue;
        if (SubtitleTrack::OutputCodecFor(plan.Format(), stream->codecpar->codec_id) ==
            AV_CODEC_ID_NONE)
            continue;
        const int64_t offset =
            av_rescale_q(m_inputs[0].offsetUs, AV_TIME_BASE_Q, stream->time_base);
        m_subtitles.push_back(
            std::make_unique<SubtitleTrack>(stream, offset, m_options.durationUs, m_muxer));
    }
}

// Runs after the pipelines and copies are open, so subtitle streams follow video and audio in the
// output. The codec lookup repeats the one in AddSubtitleTracks with the same arguments; tracks
// without a codec were not added.
int ConversionAttempt::OpenSubtitleTracks(const OutputPlan& plan, std::string& error)
{
    for (const auto& track : m_subtitles) {
        const AVStream* stream = m_inputs[0].media->Context()->streams[track->InputIndex()];
        const int result = track->Open(
            SubtitleTrack::OutputCodecFor(plan.Format(), stream->codecpar->codec_id), error);
        if (result < 0)
            return result;
    }
    return 0;
}

// Subtitle tracks are taken from the first input alone, so an equal stream index in another input
// must not match.
SubtitleTrack* ConversionAttempt::SubtitleTrackFor(size_t input, int streamIndex)
{
    if (input != 0)
        return nullptr;
    for (auto& track : m_subtitles) {
        if (track->InputIndex() == streamIndex)
            return track.get();
    }
    return nullptr;
}

// Can be asked before Run has selected anything. A map that is out of range is merely skipped
// here; SelectStreams reports it as an error. Maps without a video stream give null, even if the
// file has one.
const AVStream* ConversionAttempt::SourceVideo() const
{
    if (m_inputs.empty())
        return nullptr;
    // the same choice as SelectStreams: the first mapped video stream, else the best one
    if (!m_options.maps.empty()) {
        for (const StreamMap& map : m_options.maps) {
            if (size_t(map.file) >= m_inputs.size())
                continue;
            const AVFormatContext* context = m_inputs[map.file].media->Context();
            if (unsigned(map.stream) < context->nb_streams &&
                MediaInput::IsVideo(context->streams[map.stream]))
                return context->streams[map.stream];
        }
        return nullptr;
    }
    return BestStream(0, AVMEDIA_TYPE_VIDEO);
}

// Takes libav's choice if it passes MediaInput's own test, which can be stricter than the media
// type alone. Otherwise the first stream that passes is used, or null when none does.
AVStream* ConversionAttempt::BestStream(size_t input, AVMediaType type) const
{
    AVFormatContext* context = m_inputs[input].media->Context();
    const auto fits = [type](const AVStream* stream) {
        return type == AVMEDIA_TYPE_VIDEO ? MediaInput::IsVideo(stream)
                                          : MediaInput::IsAudio(stream);
    };
    const int best = av_find_best_stream(context, type, -1, -1, nullptr, 0);
    if (best >= 0 && fits(context->streams[best]))
        return context->streams[best];
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        if (fits(context->streams[i]))
            return context->streams[i];
    }
    return nullptr;
}

void ConversionAttempt::AddPipeline(const OutputPlan& plan, size_t input, AVStream* stream)
{
    const int64_t offset =
        av_rescale_q(m_inputs[input].offsetUs, AV_TIME_BASE_Q, stream->time_base);
    // A frame grab writes exactly one picture.
    const int maxFrames = MediaInput::IsVideo(stream) && plan.IsImage() ? 1 : 0;
    m_pipelines.push_back(std::make_unique<StreamPipeline>(
        stream, input, offset, maxFrames, FileNameOf(m_options.inputs[input].path), m_muxer,
        m_progress));
}

// Works out how far into each file the clip begins. With a clip start of 10 s and an input placed
// at 4 s, reading starts 6 s into that file, plus the time its timestamps begin at. An input
// placed at 12 s gives -2 s and is read from its beginning.
void ConversionAttempt::SeekInputs()
{
    for (size_t i = 0; i < m_inputs.size(); ++i) {
        const InputSpec& requested = m_options.inputs[i];
        const int64_t into = m_options.startUs - requested.offsetUs;
        if (into <= 0)
            continue;
        AVFormatContext* context = m_inputs[i].media->Context();
        const int64_t start = context->start_time != AV_NOPTS_VALUE ? context->start_time : 0;
        // Holds the converted and copied streams of this input; subtitle tracks are not listed for
        // the seek.
        std::vector<int> streams;
        for (const auto& pipeline : m_pipelines) {
            if (pipeline->InputIndex() == i)
                streams.push_back(pipeline->InputStream()->index);
        }
        for (const auto& copy : m_copies) {
            if (copy->InputIndex() == i)
                streams.push_back(copy->InputStream()->index);
        }
        // To a key frame before the start; the frames up to it are decoded and dropped by
        // the trim filters. Without a seek the same happens from the start.
        SeekBefore(context, requested.path, start + into, streams);
    }
}

// Settles HDR metadata and deinterlacing before the pipelines are opened, since the filters depend
// on them. Audio pipelines and image outputs are passed over.
int ConversionAttempt::PrepareVideo(const OutputPlan& plan, std::string& error)
{
    for (auto& pipeline : m_pipelines) {
        if (!pipeline->IsVideo() || plan.IsImage())
            continue;
        const AVStream* stream = pipeline->InputStream();
        const size_t input = pipeline->InputIndex();
        // The peak an HDR picture is tone-mapped from, or the records kept with it.
        if (IsHdrTransfer(stream->codecpar->color_trc))
            pipeline->SetHdrMetadata(ReadHdrMetadata(stream, m_options.inputs[input].path));
        const auto key = std::make_pair(input, stream->index);
        auto decided = m_deinterlace.find(key);
        // A later attempt finds the answer of the first one here, so it neither measures nor holds
        // back pictures, and all attempts treat the video alike.
        if (decided == m_deinterlace.end()) {
            std::optional<bool> deinterlace =
                DeinterlacesWithoutPictures(m_options.deinterlace, stream);
            // No value means that neither the option nor the stream settles the question, and only
            // the pictures can.
            if (!deinterlace) {
                bool interlaced = false;
                const int result = MeasureFirstPictures(plan, *pipeline, interlaced, error);
                if (result < 0)
                    return result;
                deinterlace = interlaced;
            }
            decided = m_deinterlace.emplace(key, *deinterlace).first;
        }
        pipeline->SetDeinterlace(decided->second);
    }
    return 0;
}

// The pictures are decoded by the pipeline's own decoder, before its filters exist, and
// held back with the packets of the file's other streams read meanwhile: the file is read
// and decoded once, whatever the measure finds.
int ConversionAttempt::MeasureFirstPictures(const OutputPlan& plan, StreamPipeline& pipeline,
                                            bool& interlaced, std::string& error)
{
    int result = pipeline.OpenDecoder(plan, error);
    if (result < 0)
        return result;
    const PacketPtr packet(av_packet_alloc());
    if (!packet)
        return Fail(error, kErrorNoMemory, "Not enough memory to convert.");
    Input& input = m_inputs[pipeline.InputIndex()];
    const int streamIndex = pipeline.InputStream()->index;
    // One pointer is enough because SelectStreams picks at most one video stream. It stays valid
    // while the pipeline list exists, as the list holds pointers to the pipelines.
    m_heldFor = &pipeline;
    InterlaceMeasure measure;
    size_t measured = 0;
    // A stream whose pictures do not come (a damaged file) is read no further than this.
    for (int read = 0; read < kMeasurePacketLimit && measure.WantsMore(); ++read) {
        if (m_progress.IsCancelled())
            return kErrorCancelled;
        result = av_read_frame(input.media->Context(), packet.get());
        if (result == AVERROR(EAGAIN))
            continue;
        if (result < 0)
            break; // the end, or a damaged rest: Pump meets it again
        if (packet->stream_index != streamIndex) {
            PacketPtr held(av_packet_alloc());
            if (!held)
                return Fail(error, kErrorNoMemory, "Not enough memory to convert.");
            av_packet_move_ref(held.get(), packet.get());
            input.held.push_back(std::move(held));
            continue;
        }
        // Decoding time is preferred because it rises in reading order, while presentation time
        // jumps about when frames are reordered. It has to be recorded here, as these packets do
        // not pass through Pump.
        const int64_t time = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
        if (time != AV_NOPTS_VALUE)
            input.lastTimeUs =
                av_rescale_q(time, pipeline.InputStream()->time_base, AV_TIME_BASE_Q) +
                input.offsetUs;
        // One packet may add no picture or several, so the loop below carries on from the count
        // already measured and each picture is counted once.
        pipeline.DecodeAhead(packet.get(), m_heldPictures);
        av_packet_unref(packet.get());
        for (; measured < m_heldPictures.size(); ++measured)
            measure.Add(m_heldPictures[measured].get());
    }
    interlaced = measure.LooksInterlaced();
    return 0;
}

// The held pictures enter the pipeline where its decoder's own would, ahead of the rest.
int ConversionAttempt::FeedHeldPictures(std::string& error)
{
    // When nothing was measured the list is empty, so the pipeline pointer, which is then null, is
    // not touched.
    std::vector<FramePtr> pictures = std::move(m_heldPictures);
    m_heldPictures.clear();
    for (FramePtr& picture : pictures) {
        const int result = m_heldFor->PushFrame(picture.get(), error);
        if (result < 0)
            return result;
        // Releases each picture once it is handed over, so the whole batch is not kept in memory
        // until the last one is through.
        picture.reset();
    }
    return 0;
}

// Held packets were read before the file's current position, so giving them out first keeps every
// stream in order. The packet passed in must be blank, since the move overwrites it.
int ConversionAttempt::ReadPacket(Input& input, AVPacket* packet)
{
    if (input.held.empty())
        return av_read_frame(input.media->Context(), packet);
    av_packet_move_ref(packet, input.held.front().get());
    input.held.pop_front();
    return 0;
}

// A GIF's palette comes from a first pass over the clip: the same frames the output gets,
// read from an input of its own and forgotten as they go.
int ConversionAttempt::MakePalette(const OutputPlan& plan, std::string& error)
{
    // Only a GIF video output needs this pass. If the video is copied there is no pipeline to give
    // a palette to, and the function also returns success below.
    if (!plan.WantsVideo() || !plan.VideoCodec() || plan.VideoCodec()->id != AV_CODEC_ID_GIF)
        return 0;
    StreamPipeline* main = nullptr;
    for (auto& pipeline : m_pipelines) {
        if (pipeline->IsVideo())
            main = pipeline.get();
    }
    if (!main)
        return 0;
    const size_t index = main->InputIndex();
    MediaInput media;
    int result = media.Open(m_options.inputs[index].path, error);
    if (result < 0)
        return result;
    AVFormatContext* context = media.Context();
    const int streamIndex = main->InputStream()->index;
    // The file is opened a second time and may have changed since, so the index is checked before
    // it is used.
    if (unsigned(streamIndex) >= context->nb_streams)
        return Fail(error, AVERROR_STREAM_NOT_FOUND, "The input changed while converting.");
    AVStream* stream = context->streams[streamIndex];
    const int64_t offset = av_rescale_q(m_inputs[index].offsetUs, AV_TIME_BASE_Q, stream->time_base);
    PalettePass pass(stream, offset, FileNameOf(m_options.inputs[index].path));
    result = pass.Open(plan, main->Deinterlaced(), error);
    if (result < 0)
        return result;
    // The same sum as in SeekInputs, so that the palette is drawn from the part of the file that
    // is converted.
    const int64_t into = m_options.startUs - m_options.inputs[index].offsetUs;
    if (into > 0) {
        const int64_t start = context->start_time != AV_NOPTS_VALUE ? context->start_time : 0;
        SeekBefore(context, m_options.inputs[index].path, start + into, {streamIndex});
    }
    const PacketPtr packet(av_packet_alloc());
    if (!packet)
        return Fail(error, kErrorNoMemory, "Not enough memory to convert.");
    while (!pass.Done()) {
        if (m_progress.IsCancelled())
            return kErrorCancelled;
        const int read = av_read_frame(context, packet.get());
        if (read == AVERROR(EAGAIN))
            continue;
        if (read < 0)
            break;
        if (packet->stream_index == streamIndex)
            result = pass.Decode(packet.get(), error);
        av_packet_unref(packet.get());
        if (result < 0)
            return result;
    }
    // A null packet drains the pictures still inside the decoder; without it the last ones would
    // be missing from the palette, and a very short clip might give none.
    result = pass.Decode(nullptr, error);
    if (result < 0)
        return result;
    if (!pass.Palette())
        return Fail(error, AVERROR_INVALIDDATA,
                    "\"" + FileNameOf(m_options.inputs[index].path) +
                        "\" gave no picture to convert: the file may be damaged.");
    return main->SetPalette(pass.Palette());
}

// A pipeline stops counting once its filters have all they need, so a clip can end long before its
// file does. A copy counts until the input is finished. Subtitle tracks do not count, so they
// alone do not keep a file being read.
bool ConversionAttempt::HasOpenPipelines(size_t input) const
{
    for (const auto& pipeline : m_pipelines) {
        if (pipeline->InputIndex() == input && !pipeline->FilterDone())
            return true;
    }
    for (const auto& copy : m_copies) {
        if (copy->InputIndex() == input)
            return true;
    }
    return false;
}

// Null tells Pump to look for a copy and then for a subtitle track; a packet that belongs to none
// of them is dropped.
StreamPipeline* ConversionAttempt::PipelineFor(size_t input, int streamIndex)
{
    for (auto& pipeline : m_pipelines) {
        if (pipeline->InputIndex() == input && pipeline->InputStream()->index == streamIndex)
            return pipeline.get();
    }
    return nullptr;
}

// Reads the inputs in step: always from the one whose output time is furthest behind.
int ConversionAttempt::Pump(std::string& error)
{
    const PacketPtr packet(av_packet_alloc());
    if (!packet)
        return Fail(error, kErrorNoMemory, "Not enough memory to convert.");

    // The muxer stops once the size budget is spent, and reading on would be wasted work.
    while (!m_muxer.Stopped()) {
        if (m_progress.IsCancelled())
            return kErrorCancelled;
        Input* input = nullptr;
        size_t index = 0;
        for (size_t i = 0; i < m_inputs.size(); ++i) {
            // With inputs at 2.0 s and 1.5 s the second is read next; on a tie the earlier input
            // wins. Inputs that are finished or have nothing left to feed are passed over, and
            // when none remains the loop ends.
            if (!m_inputs[i].finished && HasOpenPipelines(i) &&
                (!input || m_inputs[i].lastTimeUs < input->lastTimeUs)) {
                input = &m_inputs[i];
                index = i;
            }
        }
        if (!input)
            break;
        const int result = ReadPacket(*input, packet.get());
        if (result == AVERROR(EAGAIN))
            continue;
        if (result < 0) {
            // The end, or a damaged rest of the file: convert what could be read, unless
            // the file was cut short while it was read.
            const int checked = CheckInputEnd(index, error);
            if (checked < 0)
                return checked;
            input->finished = true;
            for (auto& pipeline : m_pipelines) {
                if (pipeline->InputIndex() != index)
                    continue;
                // The null packet drains the decoder. Finish sends another to every pipeline, so
                // Decode has to accept it more than once.
                const int flushed = pipeline->Decode(nullptr, error);
                if (flushed < 0)
                    return flushed;
            }
            continue;
        }
        StreamPipeline* pipeline = PipelineFor(index, packet->stream_index);
        int decoded = 0;
        // Packets for a pipeline whose filters are done match no copy or subtitle track either, so
        // they are dropped and leave the input's time where it is.
        if (pipeline && !pipeline->FilterDone()) {
            const int64_t time = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
            if (time != AV_NOPTS_VALUE)
                input->lastTimeUs =
                    av_rescale_q(time, pipeline->InputStream()->time_base, AV_TIME_BASE_Q) +
                    input->offsetUs;
            decoded = pipeline->Decode(packet.get(), error);
        } else if (CopiedStream* copy = CopyFor(index, packet->stream_index)) {
            const int64_t time = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
            if (time != AV_NOPTS_VALUE)
                input->lastTimeUs =
                    av_rescale_q(time, copy->InputStream()->time_base, AV_TIME_BASE_Q) +
                    input->offsetUs;
            decoded = copy->Write(packet.get(), error);
        } else if (SubtitleTrack* track = SubtitleTrackFor(index, packet->stream_index)) {
            // The input's time is not moved by subtitles, so it follows the audio and video alone.
            decoded = track->Write(packet.get(), error);
        }
        // Runs before the error check, so the packet is released on failure too and is blank for
        // the next read.
        av_packet_unref(packet.get());
        if (decoded < 0)
            return decoded;
    }
    return 0;
}

// Tells a file that was cut short during the conversion from one that simply ends early. An
// unknown length cannot be judged and passes.
int ConversionAttempt::CheckInputEnd(size_t index, std::string& error) const
{
    const Input& input = m_inputs[index];
    const InputSpec& requested = m_options.inputs[index];
    const int64_t length = input.media->Context()->duration;
    if (length <= 0)
        return 0;
    // Where the file's end falls in output time, as far as the output goes.
    const int64_t startUs = requested.offsetUs - m_options.startUs;
    // For a 100 s file started at 10 s the end falls at 90 s of output. If only 30 s are
    // converted, 30 s is expected instead, since reading may rightly stop there.
    int64_t expectedUs = startUs + length;
    if (m_totalMs > 0)
        expectedUs = std::min(expectedUs, m_totalMs * 1000);
    // The tolerance is a twentieth of the length but at least one second. For the 100 s file it is
    // 5 s: a last packet at 86 s of the expected 90 s passes, one at 84 s leads to the file check.
    const int64_t allowedUs = std::max<int64_t>(1000000, length / 20);
    if (expectedUs - input.lastTimeUs <= allowedUs)
        return 0;
    // A file that was always shorter than its header says is converted as far as it goes.
    const vexocommon::FileStatus now = vexocommon::GetFileStatus(requested.path);
    // A file that has grown does not count as changed; one that is gone, smaller or a different
    // file under the same name does.
    const bool changed = now.error != 0 || now.size < input.atOpen.size ||
                         now.device != input.atOpen.device || now.inode != input.atOpen.inode;
    if (!changed)
        return 0;
    // Subtracting the start turns output time back into a position in the file: 84 s with a start
    // of -10 s is reported as 94 s.
    return Fail(error, AVERROR(EIO),
                "\"" + FileNameOf(requested.path) + "\" ended at " +
                    SecondsText(std::max<int64_t>(input.lastTimeUs - startUs, 0)) + " s of " +
                    SecondsText(length) +
                    " s: the file shrank or was removed while it was being converted.");
}

// Drains what is still in the pipelines, checks that every chosen stream produced something, and
// closes the file. An output cut at its size limit skips the draining and the checks, as more
// packets would exceed the budget, but still gets its trailer.
int ConversionAttempt::Finish(std::string& error)
{
    const bool sizeLimited = m_muxer.Stopped();
    if (!sizeLimited) {
        // Streams still open at the end of their input (a shorter replacement track, an
        // input that ended early) are flushed here.
        for (auto& pipeline : m_pipelines) {
            // The decoder is emptied first, because its last pictures or samples must reach the
            // encoder before that is flushed.
            int result = pipeline->Decode(nullptr, error);
            if (result >= 0)
                result = pipeline->FinishEncoding(error);
            if (result < 0)
                return result;
        }
    }
    // Checked before the empty streams, so that a cancelled run is not reported as a damaged file.
    if (m_progress.IsCancelled())
        return kErrorCancelled;
    // One empty stream fails the whole conversion, even if the other is complete, so that a file
    // lacking its picture or sound is not taken for a success.
    for (const auto& pipeline : m_pipelines) {
        if (pipeline->PacketsWritten() == 0 && !sizeLimited)
            return Fail(error, AVERROR_INVALIDDATA,
                        "\"" + FileNameOf(m_options.inputs[pipeline->InputIndex()].path) +
                            "\" gave no " + (pipeline->IsVideo() ? "video" : "audio") +
                            " to convert: the file may be damaged, or the start lies past its "
                            "end.");
    }
    for (const auto& copy : m_copies) {
        if (copy->PacketsWritten() == 0 && !sizeLimited)
            return Fail(error, AVERROR_INVALIDDATA,
                        "\"" + FileNameOf(m_options.inputs[copy->InputIndex()].path) +
                            "\" gave no " + (copy->IsVideo() ? "video" : "audio") +
                            " to copy: the file may be damaged.");
    }
    // Last of all, since no packet may follow the trailer; some containers, such as MP4, write
    // their index here and cannot normally be played without it.
    return m_muxer.WriteTrailer(error);
}

} // namespace vexo
