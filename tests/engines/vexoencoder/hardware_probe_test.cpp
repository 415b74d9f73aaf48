// A conversion asks the hardware once, however many attempts a size limit takes: run in
// the test's own process with a probe that counts (and, for the fallback, one that finds an
// encoder whose device then fails on the file).
#include "conversion.h"
#include "engine_client.h"
#include "engine_result.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using morvane::test::Q;

struct Report
{
    std::vector<std::string> statuses;
    std::string error;
};

int OnProgress(int code, uint16_t subCode, intptr_t value, void* context)
{
    auto* report = static_cast<Report*>(context);
    if (code == VXE_PROGRESS_STATUS && subCode == VXE_STATUS_TEXT)
        report->statuses.emplace_back(reinterpret_cast<const char*>(value));
    if (code == VXE_PROGRESS_STATUS && subCode == VXE_STATUS_ERROR)
        report->error = reinterpret_cast<const char*>(value);
    return 0;
}

int Convert(const std::string& commandText, const vexo::HardwareProbe& probe, Report& report)
{
    const CONVERTREQUEST request = {commandText.c_str(), OnProgress, &report};
    vexo::Conversion conversion(request, probe);
    return conversion.Run();
}

TEST(HardwareProbe, OncePerSizeLimitedConversion)
{
    const std::string source = morvane::test::StandardSource("mp4");
    ASSERT_FALSE(source.empty());
    const fs::path folder = morvane::test::MakeTempFolder("hardware_probe");
    constexpr int64_t kLimit = 200000;

    // A probe as the machine answers it (no VAAPI device on CI: the software encoder), and
    // one that finds an encoder on no device, which then fails on the file.
    const AVCodec* vaapi = avcodec_find_encoder_by_name("h264_vaapi");
    const struct
    {
        const char* name;
        const char* codec;
        bool deviceFails;
    } cases[] = {
        {"machine, H.264", "libx264", false},
        {"machine, two passes", "mpeg4", false},
        {"device fails on the file", "libx264", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.deviceFails && !vaapi)
            continue; // an FFmpeg without VAAPI encoders
        int probes = 0;
        const vexo::HardwareProbe probe = [&](AVCodecID codec, const std::string& device) {
            ++probes;
            if (!c.deviceFails)
                return vexo::ProbeHardwareEncoder(codec, device);
            vexo::HardwareEncoder found;
            found.codec = vaapi;
            return found;
        };
        const fs::path output = folder / (std::string(c.codec) + ".mp4");
        Report report;
        const int result = Convert("encoder -i " + Q(source) + " -fs " + std::to_string(kLimit) +
                                       " -f mp4 -vcodec " + c.codec +
                                       " -s 320x240 -b 3000000 -ab 64000 -hw -y " + Q(output),
                                   probe, report);
        ASSERT_EQ(result, 0) << report.error;
        EXPECT_EQ(probes, 1);
        EXPECT_LE(int64_t(fs::file_size(output)), kLimit);
        // The encoder is named before the first attempt, and again after the fallback.
        std::vector<std::string> notes;
        for (const std::string& status : report.statuses) {
            if (status.find("(video encoder: ") != std::string::npos)
                notes.push_back(status);
        }
        ASSERT_EQ(notes.size(), c.deviceFails ? 2u : 1u);
        if (c.deviceFails) {
            EXPECT_NE(notes[0].find("video encoder: h264_vaapi)"), std::string::npos) << notes[0];
            EXPECT_NE(notes[1].find("video encoder: libx264, software: the hardware encoder "
                                    "failed: "),
                      std::string::npos)
                << notes[1];
        }
    }
}

} // namespace
