// How a size limit shares out the picture and the audio (size_fit.h), without media.
#include "size_fit.h"

#include <gtest/gtest.h>

namespace {

using vexocommon::FitToSizeLimit;
using vexocommon::SizeFit;
using vexocommon::SizeFitInput;

// A 20 s 1280x720 25 fps clip in an MP4 of MPEG-4 video and 128 kbit/s AAC.
SizeFitInput Clip(int64_t limitKb, const char* video = "mpeg4")
{
    SizeFitInput input;
    input.budget.maxSize = limitKb * 1024;
    input.budget.durationUs = 20'000'000;
    input.budget.container = "mp4";
    input.budget.hasVideo = true;
    input.budget.frameRate = 25;
    input.budget.hasAudio = true;
    input.budget.audioBitRate = 128000;
    input.width = 1280;
    input.height = 720;
    input.videoEncoder = video;
    input.audioEncoder = "aac";
    return input;
}

int64_t Floor(const SizeFit& fit, const char* video = "mpeg4")
{
    return int64_t(vexocommon::VideoBitsPerPixelFloor(video) * fit.width * fit.height * 25);
}

// The picture shrinks, keeping its shape and even sides, until the rate is enough for it;
// a limit with room keeps the picture; the note says what changed.
TEST(SizeFit, PictureShrinksUntilTheRateIsEnough)
{
    const SizeFit roomy = FitToSizeLimit(Clip(20000));
    EXPECT_FALSE(roomy.scaled);
    EXPECT_EQ(roomy.width, 1280);
    EXPECT_EQ(vexocommon::SizeFitNote(roomy, 20000 * 1024), "");

    for (const char* video : {"mpeg4", "flv", "wmv2", "libx264", "h264"}) {
        SCOPED_TRACE(video);
        const SizeFit fit = FitToSizeLimit(Clip(1000, video));
        ASSERT_FALSE(fit.budget.refused);
        EXPECT_TRUE(fit.scaled);
        EXPECT_FALSE(fit.audioLowered);
        EXPECT_EQ(fit.audioBitRate, 128000);
        EXPECT_LT(fit.width, 1280);
        EXPECT_GE(fit.width, vexocommon::kLeastFittedWidth);
        EXPECT_EQ(fit.width % 2, 0);
        EXPECT_EQ(fit.height % 2, 0);
        EXPECT_NEAR(double(fit.width) / fit.height, 16.0 / 9.0, 0.02);
        EXPECT_GE(fit.budget.videoBitRate, Floor(fit, video));
        // the largest picture that fits: one step wider would not
        EXPECT_LT(fit.budget.videoBitRate, int64_t(vexocommon::VideoBitsPerPixelFloor(video) *
                                                   (fit.width + 2) * (fit.height + 2) * 25));
        EXPECT_EQ(vexocommon::SizeFitNote(fit, 1000 * 1024),
                  "scaled to " + std::to_string(fit.width) + "x" + std::to_string(fit.height) +
                      " to fit 1,000 KB");
    }
}

// Below what the least picture needs beside the full audio, the audio comes down (to
// its encoder's floor at the most); below the floor and the least picture, the limit
// is refused with the smallest size that works, and that size is taken.
TEST(SizeFit, AudioComesDownThenTheLimitIsRefused)
{
    const SizeFit lowered = FitToSizeLimit(Clip(500));
    ASSERT_FALSE(lowered.budget.refused);
    EXPECT_EQ(lowered.width, vexocommon::kLeastFittedWidth);
    EXPECT_EQ(lowered.height, 180);
    EXPECT_TRUE(lowered.audioLowered);
    EXPECT_LT(lowered.audioBitRate, 128000);
    EXPECT_GE(lowered.audioBitRate, vexocommon::AudioBitRateFloor("aac", 2, 128000));
    EXPECT_GE(lowered.budget.videoBitRate, Floor(lowered));
    EXPECT_EQ(vexocommon::SizeFitNote(lowered, 500 * 1024),
              "scaled to 320x180, audio at " + std::to_string(lowered.audioBitRate / 1000) +
                  " kbit/s to fit 500 KB");

    const SizeFit refused = FitToSizeLimit(Clip(100));
    ASSERT_TRUE(refused.budget.refused);
    const int64_t smallest = refused.budget.smallestSize;
    EXPECT_GT(smallest, 100 * 1024);
    EXPECT_EQ(vexocommon::SizeFitNote(refused, 100 * 1024), "");
    const SizeFit least = FitToSizeLimit(Clip(smallest / 1024));
    ASSERT_FALSE(least.budget.refused);
    EXPECT_EQ(least.audioBitRate, vexocommon::AudioBitRateFloor("aac", 2, 128000));
    EXPECT_GE(least.budget.videoBitRate, Floor(least));
    EXPECT_TRUE(FitToSizeLimit(Clip(smallest / 1024 - 1)).budget.refused);
}

// What cannot be scaled or lowered is left as it is: a picture already below the least
// width, PCM audio, an unknown picture.
TEST(SizeFit, WhatCannotChangeIsKept)
{
    SizeFitInput small = Clip(300);
    small.width = 176;
    small.height = 144;
    small.audioEncoder = "pcm_s16le";
    small.budget.audioBitRate = 64000;
    const SizeFit fit = FitToSizeLimit(small);
    EXPECT_FALSE(fit.scaled);
    EXPECT_FALSE(fit.audioLowered);
    EXPECT_EQ(fit.audioBitRate, 64000);

    SizeFitInput unknown = Clip(1000);
    unknown.width = 0;
    const SizeFit kept = FitToSizeLimit(unknown);
    EXPECT_FALSE(kept.scaled);
    EXPECT_FALSE(kept.budget.refused);
}

} // namespace
