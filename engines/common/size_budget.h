#pragma once
// How a size limit is shared out: the container's overhead, the audio, and what is left
// for the video over the whole clip. Pure arithmetic, used by the encoder engine when it
// converts to a size and by the program when it predicts a size or writes the ffmpeg
// command, so both come to the same rate.
#include <cstdint>
#include <string>

namespace vexocommon {

// The least video rate still worth watching; a limit that leaves less is refused.
constexpr int64_t kMinVideoBitRate = 32000;

struct SizeBudgetInput
{
    int64_t maxSize = 0;      // bytes
    int64_t durationUs = 0;   // of the clip
    std::string container;    // FFmpeg muxer name ("mp4", "avi", "flv", ...)
    bool hasVideo = false;
    double frameRate = 25.0;  // of the output video
    bool hasAudio = false;
    int64_t audioBitRate = 0; // what the audio will take, bit/s
    // The least video rate that works (0: kMinVideoBitRate); the picture's floor when the
    // limit is fitted to the picture (size_fit.h).
    int64_t leastVideoBitRate = 0;
};

struct SizeBudget
{
    // The video rate that fills the limit (0 without video or when refused).
    int64_t videoBitRate = 0;
    // The smallest limit that works for this clip: the audio alone plus the least video
    // rate, with the container's overhead; rounded up to whole kilobytes.
    int64_t smallestSize = 0;
    bool refused = false; // the limit is below smallestSize
};

// Bytes the container adds to the streams over the clip (header, per-packet framing,
// index).
int64_t ContainerOverhead(const SizeBudgetInput& input);
// Its two parts that grow with the streams: framing and index bytes per packet, and the
// share of the stream bytes some containers add on top (padding).
int PacketOverhead(const std::string& container);
double ProportionalOverhead(const std::string& container);

// The rates for the whole clip to fit in input.maxSize. A clip of unknown length cannot
// be planned: the result then has no rate and is not refused.
SizeBudget PlanSizeBudget(const SizeBudgetInput& input);

// The size of a clip at the given rates, overhead included.
int64_t PredictSize(const SizeBudgetInput& input, int64_t videoBitRate);

} // namespace vexocommon
