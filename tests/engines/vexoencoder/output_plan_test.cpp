// The output plan's decisions, without media: containers, encoders, layouts and filters.
#include "engine_result.h"
#include "output_plan.h"
#include "vexoencoder.h"

#include <gtest/gtest.h>

namespace {

using vexo::ChannelLayout;
using vexo::EncodeOptions;
using vexo::OutputPlan;

// One input at a path that is only a name here, since the plan is checked without media. An empty
// format leaves the container to the output's extension: "/out/a.flv" alone gives "flv".
EncodeOptions Options(const std::string& output, const std::string& format = {})
{
    EncodeOptions options;
    options.inputs.push_back({"/in/clip.flv", 0});
    options.outputPath = output;
    options.format = format;
    return options;
}

// Each row goes through Choose alone, and the muxer and both codecs are then read back from the
// plan. Rows that name no codec check the container's defaults.
TEST(OutputPlan, ChoosesContainerAndEncoders)
{
    const struct
    {
        // Built in place by Options, or by a lambda called at once where a row needs more fields
        // than Options takes.
        EncodeOptions options;
        const char* muxer;
        AVCodecID video; // AV_CODEC_ID_NONE: no video
        // AV_CODEC_ID_NONE here means that the output has no sound.
        AVCodecID audio;
    } cases[] = {
        {Options("/out/a.avi", "avi"), "avi", AV_CODEC_ID_MPEG4, AV_CODEC_ID_MP3},
        {Options("/out/a.flv"), "flv", AV_CODEC_ID_FLV1, AV_CODEC_ID_MP3},
        // an audio format takes no video unless one is named
        {Options("/out/a.mp3"), "mp3", AV_CODEC_ID_NONE, AV_CODEC_ID_MP3},
        // a picture has no sound
        {Options("/out/a.png", "image2"), "image2", AV_CODEC_ID_PNG, AV_CODEC_ID_NONE},
        // the catalog's names for codecs and containers
        {[] {
             EncodeOptions o = Options("/out/a.wma", "wma");
             // Given, but with an empty name; together with noVideo the plan must still want no
             // video.
             o.videoCodecGiven = true;
             o.noVideo = true;
             return o;
         }(),
         "asf", AV_CODEC_ID_NONE, AV_CODEC_ID_WMAV2},
        // MP4 that cannot carry H.263 and AMR becomes its sibling 3GP
        {[] {
             // Only the muxer changes: the output path still ends in ".mp4" while the plan's
             // format is "3gp". The audio codec is named as an encoder, and is expected back as
             // the codec id AV_CODEC_ID_AMR_NB.
             EncodeOptions o = Options("/out/a.mp4", "mp4");
             o.videoCodecGiven = true;
             o.videoCodec = "h263";
             o.audioCodec = "libamr_nb";
             return o;
         }(),
         "3gp", AV_CODEC_ID_H263, AV_CODEC_ID_AMR_NB},
        {[] {
             // The counterpart of the row above: a codec that MP4 carries must leave the container
             // "mp4".
             EncodeOptions o = Options("/out/a.mp4", "mp4");
             o.noAudio = true;
             o.videoCodecGiven = true;
             o.videoCodec = "mpeg4";
             return o;
         }(),
         "mp4", AV_CODEC_ID_MPEG4, AV_CODEC_ID_NONE},
    };
    for (const auto& c : cases) {
        OutputPlan plan;
        std::string error;
        // An ASSERT, because the lines below read the format and codecs that a failed Choose need
        // not have set. It ends the whole test, so the rows after a failing one are not tried.
        ASSERT_EQ(plan.Choose(c.options, error), 0) << c.options.outputPath << ": " << error;
        EXPECT_STREQ(plan.Format()->name, c.muxer) << c.options.outputPath;
        // VideoCodec() is dereferenced only once WantsVideo() has said yes, so a sound-only plan
        // needs no video encoder to point at.
        EXPECT_EQ(plan.WantsVideo() ? plan.VideoCodec()->id : AV_CODEC_ID_NONE, c.video)
            << c.options.outputPath;
        EXPECT_EQ(plan.WantsAudio() ? plan.AudioCodecId() : AV_CODEC_ID_NONE, c.audio)
            << c.options.outputPath;
    }
}

// Each way a name can be unknown: the format, the extension when no format is given, the video
// codec and the audio codec. The two codec cases use ".avi", so that the container is found and
// the codec is what fails.
TEST(OutputPlan, UnknownNamesFailWithAText)
{
    EncodeOptions unknownFormat = Options("/out/a.xyz", "nosuchformat");
    EncodeOptions unguessable = Options("/out/a.xyz");
    EncodeOptions unknownVideo = Options("/out/a.avi");
    unknownVideo.videoCodecGiven = true;
    unknownVideo.videoCodec = "nosuchcodec";
    EncodeOptions unknownAudio = Options("/out/a.avi");
    unknownAudio.audioCodec = "nosuchcodec";
    for (const EncodeOptions& options : {unknownFormat, unguessable, unknownVideo, unknownAudio}) {
        OutputPlan plan;
        std::string error;
        const int result = plan.Choose(options, error);
        // The raw code from Choose is left open; what counts is that callers see VXE_E_FAILED, not
        // VXE_E_INVALID, and get a text with it.
        EXPECT_EQ(vexo::EngineResult(result), VXE_E_FAILED) << options.outputPath;
        EXPECT_FALSE(error.empty());
    }
}

// The default layout for each count, in the order given: 1 is mono, 2 stereo, 6 is 5.1. These are
// native-order layouts, which hold no allocated memory, so the copies in the vector need no
// av_channel_layout_uninit.
std::vector<AVChannelLayout> Layouts(std::initializer_list<int> channels)
{
    std::vector<AVChannelLayout> layouts;
    for (int count : channels) {
        AVChannelLayout layout = {};
        av_channel_layout_default(&layout, count);
        layouts.push_back(layout);
    }
    return layouts;
}

// With nothing asked, the largest supported count not above the input's wins: 3 channels into {1,
// 2} give 2, and 8 into {1, 2, 6} give 6. If all are above the input, as with {2} for mono, the
// encoder's first is used. A count that is asked for is taken exactly or refused.
TEST(OutputPlan, ChoosesTheChannelLayout)
{
    const struct
    {
        // Empty when the encoder sets no limit; the asked count, or else the input's, then passes
        // through unchanged.
        std::vector<AVChannelLayout> supported;
        // 0 when no count is asked for.
        int asked;
        int input;
        int channels; // 0: refused
    } cases[] = {
        {Layouts({1, 2}), 0, 6, 2}, // 5.1 into a stereo encoder: stereo, not mono
        {Layouts({1, 2}), 0, 3, 2},
        {Layouts({1, 2}), 0, 1, 1},
        {Layouts({1, 2}), 0, 2, 2},
        {Layouts({2, 1}), 0, 6, 2}, // whatever order the encoder lists them in
        {Layouts({1, 2, 6}), 0, 8, 6},
        {Layouts({1, 2}), 1, 6, 1}, // -ac decides
        {Layouts({1, 2}), 6, 2, 0}, // ... but must be taken
        {Layouts({2}), 0, 1, 2},    // nothing fits: the encoder's first
        {{}, 0, 6, 6},              // any layout will do
        {{}, 3, 6, 3},
    };
    for (const auto& c : cases) {
        ChannelLayout chosen;
        std::string error;
        const bool ok =
            OutputPlan::ChooseLayout(c.supported, c.asked, c.input, "test", chosen, error);
        // A refusal must name the count that was asked for. The only refused row asks for 6, hence
        // the fixed text below; a refused row with another count needs its own text.
        EXPECT_EQ(ok, c.channels > 0) << c.asked << " " << c.input;
        if (ok)
            EXPECT_EQ(chosen.Channels(), c.channels) << c.asked << " " << c.input;
        else
            EXPECT_NE(error.find("6 channels"), std::string::npos) << error;
    }
}

// With no rate asked, 48000 comes down to 44100, and 16000 gives 11025: the highest rate not above
// it and also the nearest, 4975 away against 6050 for 22050. An empty list keeps the input's rate.
// An asked rate must be in the list, or the result is 0 with a text.
TEST(OutputPlan, ChoosesTheSampleRate)
{
    const std::vector<int> flv = {44100, 22050, 11025};
    std::string error;
    EXPECT_EQ(OutputPlan::ChooseSampleRate(flv, 0, 48000, "test", error), 44100);
    EXPECT_EQ(OutputPlan::ChooseSampleRate(flv, 0, 16000, "test", error), 11025);
    EXPECT_EQ(OutputPlan::ChooseSampleRate(flv, 22050, 48000, "test", error), 22050);
    EXPECT_EQ(OutputPlan::ChooseSampleRate({}, 0, 48000, "test", error), 48000);
    // Checked before the refusal below, which fills the same string.
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(OutputPlan::ChooseSampleRate(flv, 8000, 48000, "test", error), 0);
    EXPECT_NE(error.find("8000 Hz"), std::string::npos) << error;
}

// Compares the whole chain as text, so the order of the filters is checked as well as their
// values. The same plan is then asked again with other sources, which PlanVideo must allow after
// one Choose.
TEST(OutputPlan, BuildsTheFilterChains)
{
    EncodeOptions options = Options("/out/a.flv");
    // The start of 1.5 s does not show in the expected chain: its trim runs from 0 to 2.25 s, so
    // times there count from the start point.
    options.startUs = 1500000;
    options.durationUs = 2250000;
    // 320 columns less 8 on each side leave 304. Scaled into the 320x240 that the odd size
    // becomes, the 304x240 picture already fills the height, so it stays 304 wide and is not
    // stretched to 320.
    options.cropLeft = 8;
    options.cropRight = 8;
    options.width = 321; // odd sides become even for 4:2:0
    options.height = 241;
    // About 29.97 pictures a second, which must reach the fps filter as the exact fraction
    // 30000/1001.
    options.frameRateNum = 30000;
    options.frameRateDen = 1001;
    options.title = "T";
    options.author = "A";
    options.year = 2009;
    OutputPlan plan;
    std::string error;
    ASSERT_EQ(plan.Choose(options, error), 0) << error;

    vexo::VideoSource video;
    video.width = 320;
    video.height = 240;
    video.pixelFormat = AV_PIX_FMT_YUV420P;
    video.timeBase = {1, 1000};
    video.frameRate = {25, 1};
    vexo::FilterPlan filters;
    AVRational rate = {};
    ASSERT_EQ(plan.PlanVideo(video, false, filters, rate, error), 0) << error;
    // FLV cannot say its pixels are not square: what is left of the crop keeps its shape
    EXPECT_EQ(filters.chain, "trim=start=0:end=2.250000,crop=w=304:h=240:x=8:y=0:exact=1,"
                             "scale=w=304:h=240:flags=bicubic,setsar=sar=1,"
                             "fps=fps=30000/1001:start_time=0,trim=end=2.250000,"
                             "format=pix_fmts=yuv420p");
    // PlanVideo also hands the rate back, so that it agrees with the fps filter in the chain.
    EXPECT_EQ(rate.num, 30000);
    // a single picture is taken as it is, without the rate filter
    ASSERT_EQ(plan.PlanVideo(video, true, filters, rate, error), 0) << error;
    EXPECT_EQ(filters.chain.find("fps="), std::string::npos) << filters.chain;

    // 16 columns less 8 and 8 are 0. The margins are still those given to Choose; only the source
    // has changed.
    video.width = 16; // the margins leave nothing
    EXPECT_LT(plan.PlanVideo(video, false, filters, rate, error), 0);
    EXPECT_NE(error.find("crop margins"), std::string::npos) << error;
    video.width = video.height = 1; // too small whatever the margins
    // Emptied so that the text checked below can only come from the next call. The margins would
    // not fit a 1x1 picture either, but its size must be the reason given.
    error.clear();
    EXPECT_LT(plan.PlanVideo(video, false, filters, rate, error), 0);
    EXPECT_NE(error.find("too small to convert: 1x1"), std::string::npos) << error;

    // The author is written as "artist" and the year as "date", in text. The vectors are compared
    // in order, so the order of the tags counts too.
    const auto tags = plan.Tags();
    EXPECT_EQ(tags, (std::vector<std::pair<std::string, std::string>>{
                        {"title", "T"}, {"artist", "A"}, {"date", "2009"}}));
}

// Which pictures the encoder is given: H.264 stays at 8 bits unless a format is asked for;
// the other codecs keep their deeper formats.
TEST(OutputPlan, HighBitDepthSourcesGiveEightBitH264)
{
    const struct
    {
        const char* codec;
        // Never null: its first character is read below to tell whether a format was asked for.
        const char* pixelFormat; // asked for; "" none
        bool deepAllowed;        // a format of more than 8 bits among the choices
    } cases[] = {
        {"libx264", "", false},
        {"libx264", "yuv420p10le", true},
        {"libx265", "", true},
    };
    for (const auto& c : cases) {
        EncodeOptions options = Options("/out/a.mkv");
        options.format = "matroska";
        options.videoCodecGiven = true;
        options.videoCodec = c.codec;
        options.pixelFormat = c.pixelFormat;
        OutputPlan plan;
        std::string error;
        ASSERT_EQ(plan.Choose(options, error), 0) << error;
        vexo::VideoSource video;
        video.width = 320;
        video.height = 240;
        // A 10-bit source in each row, so that the codec and the asked format alone make the
        // difference.
        video.pixelFormat = AV_PIX_FMT_YUV420P10LE;
        vexo::FilterPlan filters;
        AVRational rate = {};
        ASSERT_EQ(plan.PlanVideo(video, false, filters, rate, error), 0) << error;
        // Only the part from the format filter on is searched, so that a "10" in a size or rate
        // cannot count as a deep format. Without that filter substr throws, and the test fails.
        const std::string formats = filters.chain.substr(filters.chain.find("format=pix_fmts="));
        EXPECT_EQ(formats.find("10") != std::string::npos, c.deepAllowed)
            << c.codec << " " << c.pixelFormat << ": " << formats;
        EXPECT_NE(formats.find(c.pixelFormat[0] ? c.pixelFormat : "yuv420p"), std::string::npos)
            << formats;
    }
}

// Deinterlacing comes first because fields are alternate rows of the stored picture, and a quarter
// turn would make them columns. The crop follows the turn, as its margins belong to the upright
// picture: 1920x1080 becomes 1080x1920, and 100 and 20 rows off leave 1080x1800 from y=100.
TEST(OutputPlan, TurnsDeinterlacesAndCropsBeforeScaling)
{
    vexo::VideoSource video;
    video.width = 1920;
    video.height = 1080;
    video.pixelFormat = AV_PIX_FMT_YUV420P;
    video.timeBase = {1, 90000};
    video.frameRate = {30, 1};
    video.orientation.quarterTurns = 1; // a phone held upright
    video.interlaced = true;

    EncodeOptions options = Options("/out/a.mp4");
    options.cropTop = 100; // margins of the upright picture
    options.cropBottom = 20;
    OutputPlan plan;
    std::string error;
    ASSERT_EQ(plan.Choose(options, error), 0) << error;
    vexo::FilterPlan filters;
    AVRational rate = {};
    ASSERT_EQ(plan.PlanVideo(video, false, filters, rate, error), 0) << error;
    // "Auto" size: the upright picture less the margins.
    EXPECT_EQ(filters.chain.rfind("yadif=mode=send_frame:parity=auto:deint=all,"
                                  "transpose=dir=clock,crop=w=1080:h=1800:x=0:y=100:exact=1,"
                                  "scale=w=1080:h=1800:flags=bicubic,fps=fps=30/1:start_time=0,",
                                  0),
              0u)
        << filters.chain;

    // Upside down and mirrored: no sides swap; a progressive source is left alone.
    video.orientation = {2, true};
    video.interlaced = false;
    // PlanVideo is not given the options, so new margins reach the plan through another Choose.
    options.cropTop = options.cropBottom = 0;
    ASSERT_EQ(plan.Choose(options, error), 0) << error;
    ASSERT_EQ(plan.PlanVideo(video, false, filters, rate, error), 0) << error;
    // A half turn is hflip with vflip, and mirroring adds one more hflip. rfind from position 0
    // tests the start of the chain only, so what follows the scale is left open.
    EXPECT_EQ(filters.chain.rfind("hflip,hflip,vflip,scale=w=1920:h=1080:", 0), 0u)
        << filters.chain;

    // A GIF has a first pass ending in the palette, which the main chain takes in.
    options = Options("/out/a.gif");
    options.width = 320;
    options.height = 180;
    options.frameRateNum = 10;
    options.frameRateDen = 1;
    // Back to upright and unmirrored; the flips of the case above would otherwise lead both
    // chains.
    video.orientation = {};
    ASSERT_EQ(plan.Choose(options, error), 0) << error;
    ASSERT_EQ(plan.PlanVideo(video, false, filters, rate, error), 0) << error;
    // Both passes scale and set the rate alike, so that the palette is made from the very pictures
    // it is later applied to.
    EXPECT_EQ(filters.paletteChain, "scale=w=320:h=180:flags=bicubic,fps=fps=10/1:start_time=0,"
                                    "palettegen=stats_mode=full");
    // Unlike the other chains this one has two inputs, the pictures and the palette, so its ends
    // are labelled: [in] and [palette] go in, [out] comes out.
    EXPECT_EQ(filters.chain, "[in]scale=w=320:h=180:flags=bicubic,fps=fps=10/1:start_time=0"
                             "[frames];[frames][palette]paletteuse=dither=sierra2_4a:"
                             "diff_mode=rectangle[out]");
}

// The picture keeps its shown shape inside the box, and black bars fill the rest evenly: 640x360
// in 320x240 becomes 320x180 with (240 - 180) / 2 = 30 rows above. A picture that fills the box,
// as 640x480 does, gets no pad filter.
TEST(OutputPlan, PadFitsThePictureByItsShownShapeWithEvenSides)
{
    const struct
    {
        // The size as stored, before the quarter turns below: 640x480 with one turn is fitted as
        // 480x640, giving 180x240 and side bars of (320 - 180) / 2 = 70.
        int width, height;
        // The width of a pixel to its height. At 64:45, 720 columns show as 720 * 64 / 45 = 1024,
        // and 1024x576 is 16:9.
        AVRational sampleAspect;
        int quarterTurns;
        int boxWidth, boxHeight;
        const char* filters; // from the scale on
    } cases[] = {
        {640,
         360,
         {1, 1},
         0,
         320,
         240,
         "scale=w=320:h=180:flags=bicubic,pad=w=320:h=240:x=0:y=30:color=black,setsar=sar=1"},
        {640, 480, {1, 1}, 0, 320, 240, "scale=w=320:h=240:flags=bicubic,setsar=sar=1"},
        // shown 16:9 by its pixel shape
        {720,
         576,
         {64, 45},
         0,
         320,
         240,
         "scale=w=320:h=180:flags=bicubic,pad=w=320:h=240:x=0:y=30:color=black,setsar=sar=1"},
        // a phone held upright: turned first, then fitted
        {640,
         480,
         {1, 1},
         1,
         320,
         240,
         "scale=w=180:h=240:flags=bicubic,pad=w=320:h=240:x=70:y=0:color=black,setsar=sar=1"},
        // 99 rows rounded to an even 100, bars of 22 (even too)
        {1280,
         720,
         {1, 1},
         0,
         176,
         144,
         "scale=w=176:h=100:flags=bicubic,pad=w=176:h=144:x=0:y=22:color=black,setsar=sar=1"},
        // odd asked sides become even first
        {400,
         300,
         {1, 1},
         1,
         321,
         241,
         "scale=w=180:h=240:flags=bicubic,pad=w=320:h=240:x=70:y=0:color=black,setsar=sar=1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filters);
        EncodeOptions options = Options("/out/a.mp4");
        options.width = c.boxWidth;
        options.height = c.boxHeight;
        options.pad = true;
        OutputPlan plan;
        std::string error;
        ASSERT_EQ(plan.Choose(options, error), 0) << error;
        vexo::VideoSource video;
        video.width = c.width;
        video.height = c.height;
        video.sampleAspect = c.sampleAspect;
        video.orientation.quarterTurns = c.quarterTurns;
        video.pixelFormat = AV_PIX_FMT_YUV420P;
        vexo::FilterPlan filters;
        AVRational rate = {};
        ASSERT_EQ(plan.PlanVideo(video, false, filters, rate, error), 0) << error;
        // The added ",fps=" pins the end of the part compared: a filter slipped in after the
        // setsar would fail the row.
        EXPECT_NE(filters.chain.find(std::string(c.filters) + ",fps="), std::string::npos)
            << filters.chain;
    }
}

TEST(OutputPlan, CodecsWithoutAPixelShapeGetSquarePixelsInTheShownShape)
{
    // VP9 and AV1 streams cannot say their pixels are not square: inside the asked size the
    // picture is made in its shown shape; H.264 says it, and fills the size.
    struct Case
    {
        const char* codec;
        int width, height;
        AVRational sampleAspect;
        int quarterTurns;
        const char* filters;
    };
    // At 16:15, 720 columns show as 768, and 768x576 fitted into 1280x720 is 960x720. The turned
    // 640x360 is 360x640, which at 720 rows is 405 wide, made 406 to be even.
    const Case cases[] = {
        {"libvpx-vp9", 720, 576, {16, 15}, 0, "scale=w=960:h=720:flags=bicubic,setsar=sar=1"},
        {"libvpx-vp9", 640, 360, {1, 1}, 1, "scale=w=406:h=720:flags=bicubic,setsar=sar=1"},
        {"libvpx-vp9", 1920, 1080, {1, 1}, 0, "scale=w=1280:h=720:flags=bicubic,setsar=sar=1"},
        {"libx264", 720, 576, {16, 15}, 0, "scale=w=1280:h=720:flags=bicubic"},
        // FLV says no pixel shape either: without a size, the width is made square
        {"flv", 720, 576, {16, 15}, 0, "scale=w=768:h=576:flags=bicubic,setsar=sar=1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filters);
        const bool flv = std::string(c.codec) == "flv";
        EncodeOptions options = Options(flv ? "/out/a.flv" : "/out/a.mkv");
        options.videoCodec = c.codec;
        options.videoCodecGiven = true;
        // 0 leaves the size to the source, so the FLV row gets 768x576 from the pixel shape alone.
        options.width = flv ? 0 : 1280;
        options.height = flv ? 0 : 720;
        OutputPlan plan;
        std::string error;
        ASSERT_EQ(plan.Choose(options, error), 0) << error;
        vexo::VideoSource video;
        video.width = c.width;
        video.height = c.height;
        video.sampleAspect = c.sampleAspect;
        video.orientation.quarterTurns = c.quarterTurns;
        video.pixelFormat = AV_PIX_FMT_YUV420P;
        vexo::FilterPlan filters;
        AVRational rate = {};
        ASSERT_EQ(plan.PlanVideo(video, false, filters, rate, error), 0) << error;
        // For libx264 the added ",fps=" also proves that no setsar follows the scale, so the pixel
        // shape is not forced to square.
        EXPECT_NE(filters.chain.find(std::string(c.filters) + ",fps="), std::string::npos)
            << filters.chain;
    }
}

// Mixing six channels into two adds samples that can pass full scale. Floating point holds such
// sums where integers would clip, so the chain converts to fltp and stereo first and limits after
// that, whatever sample format the encoder takes.
TEST(OutputPlan, DownMixesInFloatingPointForEveryFormat)
{
    vexo::AudioSource surround;
    surround.sampleRate = 48000;
    surround.sampleFormat = AV_SAMPLE_FMT_FLTP;
    surround.layout = ChannelLayout::Default(6);
    surround.timeBase = {1, 48000};
    for (const char* output : {"/out/a.wav", "/out/a.mp3", "/out/a.m4a"}) {
        SCOPED_TRACE(output);
        EncodeOptions options = Options(output);
        options.channels = 2;
        OutputPlan plan;
        std::string error;
        ASSERT_EQ(plan.Choose(options, error), 0) << error;
        // The encoder is made between Choose and PlanAudio: it comes from the chosen plan, and
        // PlanAudio needs it to plan for.
        const auto encoder = plan.CreateAudioEncoder(error);
        ASSERT_TRUE(encoder) << error;
        vexo::FilterPlan filters;
        ASSERT_EQ(plan.PlanAudio(surround, *encoder, filters, error), 0) << error;
        EXPECT_NE(filters.chain.find("aresample=first_pts=0,aformat=sample_fmts=fltp:"
                                     "channel_layouts=stereo,alimiter="),
                  std::string::npos)
            << filters.chain;
    }
    // No down-mix, no limiter.
    vexo::AudioSource stereo = surround;
    // Only the layout differs from the surround source, and no channel count is asked for, so two
    // channels stay two.
    stereo.layout = ChannelLayout::Default(2);
    OutputPlan plan;
    std::string error;
    ASSERT_EQ(plan.Choose(Options("/out/a.wav"), error), 0) << error;
    const auto encoder = plan.CreateAudioEncoder(error);
    ASSERT_TRUE(encoder) << error;
    vexo::FilterPlan filters;
    ASSERT_EQ(plan.PlanAudio(stereo, *encoder, filters, error), 0) << error;
    EXPECT_EQ(filters.chain.find("alimiter"), std::string::npos) << filters.chain;
}

// Zero and positive values are success, as FFmpeg calls may return counts. Three negative codes
// have a result of their own, and the others tried here become VXE_E_FAILED.
TEST(EngineResult, LibraryCodesBecomeTheHeadersCodes)
{
    EXPECT_EQ(vexo::EngineResult(0), VXE_OK);
    EXPECT_EQ(vexo::EngineResult(5), VXE_OK);
    EXPECT_EQ(vexo::EngineResult(AVERROR(ENOMEM)), VXE_E_NOMEMORY);
    EXPECT_EQ(vexo::EngineResult(AVERROR_EXIT), VXE_E_CANCELLED);
    EXPECT_EQ(vexo::EngineResult(vexo::kErrorInvalidRequest), VXE_E_INVALID);
    // AVERROR(EINVAL) is among these on purpose: a library's "invalid argument" is a failure,
    // while VXE_E_INVALID answers the engine's own kErrorInvalidRequest.
    for (int code : {AVERROR(EINVAL), AVERROR(ENOENT), AVERROR_INVALIDDATA, AVERROR_EOF, -1})
        EXPECT_EQ(vexo::EngineResult(code), VXE_E_FAILED) << code;
}

} // namespace
