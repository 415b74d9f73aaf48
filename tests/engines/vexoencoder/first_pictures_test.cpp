// A video whose field order is not stated is measured on the conversion's own first
// pictures: the input is opened and decoded once per attempt, the measure runs in the first
// attempt only, and the pictures and sound held back meanwhile all reach the output.
#include "conversion.h"
#include "engine_client.h"
#include "interlace_check.h"
#include "media_input.h"
#include "process.h"
#include "stream_decoder.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

using morvane::test::Q;

struct Counts
{
    int64_t files = 0;
    int64_t decoders = 0;
    int64_t measured = 0;

    static Counts Now()
    {
        return {vexo::MediaInput::FilesOpened(), vexo::StreamDecoder::Opened(),
                vexo::InterlaceMeasure::PicturesMeasured()};
    }
    Counts operator-(const Counts& before) const
    {
        return {files - before.files, decoders - before.decoders, measured - before.measured};
    }
};

struct Report
{
    int attempts = 0; // each attempt that writes announces the output's length
    std::string error;
};

int OnProgress(int code, uint16_t subCode, intptr_t value, void* context)
{
    auto* report = static_cast<Report*>(context);
    if (code == VXE_PROGRESS_POSITION && subCode == VXE_POSITION_TOTAL)
        ++report->attempts;
    if (code == VXE_PROGRESS_STATUS && subCode == VXE_STATUS_ERROR)
        report->error = reinterpret_cast<const char*>(value);
    return 0;
}

TEST(FirstPictures, MeasuredOnTheConversionsOwnDecoder)
{
    const fs::path folder = morvane::test::MakeTempFolder("first_pictures");
    // Woven fields in a stream that does not say so, with sound interleaved.
    const fs::path source = folder / "woven.avi";
    ASSERT_TRUE(morvane::test::GenerateMedia(
        source.string(), {"-f", "lavfi", "-i",
                          "testsrc=size=720x576:rate=50:duration=4,tinterlace=mode=interleave_top",
                          "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=4",
                          "-c:v", "mpeg4", "-q:v", "2", "-c:a", "pcm_s16le", "-f", "avi"}));

    const struct
    {
        const char* name;
        const char* options;
        bool retries; // the size limit makes it try more than once
    } cases[] = {
        {"one attempt", "-f avi -vcodec mpeg4 -b 2000000 -acodec libmp3lame -ab 64000", false},
        {"size limited", "-fs 300000 -f mp4 -vcodec mpeg4 -b 3000000 -acodec aac -ab 64000", true},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path output =
            folder / ("out" + std::to_string(++index) + (c.retries ? ".mp4" : ".avi"));
        const std::string command =
            "encoder -i " + Q(source) + " " + c.options + " -y " + Q(output);
        Report report;
        const CONVERTREQUEST request = {command.c_str(), OnProgress, &report};
        const Counts before = Counts::Now();
        vexo::Conversion conversion(request);
        ASSERT_EQ(conversion.Run(), 0) << report.error;
        const Counts used = Counts::Now() - before;

        if (c.retries)
            EXPECT_GE(report.attempts, 2);
        else
            EXPECT_EQ(report.attempts, 1);
        EXPECT_EQ(used.files, report.attempts);
        EXPECT_EQ(used.decoders, 2 * report.attempts); // the video's and the sound's
        EXPECT_EQ(used.measured, vexo::InterlaceMeasure::kPictures);
        if (c.retries)
            continue; // a retry may end the output early, by design
        // Every picture held back went on, once: 4 s at 25 pictures a second.
        const auto frames = morvane::test::RunProgram(
            {"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
             "stream=nb_read_frames", "-of", "csv=p=0", output.string()});
        EXPECT_EQ(std::atoi(frames.output.c_str()), 100);
        EXPECT_NEAR(
            std::atof(
                morvane::test::FfprobeValue(output.string(), "stream=duration", "a:0").c_str()),
            4.0, 0.1);
    }
}

} // namespace
