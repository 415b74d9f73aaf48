// The engine's support for today's codecs, without media: encoder settings, the VAAPI
// probe on a machine without a usable device, where text subtitles go, and the escaping
// of a file name handed to the subtitle renderer.
#include "encoder_settings.h"
#include "hw_encoder.h"
#include "output_plan.h"
#include "subtitle_track.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

extern "C" {
#include <libavutil/opt.h>
}

namespace {

using vexo::EncodeOptions;
using vexo::OutputPlan;

TEST(EncoderSettings, SpeedSettingsOfTheNewCodecsOnly)
{
    // The codecs of the original formats keep the encoders' own defaults.
    for (const char* unchanged : {"libx264", "mpeg4", "aac", "libmp3lame", "flv"})
        EXPECT_TRUE(vexo::EncoderOptionsFor(unchanged).empty()) << unchanged;
    for (const char* tuned : {"libx265", "libsvtav1", "libvpx-vp9", "libaom-av1"})
        EXPECT_FALSE(vexo::EncoderOptionsFor(tuned).empty()) << tuned;

    // Every option, at every effort, is one the encoder of this FFmpeg opens with.
    for (const char* name : {"libx264", "libx265", "libsvtav1", "libvpx-vp9", "libopus", "flac"}) {
        const AVCodec* codec = avcodec_find_encoder_by_name(name);
        ASSERT_TRUE(codec) << name;
        const vexo::CodecContextPtr context(avcodec_alloc_context3(codec));
        ASSERT_TRUE(context);
        for (const auto effort : {vexo::EncoderEffort::Faster, vexo::EncoderEffort::Balanced,
                                  vexo::EncoderEffort::Smaller})
            for (const auto& [key, value] : vexo::EncoderOptionsFor(name, effort))
                EXPECT_TRUE(
                    av_opt_find(context.get(), key.c_str(), nullptr, 0, AV_OPT_SEARCH_CHILDREN))
                    << name << " " << key;
    }
}

// Each effort of the four video encoders that have levels reaches the encoder's options as
// its own set; every other encoder runs the same at any effort.
TEST(EncoderSettings, EffortChoosesTheEncoderOptions)
{
    using vexo::EncoderEffort;
    const auto applied = [](const char* name, EncoderEffort effort) {
        const AVCodec* codec = avcodec_find_encoder_by_name(name);
        const vexo::CodecContextPtr context(avcodec_alloc_context3(codec));
        AVDictionary* options = nullptr;
        EXPECT_EQ(vexo::ApplyEncoderSettings(name, "matroska", context.get(), &options, effort), 0);
        const vexo::DictionaryPtr owner(options);
        std::map<std::string, std::string> values;
        for (const AVDictionaryEntry* entry = nullptr;
             (entry = av_dict_get(options, "", entry, AV_DICT_IGNORE_SUFFIX));)
            values[entry->key] = entry->value;
        return values;
    };
    for (const char* name : {"libx264", "libx265", "libsvtav1", "libvpx-vp9"}) {
        const auto faster = applied(name, EncoderEffort::Faster);
        const auto balanced = applied(name, EncoderEffort::Balanced);
        const auto smaller = applied(name, EncoderEffort::Smaller);
        EXPECT_NE(faster, balanced) << name;
        EXPECT_NE(smaller, balanced) << name;
        EXPECT_NE(faster, smaller) << name;
        for (const EncoderEffort effort : {EncoderEffort::Faster, EncoderEffort::Smaller}) {
            const auto& listed = vexo::EncoderOptionsFor(name, effort);
            EXPECT_EQ(applied(name, effort),
                      (std::map<std::string, std::string>(listed.begin(), listed.end())))
                << name;
        }
    }
    // Balanced is what the factory presets always had.
    EXPECT_TRUE(applied("libx264", EncoderEffort::Balanced).empty());
    EXPECT_EQ(applied("libx265", EncoderEffort::Balanced).at("preset"), "superfast");
    for (const char* name : {"mpeg4", "libaom-av1", "libopus"})
        EXPECT_EQ(applied(name, EncoderEffort::Smaller), applied(name, EncoderEffort::Balanced))
            << name;
}

TEST(EncoderSettings, H265InMp4IsTaggedForPlayers)
{
    const AVCodec* codec = avcodec_find_encoder_by_name("libx265");
    ASSERT_TRUE(codec);
    for (const auto& [container, tagged] :
         std::vector<std::pair<std::string, bool>>{{"mp4", true}, {"matroska", false}}) {
        vexo::CodecContextPtr context(avcodec_alloc_context3(codec));
        AVDictionary* options = nullptr;
        ASSERT_EQ(vexo::ApplyEncoderSettings("libx265", container, context.get(), &options), 0);
        const vexo::DictionaryPtr owner(options);
        EXPECT_EQ(context->codec_tag == MKTAG('h', 'v', 'c', '1'), tagged) << container;
        EXPECT_STREQ(av_dict_get(options, "preset", nullptr, 0)->value, "superfast");
    }
}

TEST(HardwareEncoder, MissingDeviceOrCodecGivesAReason)
{
    EXPECT_EQ(vexo::VaapiEncoderName(AV_CODEC_ID_H264), "h264_vaapi");
    EXPECT_EQ(vexo::VaapiEncoderName(AV_CODEC_ID_HEVC), "hevc_vaapi");
    EXPECT_EQ(vexo::VaapiEncoderName(AV_CODEC_ID_MPEG4), "");

    const vexo::HardwareEncoder missing =
        vexo::ProbeHardwareEncoder(AV_CODEC_ID_H264, "/nonexistent/dri/renderD128");
    EXPECT_EQ(missing.codec, nullptr);
    EXPECT_FALSE(missing.device);
    EXPECT_NE(missing.reason.find("/nonexistent/dri/renderD128 cannot be opened"),
              std::string::npos)
        << missing.reason;

    // A file that is no device at all is refused the same way.
    const vexo::HardwareEncoder notADevice = vexo::ProbeHardwareEncoder(AV_CODEC_ID_HEVC, "/dev/null");
    EXPECT_EQ(notADevice.codec, nullptr);
    EXPECT_FALSE(notADevice.reason.empty());

    const vexo::HardwareEncoder noEncoder = vexo::ProbeHardwareEncoder(AV_CODEC_ID_MPEG4, {});
    EXPECT_EQ(noEncoder.codec, nullptr);
    EXPECT_EQ(noEncoder.reason, "no hardware encoder for mpeg4");

    // Without a render node on the machine, none is found; a given path is used as it is.
    if (!std::filesystem::exists("/dev/dri/renderD128")) {
        EXPECT_EQ(vexo::FindRenderNode({}), "");
    }
    EXPECT_EQ(vexo::FindRenderNode("/dev/dri/renderD129"), "/dev/dri/renderD129");
}

TEST(HardwareEncoder, PlanFallsBackToSoftwareAndSaysWhy)
{
    EncodeOptions options;
    options.inputs.push_back({"/in/clip.mkv", 0});
    options.outputPath = "/out/clip.mkv";
    options.format = "matroska";
    options.videoCodecGiven = true;
    options.videoCodec = "libx265";
    options.hardware = true;
    options.hardwareDevice = "/nonexistent/renderD128";
    OutputPlan plan;
    std::string error;
    ASSERT_EQ(plan.Choose(options, error), 0) << error;
    EXPECT_FALSE(plan.UsesHardware());
    EXPECT_EQ(plan.HardwareDevice(), nullptr);
    EXPECT_STREQ(plan.VideoCodec()->name, "libx265");
    EXPECT_EQ(plan.EncoderNote().rfind("video encoder: libx265, software: the VAAPI device "
                                       "/nonexistent/renderD128 cannot be opened",
                                       0),
              0u)
        << plan.EncoderNote();

    // Software by choice: the note names the encoder only.
    options.hardware = false;
    ASSERT_EQ(plan.Choose(options, error), 0) << error;
    EXPECT_EQ(plan.EncoderNote(), "video encoder: libx265");

    // The software path of a plan: no upload to a device in the filters.
    vexo::VideoSource source;
    source.width = 320;
    source.height = 240;
    source.pixelFormat = AV_PIX_FMT_YUV420P;
    vexo::FilterPlan filters;
    AVRational rate;
    ASSERT_EQ(plan.PlanVideo(source, false, filters, rate, error), 0) << error;
    EXPECT_EQ(filters.chain.find("hwupload"), std::string::npos) << filters.chain;
}

TEST(SubtitleTrack, TracksGoWhereTheContainerHoldsThem)
{
    const auto format = [](const char* name) { return av_guess_format(name, nullptr, nullptr); };
    const struct
    {
        const char* muxer;
        AVCodecID input;
        AVCodecID output;
    } cases[] = {
        {"matroska", AV_CODEC_ID_SUBRIP, AV_CODEC_ID_SUBRIP}, // kept as it is
        {"matroska", AV_CODEC_ID_ASS, AV_CODEC_ID_ASS},
        {"matroska", AV_CODEC_ID_MOV_TEXT, AV_CODEC_ID_SUBRIP}, // Matroska has no mov_text
        {"mp4", AV_CODEC_ID_SUBRIP, AV_CODEC_ID_MOV_TEXT},
        {"mp4", AV_CODEC_ID_ASS, AV_CODEC_ID_MOV_TEXT},
        {"mov", AV_CODEC_ID_SUBRIP, AV_CODEC_ID_MOV_TEXT},
        {"webm", AV_CODEC_ID_SUBRIP, AV_CODEC_ID_WEBVTT},
        {"webm", AV_CODEC_ID_ASS, AV_CODEC_ID_WEBVTT},
        // pictures are copied where they fit, never turned into text
        {"matroska", AV_CODEC_ID_DVD_SUBTITLE, AV_CODEC_ID_DVD_SUBTITLE},
        {"matroska", AV_CODEC_ID_HDMV_PGS_SUBTITLE, AV_CODEC_ID_HDMV_PGS_SUBTITLE},
        {"mp4", AV_CODEC_ID_DVD_SUBTITLE, AV_CODEC_ID_NONE},
        {"webm", AV_CODEC_ID_HDMV_PGS_SUBTITLE, AV_CODEC_ID_NONE},
        {"avi", AV_CODEC_ID_SUBRIP, AV_CODEC_ID_NONE},
        {"flv", AV_CODEC_ID_SUBRIP, AV_CODEC_ID_NONE},
        {"3gp", AV_CODEC_ID_SUBRIP, AV_CODEC_ID_NONE},
    };
    for (const auto& c : cases) {
        const AVOutputFormat* muxer = format(c.muxer);
        ASSERT_TRUE(muxer) << c.muxer;
        EXPECT_EQ(vexo::SubtitleTrack::OutputCodecFor(muxer, c.input), c.output)
            << c.muxer << " " << avcodec_get_name(c.input);
    }
}

TEST(SubtitleBurn, FileNameCannotEscapeTheFilterOption)
{
    EXPECT_EQ(vexo::EscapeFilterValue("/a/b.mkv"), "/a/b.mkv");
    // One level for the option parser, one for the graph parser: each special character
    // ends up behind three backslashes.
    EXPECT_EQ(vexo::EscapeFilterValue("a:b"), "a\\\\\\:b");
    EXPECT_EQ(vexo::EscapeFilterValue("it's"), "it\\\\\\'s");

    EncodeOptions options;
    options.inputs.push_back({"/in/x", 0});
    options.outputPath = "/out/clip.mkv";
    options.format = "matroska";
    options.burnSubtitles = 1;
    OutputPlan plan;
    std::string error;
    ASSERT_EQ(plan.Choose(options, error), 0) << error;
    vexo::VideoSource source;
    source.width = 320;
    source.height = 240;
    source.pixelFormat = AV_PIX_FMT_YUV420P;
    source.subtitlePath = "/in/a',subtitles=x[out];b:c.mkv";
    source.subtitleShiftUs = 2500000;
    vexo::FilterPlan filters;
    AVRational rate;
    ASSERT_EQ(plan.PlanVideo(source, false, filters, rate, error), 0) << error;
    // The renderer sees the file's own timeline, and the whole name is one value.
    EXPECT_EQ(filters.chain.rfind("setpts=PTS+2.500000/TB,subtitles=filename=", 0), 0u)
        << filters.chain;
    EXPECT_NE(filters.chain.find(":si=1,setpts=PTS-2.500000/TB,"), std::string::npos)
        << filters.chain;

}

} // namespace
