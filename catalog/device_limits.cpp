/*
 * Narrows resolved output settings to what particular players take. ApplyDeviceLimits looks up the
 * codec id in a constant table and overwrites the profile, level and B-frame limit, then the rate
 * buffer and picture size where the row asks for them. A codec without a row leaves the output
 * untouched.
 */
#include "catalog/device_limits.h"

#include <array>
#include <cstdlib>

#include "catalog/catalog_types.h"
#include "catalog/output_params.h"

namespace {

// Baseline has no B-frames; the levels are those the devices name in their manuals.
constexpr std::array<DEVICELIMITS, 16> kDeviceLimits = {{
    {"iPod.h264", "baseline", 30, 0, 2, false},
    {"iPod55G.h264", "baseline", 30, 0, 2, false},
    {"iPod.mpeg4", "", 0, 0, 2, false},
    {"iPhone.mpeg4", "", 0, 0, 2, false},
    {"PSP.h264", "main", 30, -1, 2, false},
    {"PSP.mpeg4", "", 0, 0, 2, false},
    {"PS3.h264", "high", 41, -1, 2, false},
    {"3gp.h264", "baseline", 13, 0, 2, false},
    {"3g2.h264", "baseline", 13, 0, 2, false},
    {"3gp.mpeg4", "", 0, 0, 2, false},
    {"3g2.mpeg4", "", 0, 0, 2, false},
    {"3gp.h263", "", 0, 0, 2, true},
    {"3g2.h263", "", 0, 0, 2, true},
    {"BlackBerry.mpeg4", "", 0, 0, 2, false},
    // Not devices, but players of streamed video: without a buffer these overshoot their
    // rate several times on busy pictures.
    {"flv", "", 0, -1, 2, false},
    {"wmv2", "", 0, -1, 2, false},
}};

// The picture sizes H.263 codes (sub-QCIF to 16CIF).
constexpr std::array<FRAMESIZE, 5> kH263Sizes = {{
    {128, 96}, {176, 144}, {352, 288}, {704, 576}, {1408, 1152}}};

// Distance is the width difference plus the height difference. For 320 x 240, 176 x 144 is 240
// away and 352 x 288 only 80, so the latter wins. On a tie the smaller size stays, as it comes
// first in the list.
FRAMESIZE NearestH263Size(int width, int height)
{
    FRAMESIZE best = kH263Sizes[1];
    long bestDistance = -1;
    for (const FRAMESIZE& size : kH263Sizes) {
        const long distance =
            std::labs(long(size.width) - width) + std::labs(long(size.height) - height);
        if (bestDistance < 0 || distance < bestDistance) {
            best = size;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace

const DEVICELIMITS* FindDeviceLimits(const QString& videoCodecId)
{
    for (const DEVICELIMITS& row : kDeviceLimits) {
        // The match is exact and case-sensitive; the pointer leads into the constant table, so it
        // stays valid and is not the caller's to free.
        if (videoCodecId == QLatin1String(row.videoCodecId))
            return &row;
    }
    return nullptr;
}

void ApplyDeviceLimits(COutputParams& output, const QString& videoCodecId)
{
    const DEVICELIMITS* limits = FindDeviceLimits(videoCodecId);
    if (!limits || output.noVideo)
        return;
    output.videoProfile = QString::fromLatin1(limits->profile);
    output.videoLevel = limits->level;
    output.maxBFrames = limits->maxBFrames;
    // Without a known bit rate there is nothing to size the buffer from. At 1000000 bit/s and 2
    // seconds, maxRate is 1000000 and bufferSize 2000000; widening to 64 bits before multiplying
    // keeps high rates from overflowing.
    if (limits->bufferSeconds > 0 && output.videoBitRate > 0) {
        output.maxRate = output.videoBitRate;
        output.bufferSize = int64_t(output.videoBitRate) * limits->bufferSeconds;
    }
    if (limits->h263Sizes && output.width > 0 && output.height > 0) {
        const FRAMESIZE size = NearestH263Size(output.width, output.height);
        output.width = size.width;
        output.height = size.height;
    }
}
