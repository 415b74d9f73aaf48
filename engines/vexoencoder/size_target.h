#pragma once
// A size limit as a target: the video rate that lets the whole clip fit, worked out from
// the limit, the clip's length, the audio rate and the container's overhead; after an
// attempt that came out too large (or was stopped by the size guard), a corrected rate for
// the next one. A limit too small for the audio alone or for the least watchable video
// is refused before anything is encoded.
#include "size_fit.h"

#include <cstdint>
#include <list>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace vexo {

class OutputPlan;
struct EncodeOptions;

// The picture a request makes of its video before a size limit fits it, and its frame
// rate (0: unknown).
struct PresetPicture
{
    int width = 0;
    int height = 0;
    double frameRate = 0;
};

// The asked size, else the input video's upright picture less the crop margins; the asked
// frame rate, else the input's.
PresetPicture PresetPictureOf(const EncodeOptions& options, const AVStream* video);

class SizeTarget
{
public:
    // Plans the rates for options.maxSize over durationUs (the clip's length), with a
    // smaller picture and a lower audio rate when the limit needs them (Fit). A libav error
    // code with a text when the limit is too small even for those.
    int Plan(const OutputPlan& plan, int64_t durationUs, const PresetPicture& picture,
             std::string& error);
    // The picture and audio rate the limit leaves room for.
    const vexocommon::SizeFit& Fit() const { return m_fit; }
    // "scaled to 640x360 to fit 1,000 KB", or empty when the limit changed neither.
    std::string FitNote() const { return vexocommon::SizeFitNote(m_fit, m_maxSize); }

    // There is a video rate to aim at (a limit, a clip of known length, a video encoder
    // that keeps to a rate).
    bool Active() const { return m_videoBitRate > 0; }
    int64_t VideoBitRate() const { return m_videoBitRate; }
    int64_t AudioBitRate() const { return m_audioBitRate; }
    int64_t MaxSize() const { return m_maxSize; }

    // After an attempt of outputSize bytes that reached reachedMs of the clip: lowers the
    // video rate by what it overshot. False when a lower rate cannot help.
    bool Correct(int64_t outputSize, int64_t reachedMs);
    // After corrected attempts that still missed: fits again with the video floor raised to
    // what the last one spent, so the picture gets smaller or the audio lower. False when
    // that changes nothing or the limit would then be refused (the guard holds it as
    // before).
    bool Refit(int64_t outputSize, int64_t reachedMs);
    // Back to the rate Plan chose, for attempts by another encoder.
    void Restart() { m_videoBitRate = m_plannedVideoBitRate; }

    // What the audio of the plan takes, bit/s: exact for PCM and ADPCM, the asked rate
    // otherwise, the encoder's usual rate when none was asked.
    static int64_t AudioBitRateOf(const OutputPlan& plan);
    // Whether the encoder keeps to a bit rate at all (GIF and PNG do not).
    static bool KeepsToBitRate(const AVCodec* codec);

private:
    // The video rate the whole file's rate says an attempt spent, bit/s (0: unknown).
    double SpentVideoRate(int64_t outputSize, int64_t reachedMs) const;
    // Takes the fit: its audio rate and the video rate it leaves.
    void Take(const vexocommon::SizeFit& fit, int64_t askedVideoBitRate);

    vexocommon::SizeFitInput m_fitInput;
    int64_t m_maxSize = 0;
    int64_t m_askedVideoBitRate = 0; // the request's own rate (0: none)
    int64_t m_durationUs = 0;
    int64_t m_audioBitRate = 0;
    int64_t m_videoBitRate = 0;
    int64_t m_plannedVideoBitRate = 0;
    vexocommon::SizeFit m_fit;
};

// What the video encoder does with the two-pass record.
enum class RatePass {
    None,      // one pass
    Recording, // writes the record: the whole clip, without the size guard
    Using,     // spends the planned rate by the record
};

// Two passes: the first attempt records what every frame cost, a later attempt spends the
// bits by that record and so lands on the rate it is given. FFmpeg's own rate-controlled
// encoders keep the record in memory; x264 writes its own files, kept in a private
// temporary folder (never the working folder, which may be anyone's) removed at the end.
class RatePasses
{
public:
    RatePasses() = default;
    RatePasses(const RatePasses&) = delete;
    RatePasses& operator=(const RatePasses&) = delete;
    ~RatePasses();

    static bool Supports(const AVCodec* codec);
    // Whether the encoder's second pass lands on its rate whatever the first gave (x264),
    // so that a first pass well under the limit is worth a second.
    static bool SecondPassAlwaysReaches(const AVCodec* codec);

    // The pass of the next attempt; a recording starts a new record.
    void Begin(RatePass pass);
    RatePass Pass() const { return m_pass; }
    bool HasRecord() const { return !m_log.empty() || m_fileRecorded; }

    // Sets the encoder up for the pass (before it is opened); options receives the
    // encoder's private options it needs.
    void Configure(AVCodecContext* encoder, AVDictionary** options);
    // Keeps what the encoder reported for its last frame (pass 1).
    void Record(const AVCodecContext* encoder);
    // The folder x264's record is written to (empty until a first pass made it).
    const std::string& Folder() const { return m_folder; }

private:
    // Whether the encoder's rate is within what the record can reach.
    bool CanReach(const AVCodecContext* encoder) const;
    void ConfigureX264(AVCodecContext* encoder, AVDictionary** options);

    RatePass m_pass = RatePass::None;
    std::string m_log;
    std::list<std::string> m_copies; // what the encoders of pass 2 read
    std::string m_folder;            // x264's record, made by its first pass
    bool m_fileRecorded = false;     // x264 encoded frames in its first pass
};

// The status text of a file the size guard had to cut.
std::string CutText(int64_t reachedMs, int64_t totalMs, int64_t size);

} // namespace vexo
