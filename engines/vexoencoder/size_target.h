#pragma once
// A size limit as a target: the video rate that lets the whole clip fit, worked out from
// the limit, the clip's length, the audio rate and the container's overhead; after an
// attempt that came out too large (or was stopped by the size guard), a corrected rate for
// the next one. A limit too small for the audio alone or for the least watchable video
// is refused before anything is encoded.
#include <cstdint>
#include <list>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace vexo {

class OutputPlan;

class SizeTarget
{
public:
    // Plans the rates for options.maxSize over durationUs (the clip's length). A libav
    // error code with a text when the limit is too small.
    int Plan(const OutputPlan& plan, int64_t durationUs, std::string& error);

    // There is a video rate to aim at (a limit, a clip of known length, a video encoder
    // that keeps to a rate).
    bool Active() const { return m_videoBitRate > 0; }
    int64_t VideoBitRate() const { return m_videoBitRate; }
    int64_t AudioBitRate() const { return m_audioBitRate; }
    int64_t MaxSize() const { return m_maxSize; }

    // After an attempt of outputSize bytes that reached reachedMs of the clip: lowers the
    // video rate by what it overshot. False when a lower rate cannot help.
    bool Correct(int64_t outputSize, int64_t reachedMs);
    // Back to the rate Plan chose, for attempts by another encoder.
    void Restart() { m_videoBitRate = m_plannedVideoBitRate; }

    // What the audio of the plan takes, bit/s: exact for PCM and ADPCM, the asked rate
    // otherwise, the encoder's usual rate when none was asked.
    static int64_t AudioBitRateOf(const OutputPlan& plan);
    // Whether the encoder keeps to a bit rate at all (GIF and PNG do not).
    static bool KeepsToBitRate(const AVCodec* codec);

private:
    int64_t m_maxSize = 0;
    int64_t m_durationUs = 0;
    int64_t m_audioBitRate = 0;
    int64_t m_videoBitRate = 0;
    int64_t m_plannedVideoBitRate = 0;
};

// What the video encoder does with the two-pass record.
enum class RatePass {
    None,      // one pass
    Recording, // writes the record: the whole clip, without the size guard
    Using,     // spends the planned rate by the record
};

// Two passes for FFmpeg's own rate-controlled encoders: the first attempt records what
// every frame cost (in memory), a later attempt spends the bits by that record and so
// lands on the rate it is given.
class RatePasses
{
public:
    static bool Supports(const AVCodec* codec);

    // The pass of the next attempt; a recording starts a new record.
    void Begin(RatePass pass)
    {
        m_pass = pass;
        if (pass == RatePass::Recording)
            m_log.clear();
    }
    RatePass Pass() const { return m_pass; }
    bool HasRecord() const { return !m_log.empty(); }

    // Sets the encoder up for the pass (before it is opened).
    void Configure(AVCodecContext* encoder);
    // Keeps what the encoder reported for its last frame (pass 1).
    void Record(const AVCodecContext* encoder);

private:
    // Whether the encoder's rate is within what the record can reach.
    bool CanReach(const AVCodecContext* encoder) const;

    RatePass m_pass = RatePass::None;
    std::string m_log;
    std::list<std::string> m_copies; // what the encoders of pass 2 read
};

// The status text of a file the size guard had to cut.
std::string CutText(int64_t reachedMs, int64_t totalMs, int64_t size);

} // namespace vexo
