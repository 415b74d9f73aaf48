// The output plan's copy decisions, fed with stream parameters: which streams are copied,
// which converted, and why.
#include "output_plan.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using vexo::CopyDecision;
using vexo::CopyReason;
using vexo::EncodeOptions;
using vexo::OutputPlan;
using vexo::StreamFacts;

// An MP4 preset of H.264 and AAC that asks for nothing of its own.
EncodeOptions Mp4Options()
{
    // The base that the cases change. It names codecs but no size, rate, bit rate or profile, so
    // nothing here forces a conversion by itself.
    EncodeOptions options;
    options.inputs.push_back({"/in/clip.mkv", 0});
    options.outputPath = "/out/clip.mp4";
    options.format = "mp4";
    // The format and both codecs are named as encoders, libx264 and libfaac. The plan has to match
    // them with the codec of a stream, H.264 and AAC, to find that a copy would do.
    options.videoCodecGiven = true;
    options.videoCodec = "libx264";
    options.audioCodec = "libfaac";
    return options;
}

// A stream that the base options can copy. Its values sit between those asked for in the cases:
// level 40 is below 41 and above 31, and 4 000 000 bit/s is below 5 000 000 and above 3 000 000.
StreamFacts H264()
{
    StreamFacts facts;
    facts.type = AVMEDIA_TYPE_VIDEO;
    facts.codec = AV_CODEC_ID_H264;
    facts.profile = FF_PROFILE_H264_HIGH;
    facts.level = 40;
    facts.bitRate = 4000000;
    facts.fileName = "clip.mkv";
    facts.width = 1920;
    facts.height = 1080;
    facts.pixelFormat = AV_PIX_FMT_YUV420P;
    facts.frameRate = {25, 1};
    facts.sampleAspect = {1, 1};
    // A reorder depth above 0 means that frames are stored out of display order, as B-frames
    // require. The case with no B-frames allowed is decided on this.
    facts.reorderDepth = 2;
    return facts;
}

// The audio counterpart: 128 000 bit/s lies between the 160 000 and the 96 000 asked for below, so
// one request is met by a copy and the other is not.
StreamFacts Aac()
{
    StreamFacts facts;
    facts.type = AVMEDIA_TYPE_AUDIO;
    facts.codec = AV_CODEC_ID_AAC;
    facts.profile = FF_PROFILE_AAC_LOW;
    facts.bitRate = 128000;
    facts.fileName = "clip.mkv";
    facts.sampleRate = 48000;
    facts.channels = 2;
    return facts;
}

// Runs the two steps in their order: the plan is chosen from the options alone, then one stream is
// judged against it. A decision to convert is also a success with result 0; a negative result is
// kept for a stream that can be neither copied nor converted.
CopyDecision Decide(const EncodeOptions& options, const StreamFacts& facts)
{
    OutputPlan plan;
    std::string error;
    EXPECT_EQ(plan.Choose(options, error), 0) << error;
    CopyDecision decision;
    EXPECT_EQ(plan.DecideCopy(facts, decision, error), 0) << error;
    return decision;
}

TEST(CopyPlan, CopiesWhatWouldComeOutTheSameAndSaysWhyNot)
{
    using Change = std::function<void(EncodeOptions&, StreamFacts&)>;
    // Each case changes one aspect of a stream that could otherwise be copied, so the reason found
    // is due to that change.
    const struct
    {
        const char* name;
        bool video;
        // Takes both sides, since a mismatch can come from the request (a size asked for) or from
        // the stream (10-bit video).
        Change change;
        CopyReason reason;
    } cases[] = {
        {"video as it is", true, [](EncodeOptions&, StreamFacts&) {}, CopyReason::Same},
        {"audio as it is", false, [](EncodeOptions&, StreamFacts&) {}, CopyReason::Same},
        {"the same size, rate and bit rate asked", true,
         [](EncodeOptions& o, StreamFacts&) {
             o.width = 1920;
             o.height = 1080;
             o.frameRateNum = 25;
             o.frameRateDen = 1;
             // The asked bit rate acts as a ceiling, not as a value to hit: a stream of 4 000 000
             // bit/s satisfies a request for 5 000 000.
             o.videoBitRate = 5000000;
         },
         CopyReason::Same},
        {"the same audio values asked", false,
         [](EncodeOptions& o, StreamFacts&) {
             o.sampleRate = 48000;
             o.channels = 2;
             // The same ceiling for audio: 128 000 is within 160 000.
             o.audioBitRate = 160000;
         },
         CopyReason::Same},
        {"a device's profile the stream keeps to", true,
         [](EncodeOptions& o, StreamFacts& f) {
             o.videoProfile = "main";
             o.videoLevel = 41;
             // Constrained Baseline is a subset of Main, so a device that plays Main plays this
             // stream, and level 4.0 is within 4.1.
             f.profile = FF_PROFILE_H264_CONSTRAINED_BASELINE;
         },
         CopyReason::Same},
        // The user's choice, and what only converting gives.
        {"always convert", true, [](EncodeOptions& o, StreamFacts&) { o.alwaysConvert = true; },
         CopyReason::AlwaysConvert},
        {"always convert, audio", false,
         [](EncodeOptions& o, StreamFacts&) { o.alwaysConvert = true; }, CopyReason::AlwaysConvert},
        {"a clip", true, [](EncodeOptions& o, StreamFacts&) { o.startUs = 1000000; },
         CopyReason::Clip},
        {"a clip's end", false, [](EncodeOptions& o, StreamFacts&) { o.durationUs = 5000000; },
         CopyReason::Clip},
        {"a size limit", false, [](EncodeOptions& o, StreamFacts&) { o.maxSize = 1000000; },
         CopyReason::SizeLimit},
        {"a late replacement track", false,
         [](EncodeOptions&, StreamFacts& f) { f.offsetUs = 500000; }, CopyReason::Offset},
        // Video.
        {"another codec", true, [](EncodeOptions&, StreamFacts& f) { f.codec = AV_CODEC_ID_HEVC; },
         CopyReason::Codec},
        {"a codec the container cannot hold", true,
         [](EncodeOptions& o, StreamFacts& f) {
             o.outputPath = "/out/clip.flv";
             o.format = "flv";
             // The requested codec and the stream's are both HEVC, so the codec itself matches and
             // the container is the only obstacle left.
             o.videoCodec = "libx265";
             f.codec = AV_CODEC_ID_HEVC;
         },
         CopyReason::Container},
        {"a profile above the device's", true,
         [](EncodeOptions& o, StreamFacts&) { o.videoProfile = "main"; }, CopyReason::Profile},
        {"a level above the device's", true,
         [](EncodeOptions& o, StreamFacts&) { o.videoLevel = 31; }, CopyReason::Profile},
        {"B-frames for a device without", true,
         [](EncodeOptions& o, StreamFacts&) { o.maxBFrames = 0; }, CopyReason::Profile},
        {"another size", true,
         [](EncodeOptions& o, StreamFacts&) {
             // The stream is 1920x1080; a copy cannot change the picture size.
             o.width = 1280;
             o.height = 720;
         },
         CopyReason::PictureSize},
        {"another frame rate", true,
         [](EncodeOptions& o, StreamFacts&) {
             o.frameRateNum = 30;
             o.frameRateDen = 1;
         },
         CopyReason::FrameRate},
        {"10-bit H.264", true,
         [](EncodeOptions&, StreamFacts& f) { f.pixelFormat = AV_PIX_FMT_YUV420P10LE; },
         CopyReason::PixelFormat},
        {"another pixel format asked", true,
         [](EncodeOptions& o, StreamFacts&) { o.pixelFormat = "yuv444p"; },
         CopyReason::PixelFormat},
        {"a crop", true, [](EncodeOptions& o, StreamFacts&) { o.cropLeft = 8; }, CopyReason::Crop},
        {"deinterlaced", true, [](EncodeOptions&, StreamFacts& f) { f.deinterlaced = true; },
         CopyReason::Filter},
        {"turned upright", true, [](EncodeOptions&, StreamFacts& f) { f.turned = true; },
         CopyReason::Filter},
        {"subtitles drawn in", true, [](EncodeOptions& o, StreamFacts&) { o.burnSubtitles = 0; },
         CopyReason::Filter},
        {"HDR tone-mapped", true,
         [](EncodeOptions& o, StreamFacts& f) {
             // HDR counts here together with the request to tone-map it, which works on decoded
             // pictures and so rules out a copy.
             f.hdr = true;
             o.toneMap = true;
         },
         CopyReason::Filter},
        {"a rate above the asked one", true,
         [](EncodeOptions& o, StreamFacts&) { o.videoBitRate = 3000000; }, CopyReason::BitRate},
        {"a device's rate buffer", true,
         [](EncodeOptions& o, StreamFacts&) { o.maxRate = 2000000; }, CopyReason::BitRate},
        {"a rate not known", true,
         [](EncodeOptions& o, StreamFacts& f) {
             o.videoBitRate = 5000000;
             // A rate of 0 means not known. It must not pass as being below 5 000 000, because
             // nothing shows that the stream keeps to the ceiling.
             f.bitRate = 0;
         },
         CopyReason::BitRate},
        // Audio.
        {"another audio codec", false,
         [](EncodeOptions&, StreamFacts& f) { f.codec = AV_CODEC_ID_MP3; }, CopyReason::Codec},
        {"PCM where AAC is asked", false,
         [](EncodeOptions&, StreamFacts& f) { f.codec = AV_CODEC_ID_PCM_S16LE; },
         CopyReason::Codec},
        {"HE-AAC", false, [](EncodeOptions&, StreamFacts& f) { f.profile = FF_PROFILE_AAC_HE; },
         CopyReason::Profile},
        {"another sample rate", false, [](EncodeOptions& o, StreamFacts&) { o.sampleRate = 44100; },
         CopyReason::SampleRate},
        {"a down-mix", false, [](EncodeOptions& o, StreamFacts&) { o.channels = 1; },
         CopyReason::Channels},
        {"an audio rate above the asked one", false,
         [](EncodeOptions& o, StreamFacts&) { o.audioBitRate = 96000; }, CopyReason::BitRate},
        // A picture is always made.
        {"a frame grab", true,
         [](EncodeOptions& o, StreamFacts&) {
             o.outputPath = "/out/grab.png";
             o.format = "image2";
             // With no codec given, the image format decides it. The stream is H.264 and the
             // output a picture, so the codec differs and the frame is encoded.
             o.videoCodecGiven = false;
             o.videoCodec.clear();
         },
         CopyReason::Codec},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so one change does not leak into the next.
        EncodeOptions options = Mp4Options();
        StreamFacts facts = c.video ? H264() : Aac();
        c.change(options, facts);
        const CopyDecision decision = Decide(options, facts);
        EXPECT_EQ(decision.reason, c.reason);
        // Under a converting preset a copy happens for this one reason only. The copying preset in
        // the next test has a reason of its own, Asked.
        EXPECT_EQ(decision.copy, c.reason == CopyReason::Same);
    }
}

TEST(CopyPlan, CopyingPresetCopiesWhatTheContainerHoldsAndRefusesTheRest)
{
    EncodeOptions options = Mp4Options();
    // Copy in place of an encoder's name turns the question round: not whether a conversion is
    // needed, but whether the container can hold the packets as they are.
    options.videoCodec = "copy";
    options.audioCodec = "copy";
    options.alwaysConvert = true; // the preset's choice wins
    StreamFacts pcm = Aac();
    pcm.codec = AV_CODEC_ID_PCM_S16LE;
    // 10-bit and turned video would each be converted under the preset above. Here neither
    // matters, as no picture is decoded.
    StreamFacts tenBits = H264();
    tenBits.pixelFormat = AV_PIX_FMT_YUV420P10LE;
    tenBits.turned = true;

    OutputPlan plan;
    std::string error;
    ASSERT_EQ(plan.Choose(options, error), 0) << error;
    EXPECT_TRUE(plan.CopiesVideo());
    EXPECT_TRUE(plan.CopiesAudio());
    EXPECT_STREQ(plan.Format()->name, "mp4");
    CopyDecision decision;
    ASSERT_EQ(plan.DecideCopy(tenBits, decision, error), 0) << error;
    EXPECT_TRUE(decision.copy);
    EXPECT_EQ(decision.reason, CopyReason::Asked);
    // PCM in MP4 is an error rather than a silent conversion, because a copying preset has no
    // encoder to fall back on.
    EXPECT_LT(plan.DecideCopy(pcm, decision, error), 0);
    EXPECT_EQ(error, "MP4 cannot hold the PCM audio of \"clip.mkv\": choose MKV, or a preset "
                     "that converts.");

    // Matroska holds it.
    options.outputPath = "/out/clip.mkv";
    // The options now describe a Matroska output and stay so: the refusals at the end of this test
    // start from them.
    options.format = "matroska";
    // A new plan, since the first one was chosen for MP4.
    OutputPlan matroska;
    ASSERT_EQ(matroska.Choose(options, error), 0) << error;
    ASSERT_EQ(matroska.DecideCopy(pcm, decision, error), 0) << error;
    EXPECT_TRUE(decision.copy);

    // A container without a table of codecs holds its own codec only.
    EncodeOptions aac;
    aac.inputs.push_back({"/in/song.mp3", 0});
    aac.outputPath = "/out/song.aac";
    aac.format = "aac";
    aac.audioCodec = "copy";
    StreamFacts mp3 = Aac();
    mp3.codec = AV_CODEC_ID_MP3;
    mp3.fileName = "song.mp3";
    OutputPlan adts;
    ASSERT_EQ(adts.Choose(aac, error), 0) << error;
    // The ADTS container takes the AAC stream, so the refusal of the MP3 below is due to the codec
    // and not to copying as such.
    ASSERT_EQ(adts.DecideCopy(Aac(), decision, error), 0) << error;
    EXPECT_TRUE(decision.copy);
    // The text still holds the message about PCM. Clearing it makes sure that the one checked next
    // was written by this call.
    error.clear();
    EXPECT_LT(adts.DecideCopy(mp3, decision, error), 0);
    EXPECT_EQ(error, "AAC cannot hold the MP3 audio of \"song.mp3\": choose MKV, or a preset "
                     "that converts.");

    // What changes the packets is refused before anything is opened.
    for (const auto& change : std::vector<std::function<void(EncodeOptions&)>>{
             [](EncodeOptions& o) { o.startUs = 2000000; },
             [](EncodeOptions& o) { o.durationUs = 2000000; },
             [](EncodeOptions& o) { o.cropTop = 2; }, [](EncodeOptions& o) { o.maxSize = 1 << 20; },
             [](EncodeOptions& o) { o.burnSubtitles = 0; }}) {
        // Each change is applied to its own copy, so a refusal has a single cause. A subtitle
        // choice of 0 counts as a request, as it does in the table above: 0 is a valid index, not
        // off.
        EncodeOptions changed = options;
        change(changed);
        OutputPlan refused;
        error.clear();
        // The refusal comes from Choose itself, which knows only the options, so no stream facts
        // are needed to give it.
        EXPECT_LT(refused.Choose(changed, error), 0);
        // Only the advice shared by these messages is compared; the part that names the cause may
        // differ.
        EXPECT_NE(error.find("choose a preset that converts"), std::string::npos) << error;
    }
}

} // namespace
