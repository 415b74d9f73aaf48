/*
 * Checks the two steps from a convert item to the command text: FillArgs turns the item's settings
 * and preset into a CEncodeArgs record, and BuildCommandLine writes that record as text. The
 * fixture's tests start from an item whose files really exist, while the CommandLine tests mostly
 * fill the record by hand. Most texts are split again with the engines' own splitter, so the
 * comparison is of the tokens an engine would read, not of the quoting. FillArgs also changes the
 * item, storing limited clip and crop values back, so an item is not reused between unrelated
 * cases.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "catalog_test.h"
#include "core/convert_item.h"
#include "core/encode_args.h"
#include "engines/common/command_tokens.h"
#include "fake_engine.h"
#include "test_env.h"

namespace {

QString TempFolder(const char* name)
{
    return QString::fromStdString(morvane::test::MakeTempFolder(name).string());
}

// Creates the file, or empties an existing one, and puts one byte in it. The path comes back so
// that a caller can create and assign in one step.
QString TouchFile(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("x");
    return path;
}

// The tokens the engines read from a command text; ok is false for an unterminated quote.
QStringList SplitCommandText(const QString& text, bool* ok = nullptr)
{
    std::vector<std::string> tokens;
    const bool closed = vexocommon::SplitCommandText(text.toStdString(), tokens);
    if (ok)
        *ok = closed;
    QStringList list;
    for (const std::string& token : tokens)
        list.append(QString::fromStdString(token));
    return list;
}

// Also checks what holds for each text passed through here: a leading blank, single blanks between
// tokens and closed quotes. Values with two blanks in a row would fail the second check, so the
// test with such names calls SplitCommandText directly.
QStringList Tokens(const CEncodeArgs& args)
{
    QString text;
    EXPECT_TRUE(BuildCommandLine(args, text));
    EXPECT_TRUE(text.startsWith(" encoder")) << text.toStdString();
    EXPECT_FALSE(text.contains("  ")) << text.toStdString();
    bool ok = false;
    const QStringList tokens = SplitCommandText(text, &ok);
    EXPECT_TRUE(ok);
    return tokens;
}

class EncodeArgsTest : public morvane::test::CatalogTest
{
protected:
    // FillArgs refuses an input that does not exist, so real files are needed. Both lie in one
    // folder because the audio cases derive the path of voice.mp3 from the input's.
    void SetUp() override
    {
        folder = TempFolder("args");
        input = TouchFile(folder + "/in.flv");
        audioFile = TouchFile(folder + "/voice.mp3");
    }

    // A loaded item of 10 s with one video and one audio stream, output to out.flv with
    // the FLV "Medium Quality" preset.
    CConvertItem MakeItem()
    {
        CConvertItem item;
        item.inputPath = input;
        // Stream lengths are in microseconds, clip times in milliseconds: 10'000'000 here and
        // 10000 below are the same 10 s.
        FillInfo(item.inputInfo, 10'000'000, PlainStreams());
        item.clipEnd = 10000;
        item.outputPath = folder + "/out.flv";
        item.preset = Preset("FLV", 2);
        return item;
    }

    QString folder;
    QString input;
    QString audioFile;
};

// The tokens an item's own settings add: everything between "encoder" and "-f".
QStringList ItemTokens(const QStringList& tokens)
{
    // Position 0 is "encoder". For encoder, -i, IN, -f the format is at 3, so two tokens from
    // position 1 are taken. The first "-f" counts, so no setting in the cases may have that as its
    // whole value.
    const qsizetype format = tokens.indexOf("-f");
    return tokens.mid(1, format - 1);
}

TEST_F(EncodeArgsTest, FullTokenSequenceOfAnItemWithoutSettings)
{
    CConvertItem item = MakeItem();
    CEncodeArgs args;
    ASSERT_TRUE(item.FillArgs(args));
    // Pins the order of the options and the part that comes from the preset, which ItemTokens cuts
    // off in the next test. The buffer size is twice the bit rate, 2 * 400000, and the frame rate
    // is written as a fraction.
    EXPECT_EQ(Tokens(args), QStringList({"encoder",    "-i",       input,
                                         "-f",         "flv",      "-vcodec",
                                         "flv",        "-s",       "320x240",
                                         "-r",         "25/1",     "-b",
                                         "400000",     "-maxrate", "400000",
                                         "-bufsize",   "800000",   "-acodec",
                                         "libmp3lame", "-ac",      "2",
                                         "-ar",        "44100",    "-ab",
                                         "96000",      "-y",       folder + "/out.flv"}));
}

TEST_F(EncodeArgsTest, ItemSettingsBecomeOptions)
{
    struct Case
    {
        const char* name;
        std::function<void(CConvertItem&)> setUp;
        QStringList expected; // IN and AUDIO stand for the two input paths
    };
    const std::vector<Case> cases = {
        {"clip inside the file",
         [](CConvertItem& i) {
             // The option after the start is a length, not an end: 5000 - 2000 gives 3 s.
             i.flags = ITEM_CLIP;
             i.clipStart = 2000;
             i.clipEnd = 5000;
         },
         QStringList({"-i", "IN", "-ss", "00:00:02.000", "-t", "00:00:03.000"})},
        {"clip settings without the flag",
         [](CConvertItem& i) {
             i.clipStart = 2000;
             i.clipEnd = 5000;
         },
         QStringList({"-i", "IN"})},
        {"size limit",
         [](CConvertItem& i) {
             i.flags = ITEM_SIZELIMIT;
             i.sizeLimit = 102400;
         },
         QStringList({"-i", "IN", "-fs", "102400"})},
        {"size limit without the flag", [](CConvertItem& i) { i.sizeLimit = 102400; },
         QStringList({"-i", "IN"})},
        {"crop",
         [](CConvertItem& i) {
             // The sides are left, top, right and bottom. A negative side becomes 0, an odd one is
             // rounded down to even, so 7 gives 6, and sides of 0 write no option.
             i.flags = ITEM_CROP;
             i.cropRect = {-3, 7, 10, 0};
         },
         QStringList({"-i", "IN", "-croptop", "6", "-cropright", "10"})},
        {"crop of odd ones",
         [](CConvertItem& i) {
             i.flags = ITEM_CROP;
             i.cropRect = {1, 1, 1, 1};
         },
         QStringList({"-i", "IN"})},
        {"two audio streams select the first of each kind",
         [](CConvertItem& i) {
             // The streams are 0 data, 1 audio, 2 video and 3 audio. The second audio stream makes
             // the choice explicit, with the video stream mapped first although it comes later in
             // the file.
             FillInfo(i.inputInfo, 10'000'000,
                      {DataStream(), AudioStream("mp3", 44100, 0, 2),
                       VideoStream("flv1", 25, 1, 0, 320, 240), AudioStream("aac", 48000, 0, 2)});
         },
         QStringList({"-i", "IN", "-map", "0:2", "-map", "0:1"})},
        {"the chosen audio stream",
         [](CConvertItem& i) {
             FillInfo(i.inputInfo, 10'000'000,
                      {DataStream(), AudioStream("mp3", 44100, 0, 2),
                       VideoStream("flv1", 25, 1, 0, 320, 240), AudioStream("aac", 48000, 0, 2)});
             // Counts among all the streams of the file, not among its audio streams.
             i.audioStream = 3;
         },
         QStringList({"-i", "IN", "-map", "0:2", "-map", "0:3"})},
        {"a choice that is no stream of its kind is the first",
         [](CConvertItem& i) {
             FillInfo(i.inputInfo, 10'000'000,
                      {DataStream(), AudioStream("mp3", 44100, 0, 2),
                       VideoStream("flv1", 25, 1, 0, 320, 240), AudioStream("aac", 48000, 0, 2)});
             // Stream 2 exists but is video, and stream 7 does not exist. Both choices fall back
             // to the first stream of their kind instead of failing.
             i.audioStream = 2;
             i.videoStream = 7;
         },
         QStringList({"-i", "IN", "-map", "0:2", "-map", "0:1"})},
        {"two video streams without audio select nothing",
         [](CConvertItem& i) {
             // A second stream of one kind is not enough for a mapping: without audio no -map is
             // written.
             FillInfo(i.inputInfo, 10'000'000,
                      {VideoStream("flv1", 25, 1, 0, 320, 240),
                       VideoStream("h264", 25, 1, 0, 640, 480)});
         },
         QStringList({"-i", "IN"})},
        {"replacement audio limits the length",
         [](CConvertItem& i) {
             // The audio file is input 1, and its stream 0 is data, hence 1:1. It lasts 60 s
             // against the video's 10 s, so the length is limited to that of the input even though
             // no clip is set.
             i.flags = ITEM_AUDIO;
             i.audioPath = i.inputPath.left(i.inputPath.lastIndexOf('/')) + "/voice.mp3";
             FillInfo(i.audioInfo, 60'000'000, {DataStream(), AudioStream("mp3", 22050, 0, 1)});
         },
         QStringList(
             {"-i", "IN", "-i", "AUDIO", "-map", "0:0", "-map", "1:1", "-t", "00:00:10.000"})},
        {"the chosen stream of the replacement audio",
         [](CConvertItem& i) {
             i.flags = ITEM_AUDIO;
             i.audioPath = i.inputPath.left(i.inputPath.lastIndexOf('/')) + "/voice.mp3";
             FillInfo(i.audioInfo, 60'000'000,
                      {AudioStream("mp3", 22050, 0, 1), AudioStream("mp3", 44100, 0, 2)});
             i.audioFileStream = 1;
             i.audioStream = 0; // of the input, which gives no audio now
         },
         QStringList(
             {"-i", "IN", "-i", "AUDIO", "-map", "0:0", "-map", "1:1", "-t", "00:00:10.000"})},
        {"replacement audio with a clip start",
         [](CConvertItem& i) {
             i.flags = ITEM_AUDIO | ITEM_CLIP;
             // The clip's end is still the 10000 of MakeItem, so 7500 ms are left after the start.
             // The length is written once, for clip and replacement audio together.
             i.clipStart = 2500;
             i.audioPath = i.inputPath.left(i.inputPath.lastIndexOf('/')) + "/voice.mp3";
             FillInfo(i.audioInfo, 60'000'000, {AudioStream("mp3", 22050, 0, 1)});
         },
         QStringList({"-i", "IN", "-i", "AUDIO", "-map", "0:0", "-map", "1:0", "-ss",
                      "00:00:02.500", "-t", "00:00:07.500"})},
        {"missing replacement audio is ignored",
         [](CConvertItem& i) {
             i.flags = ITEM_AUDIO;
             // Unlike a missing input, this does not make FillArgs fail: the item is converted as
             // if it had no replacement audio.
             i.audioPath = "/nonexistent/voice.mp3";
         },
         QStringList({"-i", "IN"})},
        {"metadata",
         [](CConvertItem& i) {
             // The quotes and the "-y" in the title have to come back as part of one token. Track
             // 0 is written like other numbers, and extraTag has no option at all.
             i.flags = ITEM_METADATA;
             i.title = "My \"best\" clip -y";
             i.author = "A. Author";
             i.album = "Holiday";
             i.extraTag = "never written";
             i.year = 2009;
             i.track = 0;
         },
         QStringList({"-i", "IN", "-title", "My \"best\" clip -y", "-author", "A. Author", "-album",
                      "Holiday", "-year", "2009", "-track", "0"})},
        {"metadata without the flag",
         [](CConvertItem& i) {
             i.title = "Title";
             i.year = 2009;
             i.track = 3;
         },
         QStringList({"-i", "IN"})},
    };
    for (const Case& c : cases) {
        // A fresh item for each case, since FillArgs may store changed values back into it.
        CConvertItem item = MakeItem();
        c.setUp(item);
        CEncodeArgs args;
        ASSERT_TRUE(item.FillArgs(args)) << c.name;
        QStringList expected = c.expected;
        // The anchors limit the replacement to tokens that are exactly the placeholder, so other
        // text containing IN is left alone.
        expected.replaceInStrings(QRegularExpression("^IN$"), input);
        expected.replaceInStrings(QRegularExpression("^AUDIO$"), audioFile);
        EXPECT_EQ(ItemTokens(Tokens(args)), expected) << c.name;
    }
}

TEST_F(EncodeArgsTest, AutoPictureSizeIsTheCroppedPicture)
{
    // AVI "Auto" keeps the input's picture size: after a crop, the part that is left
    CConvertItem item = MakeItem();
    item.preset = Preset("AVI", 0);
    CEncodeArgs args;
    ASSERT_TRUE(item.FillArgs(args));
    EXPECT_EQ(args.width, 320);
    EXPECT_EQ(args.height, 240);
    item.flags = ITEM_CROP;
    item.cropRect = {10, 20, 30, 40};
    ASSERT_TRUE(item.FillArgs(args));
    // 320 - 10 - 30 is 280 across, and 240 - 20 - 40 is 180 down.
    EXPECT_EQ(args.width, 280);
    EXPECT_EQ(args.height, 180);
    // a fixed size of the preset stays
    item.preset = Preset("AVI", 1);
    // args still holds 280x180 from the call before, so this also shows that FillArgs writes the
    // size anew.
    ASSERT_TRUE(item.FillArgs(args));
    EXPECT_EQ(args.width, 320);
    EXPECT_EQ(args.height, 240);
}

TEST_F(EncodeArgsTest, ClampedClipAndCropAreStoredBack)
{
    struct Case
    {
        int clipStart, clipEnd;
        int expectedStart, expectedEnd;
    };
    // An end of 0 or past the file becomes the file's length, 10000, and a negative start becomes
    // 0. The results are read from the item, which keeps the limited values.
    const Case cases[] = {
        // a start at or past the end is kept: the engine refuses it
        {20000, 0, 20000, 10000},
        {-5, 99999, 0, 10000},
        {10000, 10000, 10000, 10000},
        {2000, 5000, 2000, 5000},
    };
    for (const Case& c : cases) {
        CConvertItem item = MakeItem();
        item.flags = ITEM_CLIP;
        item.clipStart = c.clipStart;
        item.clipEnd = c.clipEnd;
        CEncodeArgs args;
        ASSERT_TRUE(item.FillArgs(args));
        EXPECT_EQ(item.clipStart, c.expectedStart) << c.clipStart << ".." << c.clipEnd;
        EXPECT_EQ(item.clipEnd, c.expectedEnd) << c.clipStart << ".." << c.clipEnd;
    }

    // an end before the start is refused, not converted from the start to the end
    for (const auto& [start, end] : {std::pair{6000, 3000}, std::pair{4000, 4000}}) {
        CConvertItem inverted = MakeItem();
        inverted.flags = ITEM_CLIP;
        inverted.clipStart = start;
        inverted.clipEnd = end;
        CEncodeArgs refused;
        // The start lies inside the file here, which sets 4000..4000 apart from the accepted
        // 10000..10000 above. HasInvertedClip lets a caller recognise this reason for the refusal.
        EXPECT_TRUE(inverted.HasInvertedClip());
        EXPECT_FALSE(inverted.FillArgs(refused)) << start << ".." << end;
    }

    CConvertItem item = MakeItem();
    item.flags = ITEM_CROP;
    item.cropRect = {-3, 7, 10, 13};
    CEncodeArgs args;
    ASSERT_TRUE(item.FillArgs(args));
    // The extra parentheses are needed: the preprocessor would otherwise split the macro's
    // argument at the commas inside the braces.
    EXPECT_EQ(item.cropRect, (CROPRECT{0, 6, 10, 12}));
    EXPECT_EQ(args.crop, (CROPRECT{0, 6, 10, 12}));
}

TEST_F(EncodeArgsTest, FormatDecidesTheKindsOfStreams)
{
    CConvertItem gif = MakeItem();
    gif.preset = Preset("GIF", 0);
    CEncodeArgs args;
    ASSERT_TRUE(gif.FillArgs(args));
    QStringList tokens = Tokens(args);
    EXPECT_TRUE(tokens.contains("-an"));
    EXPECT_FALSE(tokens.contains("-acodec"));
    // Has to stop the test on failure: without the option indexOf gives -1, and the line below
    // would compare token 0, "encoder".
    ASSERT_TRUE(tokens.contains("-pix_fmt"));
    EXPECT_EQ(tokens[tokens.indexOf("-pix_fmt") + 1], "rgb24");

    CConvertItem mp3 = MakeItem();
    mp3.preset = Preset("MP3", 0);
    // The record from the GIF is used again, so its missing audio and its pixel format must not
    // carry over.
    ASSERT_TRUE(mp3.FillArgs(args));
    tokens = Tokens(args);
    EXPECT_TRUE(tokens.contains("-vn"));
    EXPECT_FALSE(tokens.contains("-vcodec"));
    EXPECT_FALSE(tokens.contains("-pix_fmt"));
    EXPECT_TRUE(tokens.contains("-acodec"));
}

TEST_F(EncodeArgsTest, FillArgsFailsWithoutInputOrPreset)
{
    CConvertItem gone = MakeItem();
    gone.inputPath = folder + "/gone.flv";
    CEncodeArgs args;
    EXPECT_FALSE(gone.FillArgs(args));

    CConvertItem folderInput = MakeItem();
    // The path exists but is a folder, so a mere check for existence would let it through.
    folderInput.inputPath = folder;
    EXPECT_FALSE(folderInput.FillArgs(args));

    CConvertItem noPreset = MakeItem();
    noPreset.preset = nullptr;
    EXPECT_FALSE(noPreset.FillArgs(args));
}

TEST(CommandLine, HardwareAndBurnedSubtitles)
{
    CEncodeArgs args;
    args.inputPath = "/v/a.mkv";
    args.outputPath = "/o/a.mkv";
    QString text;
    BuildCommandLine(args, text);
    EXPECT_FALSE(text.contains("-hw")) << text.toStdString();
    EXPECT_FALSE(text.contains("-burnsubs")) << text.toStdString();
    args.hardware = true;
    args.burnSubtitles = 2;
    BuildCommandLine(args, text);
    // Pins the place as well: both options come last before -y and the output.
    EXPECT_TRUE(text.endsWith(" -burnsubs 2 -hw -y \"/o/a.mkv\"")) << text.toStdString();
    // Neither means anything without video.
    args.noVideo = true;
    // The text still held both options from the call above, so this also shows that
    // BuildCommandLine replaces the text and does not append to it.
    BuildCommandLine(args, text);
    EXPECT_FALSE(text.contains("-hw") || text.contains("-burnsubs")) << text.toStdString();
}

TEST(CommandLine, DeinterlaceChoice)
{
    CEncodeArgs args;
    args.inputPath = "/v/a.mkv";
    args.outputPath = "/o/a.mkv";
    const struct
    {
        int choice;
        bool noVideo;
        const char* option; // nullptr: none
    } cases[] = {{DEINTERLACE_AUTO, false, nullptr},
                 {DEINTERLACE_ON, false, " -deinterlace on "},
                 {DEINTERLACE_OFF, false, " -deinterlace off "},
                 {DEINTERLACE_ON, true, nullptr}};
    // The blanks around the expected options make sure that the value is a whole token. The
    // automatic choice writes nothing, and the last case shows that noVideo wins over an explicit
    // choice.
    for (const auto& c : cases) {
        args.deinterlace = c.choice;
        args.noVideo = c.noVideo;
        QString text;
        BuildCommandLine(args, text);
        if (c.option)
            EXPECT_TRUE(text.contains(c.option)) << text.toStdString();
        else
            EXPECT_FALSE(text.contains("-deinterlace")) << text.toStdString();
    }
}

TEST(CommandLine, ToneMapChoice)
{
    CEncodeArgs args;
    args.inputPath = "/v/a.mkv";
    args.outputPath = "/o/a.mkv";
    QString text;
    BuildCommandLine(args, text);
    EXPECT_FALSE(text.contains("-tonemap")) << text.toStdString();
    // Just the presence of the option is checked here, not a value after it.
    args.toneMapHdr = true;
    BuildCommandLine(args, text);
    EXPECT_TRUE(text.contains(" -tonemap ")) << text.toStdString();
    args.noVideo = true;
    BuildCommandLine(args, text);
    EXPECT_FALSE(text.contains("-tonemap")) << text.toStdString();
}

// Balanced is the engine's default and writes nothing; audio alone has no video encoder.
TEST(CommandLine, EffortChoice)
{
    CEncodeArgs args;
    args.inputPath = "/v/a.mkv";
    args.outputPath = "/o/a.mkv";
    const std::pair<uint32_t, const char*> cases[] = {{0, nullptr},
                                                      {PIF_EFFORT_FASTER, " -effort faster "},
                                                      {PIF_EFFORT_SMALLER, " -effort smaller "}};
    for (const auto& [effort, option] : cases) {
        args.effort = effort;
        QString text;
        BuildCommandLine(args, text);
        if (option)
            EXPECT_TRUE(text.contains(option)) << text.toStdString();
        else
            EXPECT_FALSE(text.contains("-effort")) << text.toStdString();
    }
    // effort still has the last value of the loop, the smaller one, so it is noVideo that keeps
    // the option out.
    args.noVideo = true;
    QString text;
    BuildCommandLine(args, text);
    EXPECT_FALSE(text.contains("-effort")) << text.toStdString();
}

TEST(CommandLine, FrameGrab)
{
    // 65000 ms is 1 min 5 s. One second at one frame per second asks for a single picture.
    EXPECT_EQ(SplitCommandText([] {
                  QString text;
                  BuildCommandLine(MakeFrameGrabArgs("/v/a b.flv", "/tmp/~KT1.tmp", 65000), text);
                  return text;
              }()),
              QStringList({"encoder", "-i", "/v/a b.flv", "-ss", "00:01:05.000", "-t",
                           "00:00:01.000", "-f", "image2", "-r", "1/1", "-y", "/tmp/~KT1.tmp"}));
    QString text;
    // A position of 0 writes no -ss. The raw text is compared here, which shows that the paths are
    // quoted and the other values are not.
    BuildCommandLine(MakeFrameGrabArgs("/v/a.flv", "/tmp/img.tmp", 0), text);
    EXPECT_EQ(text,
              " encoder -i \"/v/a.flv\" -t 00:00:01.000 -f image2 -r 1/1 -y \"/tmp/img.tmp\"");
}

TEST(CommandLine, HostileNamesStayOneToken)
{
    // Each name tries the quoting in its own way: a quote that would end the token early, a
    // backslash before a quote, a last backslash that would swallow the closing quote, blanks in a
    // row, and a name that looks like an option's end. Each has to come back unchanged.
    const QStringList names = {
        "/v/a\" -y \"b.flv",
        "/v/back\\slash\\\".flv",
        "/v/trailing\\",
        "/v/Ünïcødé and blanks  .flv",
        "/v/\"",
        "/v/-i",
    };
    for (const QString& name : names) {
        CEncodeArgs args;
        args.inputPath = name;
        args.input2Path = name + ".mp3";
        args.outputPath = name + ".avi";
        args.title = name;
        // Two characters, a backslash and a quote, as the whole value.
        args.comment = "\\\"";
        QString text;
        ASSERT_TRUE(BuildCommandLine(args, text));
        bool ok = false;
        EXPECT_EQ(SplitCommandText(text, &ok),
                  QStringList({"encoder", "-i", name, "-i", name + ".mp3", "-title", name,
                               "-comment", "\\\"", "-y", name + ".avi"}))
            << text.toStdString();
        EXPECT_TRUE(ok);
    }
}

TEST(CommandLine, OptionsOfTheRecord)
{
    CEncodeArgs args;
    args.inputPath = "/in.flv";
    args.input2Path = "/voice.mp3";
    // Written before the second -i, because it applies to the input that follows it.
    args.input2Offset = 1500;
    args.map1File = 0;
    args.map1Stream = 0;
    args.map2File = 1;
    args.map2Stream = 0;
    args.start = 1000;
    // 3600000 + 2 * 60000 + 3 * 1000 + 4 ms, which gives 01:02:03.004.
    args.duration = 3723004;
    // More than 32 bits can hold, so a narrower type on the way to the text would show.
    args.maxSize = 5'000'000'000;
    args.crop = {2, 4, 6, 8};
    args.format = "avi";
    args.pixelFormat = 36;
    args.videoCodec = "mpeg4";
    args.width = 640;
    args.height = 0; // half a size is no size
    args.frameRateNum = 30000;
    args.frameRateDen = 1001;
    // A negative bit rate is treated as not set: the expected tokens have no -b, -maxrate or
    // -bufsize.
    args.videoBitRate = -5;
    args.audioCodec = "mp3";
    args.channels = 1;
    args.sampleRate = 22050;
    args.audioBitRate = 64000;
    // Leaves out the -y that the default record writes.
    args.overwrite = false;
    args.outputPath = "/out.avi";
    EXPECT_EQ(SplitCommandText([&] {
                  QString text;
                  BuildCommandLine(args, text);
                  return text;
              }()),
              QStringList({"encoder",
                           "-i",
                           "/in.flv",
                           "-itsoffset",
                           "00:00:01.500",
                           "-i",
                           "/voice.mp3",
                           "-map",
                           "0:0",
                           "-map",
                           "1:0",
                           "-ss",
                           "00:00:01.000",
                           "-t",
                           "01:02:03.004",
                           "-fs",
                           "5000000000",
                           "-cropleft",
                           "2",
                           "-croptop",
                           "4",
                           "-cropright",
                           "6",
                           "-cropbottom",
                           "8",
                           "-f",
                           "avi",
                           "-pix_fmt",
                           "nv12",
                           "-vcodec",
                           "mpeg4",
                           "-r",
                           "30000/1001",
                           "-acodec",
                           "mp3",
                           "-ac",
                           "1",
                           "-ar",
                           "22050",
                           "-ab",
                           "64000",
                           "/out.avi"}));

    EXPECT_EQ(GetPixelFormatName(0), "yuv420p");
    EXPECT_EQ(GetPixelFormatName(13), "rgb24");
    EXPECT_EQ(GetPixelFormatName(39), "rgb32_1");
    // One past the last number with a name; the result is an empty string, not a failure.
    EXPECT_EQ(GetPixelFormatName(40), "");

    CEncodeArgs empty;
    QString text;
    BuildCommandLine(empty, text);
    // Unset values write nothing, not even an -i or an empty output name. The -y remains because
    // overwriting is on by default.
    EXPECT_EQ(text, " encoder -y");
}

} // namespace
