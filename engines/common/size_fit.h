#pragma once
// A size limit that keeps the whole clip at every picture size: when the video rate the
// limit leaves is below what the video encoder needs for the picture, the picture is made
// smaller (its shape kept) down to a least useful size, then the audio rate is lowered to
// its encoder's floor. Pure arithmetic on top of the size budget, shared by the encoder
// engine (what it converts), the program (Step 2's prediction and refusal) and the printed
// ffmpeg command, so all three choose the same picture and rates.
#include "size_budget.h"

#include <cstdint>
#include <string>

namespace vexocommon {

// The narrowest picture a size limit scales to: 320 pixels wide (QVGA) is the smallest
// picture the catalog's own device presets give, and below it text and faces are no
// longer legible; a limit that needs less is met by lowering the audio instead.
constexpr int kLeastFittedWidth = 320;

// Bits per pixel per frame below which the video encoder (an FFmpeg encoder name, or the
// catalog's codec name) misses its rate or its picture falls apart.
double VideoBitsPerPixelFloor(const std::string& encoder);
// What both sides of the encoder's picture are a multiple of.
int PictureSideStep(const std::string& encoder);
// The least audio rate the audio encoder takes and keeps to with this many channels;
// `asked` when the encoder's rate cannot be lowered (PCM, AMR) or is already lower.
int64_t AudioBitRateFloor(const std::string& encoder, int channels, int64_t asked);

struct SizeFitInput
{
    SizeBudgetInput budget; // the limit, the clip and the audio rate as the preset asks
    int width = 0;          // the picture the preset gives (0: unknown, no fitting)
    int height = 0;
    std::string videoEncoder; // FFmpeg encoder or catalog codec name
    std::string audioEncoder;
    int channels = 2; // of the audio
    // The video floor times this: more than 1 once an encoder spent more than its rate on
    // this clip at the picture fitted before (it was at its coarsest).
    double floorScale = 1.0;
};

struct SizeFit
{
    SizeBudget budget; // for the fitted picture and audio rate
    int width = 0;     // the picture to encode: the input's unless scaled
    int height = 0;
    bool scaled = false;
    int64_t audioBitRate = 0; // the audio rate to encode
    bool audioLowered = false;
};

// The picture and rates for the whole clip to fit; budget.refused (with its smallest size)
// when even the least picture and the audio floor do not fit.
SizeFit FitToSizeLimit(const SizeFitInput& input);

// "scaled to 640x360 to fit 1,000 KB" (and ", audio at 48 kbit/s"); empty when nothing
// changed.
std::string SizeFitNote(const SizeFit& fit, int64_t maxSize);

// "1,000 KB": a size in whole kilobytes, rounded up, digits grouped.
std::string KilobytesText(int64_t bytes);

} // namespace vexocommon
