#pragma once
// One try at writing the output: the inputs opened afresh, one pipeline per stream, the
// muxer and the temporary output file. A size-limited conversion that came out too large
// tries again with a new attempt; destroying an attempt is the one cleanup path (the
// temporary file goes too, unless it was committed).
#include "command_text.h"
#include "copied_stream.h"
#include "media_input.h"
#include "muxer.h"
#include "output_target.h"
#include "stream_pipeline.h"
#include "subtitle_track.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vexo {

class OutputPlan;
class ProgressReporter;

// Whether each video stream (input, stream index) is deinterlaced: decided by the first
// attempt of a conversion, kept for the others.
using DeinterlaceDecisions = std::map<std::pair<size_t, int>, bool>;

class ConversionAttempt
{
public:
    ConversionAttempt(const EncodeOptions& options, ProgressReporter& progress,
                      DeinterlaceDecisions& deinterlace);
    ConversionAttempt(const ConversionAttempt&) = delete;
    ConversionAttempt& operator=(const ConversionAttempt&) = delete;

    // Opens the inputs and works out the output's length.
    int OpenInputs(std::string& error);
    // Converts into a temporary file beside the target; budget: the most bytes the file
    // may take (0: no limit), which may leave the output shorter than asked.
    int Run(const OutputPlan& plan, const VideoRateControl& rate, int64_t budget,
            std::string& error);

    int64_t OutputSize() const { return m_target.TemporarySize(); }
    // The video stream the output's video comes from (after OpenInputs), or null.
    const AVStream* SourceVideo() const;
    // The output's planned length (after OpenInputs), and the length the file reached.
    int64_t TotalMs() const { return m_totalMs; }
    int64_t ReachedMs() const { return m_muxer.ReachedMs(); }
    // The size budget stopped the output before its end.
    bool WasCut() const { return m_muxer.Stopped(); }
    // A later attempt of the conversion: the target's name, free for the first, may have
    // been taken since, and the commit then gives the output a free name.
    void AllowTakenTarget() { m_targetTakenAllowed = true; }
    // Moves the finished file over the target (or beside it: FinalPath).
    int Commit(std::string& error);
    const std::string& FinalPath() const { return m_target.FinalPath(); }

private:
    struct Input
    {
        std::unique_ptr<MediaInput> media;
        int64_t offsetUs = 0;   // added to the file's timestamps to get output time
        int64_t lastTimeUs = 0; // output time of the last packet read
        bool finished = false;
        vexocommon::FileStatus atOpen; // the file as it was before opening
        // Packets of the other streams read while the first pictures were measured; read
        // again before the file.
        std::deque<PacketPtr> held;
    };

    int SelectStreams(const OutputPlan& plan, std::string& error);
    AVStream* BestStream(size_t input, AVMediaType type) const;
    void AddPipeline(const OutputPlan& plan, size_t input, AVStream* stream);
    // Copies the stream where the plan says its output would be the same, else converts.
    int AddStream(const OutputPlan& plan, size_t input, AVStream* stream, std::string& error);
    CopiedStream* CopyFor(size_t input, int streamIndex);
    void AddSubtitleTracks(const OutputPlan& plan);
    // Whether the first input has the subtitle track to draw in, and whether it holds
    // pictures (DVD, PGS) rather than text.
    int CheckBurnTrack(bool& pictures, std::string& error) const;
    int OpenSubtitleTracks(const OutputPlan& plan, std::string& error);
    SubtitleTrack* SubtitleTrackFor(size_t input, int streamIndex);
    void SeekInputs();
    // Decides for the video whether it is deinterlaced: as the choice or the stream says,
    // else by measuring the first pictures of the conversion's own decoder, which are held
    // back until the pipeline is open (FeedHeldPictures).
    int PrepareVideo(const OutputPlan& plan, std::string& error);
    int MeasureFirstPictures(const OutputPlan& plan, StreamPipeline& pipeline, bool& interlaced,
                             std::string& error);
    int FeedHeldPictures(std::string& error);
    int ReadPacket(Input& input, AVPacket* packet);
    // GIF: the first pass, which hands the clip's palette to the video pipeline.
    int MakePalette(const OutputPlan& plan, std::string& error);
    bool HasOpenPipelines(size_t input) const;
    StreamPipeline* PipelineFor(size_t input, int streamIndex);
    int Pump(std::string& error);
    // An error when the input at index ended well before its length because its file
    // shrank, vanished or was replaced while it was read.
    int CheckInputEnd(size_t index, std::string& error) const;
    int Finish(std::string& error);

    const EncodeOptions& m_options;
    ProgressReporter& m_progress;
    DeinterlaceDecisions& m_deinterlace;
    // Declared in the order they are needed; destroyed the other way round, so the
    // pipelines go before the muxer and the inputs they refer to, and the temporary file
    // is removed only after the muxer closed it.
    OutputTarget m_target;
    std::vector<Input> m_inputs;
    Muxer m_muxer;
    std::vector<std::unique_ptr<StreamPipeline>> m_pipelines;
    std::vector<std::unique_ptr<CopiedStream>> m_copies;
    // For each copy, how many converted streams were chosen before it: the output's streams
    // keep the order they were chosen in (video first), whichever are copied.
    std::vector<size_t> m_copyPlaces;
    std::vector<std::unique_ptr<SubtitleTrack>> m_subtitles; // of the first input
    // The first pictures decoded to measure them, and the pipeline they go to.
    std::vector<FramePtr> m_heldPictures;
    StreamPipeline* m_heldFor = nullptr;
    int64_t m_totalMs = 0;
    bool m_targetTakenAllowed = false;
};

} // namespace vexo
