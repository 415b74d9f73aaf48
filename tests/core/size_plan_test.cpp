// The size budget both sides share, the predicted size, and the ffmpeg command of an
// argument record, without media.
#include <gtest/gtest.h>

#include <QFile>

#include "catalog_test.h"
#include "core/convert_item.h"
#include "core/convert_job.h"
#include "core/encode_args.h"
#include "core/ffmpeg_command.h"
#include "core/size_plan.h"
#include "english_texts.h"
#include "fake_engine.h"
#include "test_env.h"

namespace {

TEST(SizeBudget, FillsTheLimitOrRefusesWithTheSmallestSize)
{
    vexocommon::SizeBudgetInput input;
    input.durationUs = 20'000'000;
    input.container = "flv";
    input.hasVideo = true;
    input.hasAudio = true;
    input.audioBitRate = 96000;

    struct Case
    {
        int64_t maxSize;
        bool refused;
    };
    for (const Case c : {Case{1'024'000, false}, Case{10'240'000, false}, Case{300'000, true},
                         Case{200'000, true}}) {
        input.maxSize = c.maxSize;
        const vexocommon::SizeBudget budget = vexocommon::PlanSizeBudget(input);
        EXPECT_EQ(budget.refused, c.refused) << c.maxSize;
        // 96 kbit/s of audio and 32 kbit/s of video over 20 s are 320 000 bytes.
        EXPECT_GT(budget.smallestSize, 320'000);
        EXPECT_LT(budget.smallestSize, 380'000);
        EXPECT_EQ(budget.smallestSize % 1024, 0);
        if (c.refused) {
            EXPECT_EQ(budget.videoBitRate, 0);
            continue;
        }
        // The planned rates fit, with room for the encoders' error, and use the limit.
        const int64_t predicted = vexocommon::PredictSize(input, budget.videoBitRate);
        EXPECT_LE(predicted, c.maxSize);
        EXPECT_GT(predicted, c.maxSize * 9 / 10);
    }
    // The smallest size itself works.
    input.maxSize = vexocommon::PlanSizeBudget(input).smallestSize;
    EXPECT_FALSE(vexocommon::PlanSizeBudget(input).refused);

    // Sound only: the audio alone decides.
    input.hasVideo = false;
    input.maxSize = 200'000;
    EXPECT_TRUE(vexocommon::PlanSizeBudget(input).refused);
    input.maxSize = 300'000;
    EXPECT_FALSE(vexocommon::PlanSizeBudget(input).refused);

    // A clip of unknown length cannot be planned, and is not refused for it.
    input.durationUs = 0;
    input.maxSize = 1000;
    EXPECT_FALSE(vexocommon::PlanSizeBudget(input).refused);
}

class SizePlanTest : public morvane::test::CatalogTest
{
protected:
    void SetUp() override
    {
        folder = QString::fromStdString(morvane::test::MakeTempFolder("sizeplan").string());
        input = folder + "/it's a \"clip\" é.flv";
        QFile file(input);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }

    // 10 s of 320x240 video with MP3 sound, to out.flv with FLV "Medium Quality"
    // (400 kbit/s video, 96 kbit/s audio).
    CConvertItem MakeItem()
    {
        CConvertItem item;
        item.inputPath = input;
        FillInfo(item.inputInfo, 10'000'000, PlainStreams());
        item.clipEnd = 10000;
        item.outputPath = folder + "/out put.flv";
        item.preset = Preset("FLV", 2);
        return item;
    }

    QString folder;
    QString input;
};

TEST_F(SizePlanTest, PredictionFollowsRatesClipAndLimit)
{
    morvane::test::UseEnglishTexts(); // "1 file", "3 files"
    CConvertItem whole = MakeItem();
    int64_t bytes = 0;
    ASSERT_TRUE(PredictItemSize(whole, whole.preset, bytes));
    // (400 000 + 96 000) bit/s over 10 s are 620 000 bytes, plus the container's share.
    EXPECT_GT(bytes, 620'000);
    EXPECT_LT(bytes, 660'000);

    CConvertItem clipped = MakeItem();
    clipped.flags = ITEM_CLIP;
    clipped.clipStart = 2000;
    clipped.clipEnd = 7000;
    int64_t clippedBytes = 0;
    ASSERT_TRUE(PredictItemSize(clipped, clipped.preset, clippedBytes));
    EXPECT_NEAR(double(clippedBytes), double(bytes) / 2, double(bytes) * 0.03);
    EXPECT_EQ(clipped.clipStart, 2000); // the item is not touched

    CConvertItem limited = MakeItem();
    limited.flags = ITEM_SIZELIMIT;
    limited.sizeLimit = 300 * 1024;
    int64_t limitedBytes = 0;
    ASSERT_TRUE(PredictItemSize(limited, limited.preset, limitedBytes));
    EXPECT_LE(limitedBytes, 300 * 1024);
    EXPECT_GT(limitedBytes, 270 * 1024);

    CConvertJob job;
    job.items = {&whole, &clipped};
    job.outputFolder = folder;
    job.preset = whole.preset;
    const SIZEPREDICTION prediction = PredictSizes(job);
    EXPECT_EQ(prediction.files, 2);
    EXPECT_EQ(FormatPrediction(prediction),
              QString("About %1 KB for 2 files").arg((bytes + clippedBytes + 512) / 1024));
    EXPECT_EQ(FormatPrediction({48LL * 1024 * 1024, 3, 0}), "About 48 MB for 3 files");
    EXPECT_EQ(FormatPrediction({1'300'000, 1, 0}), "About 1.2 MB for 1 file");
    EXPECT_EQ(FormatPrediction({}), "");

    // GIF keeps a quality, not a rate: no honest prediction.
    job.preset = Preset("GIF", 0);
    const SIZEPREDICTION gif = PredictSizes(job);
    EXPECT_EQ(gif.files, 0);
    EXPECT_EQ(gif.unpredictable, 2);
    EXPECT_TRUE(FormatPrediction(gif).startsWith("No size prediction"))
        << FormatPrediction(gif).toStdString();
}

// A clip without sound still has a predicted size for a video format: its picture's rate
// alone, as the engine writes no sound for it.
TEST_F(SizePlanTest, SilentClipIsPredicted)
{
    CConvertItem sound = MakeItem();
    CConvertItem silent = MakeItem();
    FillInfo(silent.inputInfo, 10'000'000, {VideoStream("flv1", 25, 1, 500000, 320, 240)});
    int64_t soundBytes = 0;
    int64_t silentBytes = 0;
    ASSERT_TRUE(PredictItemSize(sound, sound.preset, soundBytes));
    ASSERT_TRUE(PredictItemSize(silent, silent.preset, silentBytes));
    // 400 000 bit/s over 10 s are 500 000 bytes, plus the container's share; 96 kbit/s less
    EXPECT_GT(silentBytes, 500'000);
    EXPECT_LT(silentBytes, 530'000);
    EXPECT_NEAR(double(soundBytes - silentBytes), 120'000.0, 10'000.0);

    CConvertJob job;
    job.items = {&silent};
    job.outputFolder = folder;
    job.preset = silent.preset;
    EXPECT_EQ(PredictSizes(job).files, 1);
}

TEST(FfmpegCommand, WordsAreQuotedForAPosixShell)
{
    const std::pair<QString, QString> cases[] = {
        {"plain/path-1.5_x:y,z=@%+", "plain/path-1.5_x:y,z=@%+"},
        {"a b", "'a b'"},
        {"it's", "'it'\\''s'"},
        {"say \"hi\" $HOME `x` \\", "'say \"hi\" $HOME `x` \\'"},
        {"é", "'é'"},
        {"", "''"},
        {"-vf", "-vf"},
    };
    for (const auto& [word, quoted] : cases)
        EXPECT_EQ(QuoteForShell(word), quoted) << word.toStdString();
}

TEST_F(SizePlanTest, CommandMirrorsTheItemsSettings)
{
    CConvertItem item = MakeItem();
    item.flags = ITEM_CLIP | ITEM_CROP | ITEM_SIZELIMIT;
    item.clipStart = 2000;
    item.clipEnd = 7500;
    item.cropRect = {10, 4, 6, 0};
    item.sizeLimit = 200 * 1024;
    CEncodeArgs args;
    ASSERT_TRUE(item.FillArgs(args));
    args.title = "A \"title\"";
    const FFMPEGCOMMAND command = BuildFfmpegCommand(args, 10000);
    const QStringList expected = {
        "ffmpeg",
        "-nostdin",
        "-y",
        "-ss",
        "2.000",
        "-i",
        input,
        "-sn",
        "-dn",
        "-map_metadata",
        "-1",
        "-map_chapters",
        "-1",
        "-t",
        "5.500",
        "-c:v",
        "flv",
        "-vf",
        "crop=w=iw-16:h=ih-4:x=10:y=4:exact=1,scale=w=304:h=236:flags=bicubic",
        "-r",
        "25/1",
        "-b:v"};
    ASSERT_GE(command.arguments.size(), expected.size());
    EXPECT_EQ(command.arguments.mid(0, expected.size()).join('|').toStdString(),
              expected.join('|').toStdString());
    // The size target's rate: below the preset's 400 kbit/s, from the same budget as the
    // engine's.
    const int64_t rate = command.arguments[expected.size()].toLongLong();
    EXPECT_EQ(rate, PlanSize(args, 5500).videoBitRate);
    EXPECT_LT(rate, 400000);
    EXPECT_EQ(
        command.arguments.mid(expected.size() + 1).join('|').toStdString(),
        QStringList({"-c:a", "libmp3lame", "-ac", "2", "-ar", "44100", "-b:a", "96000", "-metadata",
                     "title=A \"title\"", "-fs", "204800", "-f", "flv", folder + "/out put.flv"})
            .join('|')
            .toStdString());
    // What ffmpeg cannot do is said in a comment line before the command.
    const QString text = FormatFfmpegCommand(command);
    EXPECT_TRUE(text.startsWith("# Morvane converts again")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nffmpeg -nostdin -y -ss 2.000 -i " + QuoteForShell(input) + " "))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith("'\n"));

    // A limit too small for the clip is named with the smallest size that works.
    args.maxSize = 10 * 1024;
    EXPECT_TRUE(FormatFfmpegCommand(BuildFfmpegCommand(args, 10000))
                    .contains("# Morvane refuses this size limit"));
}

} // namespace

namespace {

CEncodeArgs CommandArgs(const char* format, const char* video, const char* audio)
{
    CEncodeArgs args;
    args.inputPath = QStringLiteral("/in/film's.mkv");
    args.outputPath = QStringLiteral("/out/film.out");
    args.format = QString::fromLatin1(format);
    args.videoCodec = QString::fromLatin1(video);
    args.audioCodec = QString::fromLatin1(audio);
    return args;
}

QString Joined(const FFMPEGCOMMAND& command)
{
    return command.arguments.join(QLatin1Char(' '));
}

TEST(FfmpegCommand, FixedDeviceSizeIsFittedAndPaddedAsTheEngineDoes)
{
    CEncodeArgs args;
    args.inputPath = "/in/a.mp4";
    args.outputPath = "/out/a.mp4";
    args.format = "mp4";
    args.videoCodec = "mpeg4";
    args.width = 321; // even sides for 4:2:0
    args.height = 240;
    args.padToSize = true;
    const QStringList arguments = BuildFfmpegCommand(args, 10000).arguments;
    const qsizetype vf = arguments.indexOf("-vf");
    ASSERT_GE(vf, 0);
    EXPECT_EQ(arguments[vf + 1].toStdString(),
              "scale=w='if(gte(dar*240,320),320,min(320,max(2,2*round(240*dar/2))))':"
              "h='if(gte(dar*240,320),min(240,max(2,2*round(320/dar/2))),240)':flags=bicubic,"
              "pad=w=320:h=240:x=(ow-iw)/2:y=(oh-ih)/2:color=black,setsar=sar=1");
    args.padToSize = false;
    EXPECT_TRUE(
        BuildFfmpegCommand(args, 10000).arguments.contains("scale=w=320:h=240:flags=bicubic"));
}

TEST(FfmpegCommand, SubtitlesAreKeptDrawnOrLeftOutAsTheEngineDoes)
{
    // Text, pictures, text that Matroska does not hold as it is.
    const QStringList tracks = {"subrip", "dvd_subtitle", "mov_text"};
    struct Case
    {
        const char* format;
        int burn;
        QStringList present; // runs of words the command holds
        QStringList absent;
    };
    const Case cases[] = {
        {"matroska",
         -1,
         {"-map 0:V:0? -map 0:a:0? -map 0:s:0 -map 0:s:2 -dn",
          "-c:s:0 copy -c:s:1 srt -f matroska"},
         {"-sn", "subtitles="}},
        {"mp4", -1, {"-map 0:s:0 -map 0:s:2 -dn", "-c:s mov_text -f mp4"}, {"-sn", "-c:s:"}},
        // a container without text subtitles leaves them out
        {"flv", -1, {"-i /in/film's.mkv -sn -dn"}, {"-map ", "-c:s"}},
        // a text track drawn in is not kept; the filter reads the file's own name
        {"matroska",
         0,
         {"-map 0:s:2 -dn", "-vf subtitles=filename=file\\\\\\:/in/film\\\\\\'s.mkv:si=0",
          "-c:s:0 srt"},
         {"-map 0:s:0", "-sn"}},
        // a picture track drawn in: its canvas scaled to the picture and laid over it
        {"matroska",
         1,
         {"-map [video] -map 0:a:0? -map 0:s:0 -map 0:s:2 -dn",
          "-filter_complex [0:V:0]scale=w=trunc(iw/2)*2:h=trunc(ih/2)*2:flags=bicubic[picture];"
          "[0:s:1][picture]scale2ref=flags=bicubic"
          "[subtitles][base];[base][subtitles]overlay=eof_action=pass[video]"},
         {"-vf", "-map 0:V:0"}},
    };
    for (const Case& c : cases) {
        CEncodeArgs args = CommandArgs(c.format, "mpeg4", "aac");
        args.burnSubtitles = c.burn;
        const QString command = Joined(BuildFfmpegCommand(args, 10000, tracks));
        for (const QString& words : c.present)
            EXPECT_TRUE(command.contains(words))
                << command.toStdString() << "\n lacks " << words.toStdString();
        for (const QString& words : c.absent)
            EXPECT_FALSE(command.contains(words))
                << command.toStdString() << "\n has " << words.toStdString();
    }
    // Without subtitle tracks nothing changes for any container.
    EXPECT_TRUE(Joined(BuildFfmpegCommand(CommandArgs("matroska", "mpeg4", "aac"), 10000))
                    .contains("-sn -dn"));
}

TEST(FfmpegCommand, CarriesTheEnginesEncoderOptions)
{
    const QString hevc = Joined(BuildFfmpegCommand(CommandArgs("mp4", "libx265", "aac"), 10000));
    EXPECT_TRUE(
        hevc.contains("-c:v libx265 -preset:v superfast -x265-params:v log-level=error:ctu=64 "
                      "-tag:v hvc1"))
        << hevc.toStdString();
    const QString webm =
        Joined(BuildFfmpegCommand(CommandArgs("webm", "libvpx-vp9", "libopus"), 10000));
    EXPECT_TRUE(webm.contains("-c:v libvpx-vp9 -deadline:v realtime -cpu-used:v 6 -row-mt:v 1 "
                              "-tile-columns:v 2"))
        << webm.toStdString();
    EXPECT_TRUE(webm.contains("-c:a libopus -application:a audio")) << webm.toStdString();
    EXPECT_FALSE(webm.contains("-tag:v")) << webm.toStdString();
}

} // namespace
