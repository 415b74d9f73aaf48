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
    // (above what FLV needs at 320x240 beside the audio: nothing is scaled or lowered)
    limited.sizeLimit = 400 * 1024;
    int64_t limitedBytes = 0;
    ASSERT_TRUE(PredictItemSize(limited, limited.preset, limitedBytes));
    EXPECT_LE(limitedBytes, 400 * 1024);
    EXPECT_GT(limitedBytes, 360 * 1024);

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

// A file that states no length (written to a pipe) has no prediction, for that reason,
// and its clip keeps the end it was given.
// A copying preset writes the file's own packets: the prediction is the file's size, and
// the printed command copies through no filter.
TEST_F(SizePlanTest, CopyingPresetPredictsTheFilesOwnSizeAndPrintsACopy)
{
    CConvertItem item = MakeItem();
    item.inputInfo.record.fileSize = 5'000'000;
    item.outputPath = folder + "/out.mp4";
    const CFileFormat* mp4 = catalog->FindFormat(QStringLiteral("MP4"));
    ASSERT_TRUE(mp4);
    for (int i = 0; i < mp4->GetPresetCount(); ++i) {
        if (mp4->GetPreset(i)->GetName() == QStringLiteral("Same as source (no re-encoding)"))
            item.preset = mp4->GetPreset(i);
    }
    ASSERT_EQ(item.preset->GetName(), QStringLiteral("Same as source (no re-encoding)"));
    int64_t bytes = 0;
    ASSERT_TRUE(PredictItemSize(item, item.preset, bytes));
    EXPECT_EQ(bytes, 5'000'000);

    CEncodeArgs args;
    ASSERT_TRUE(item.FillArgs(args));
    const QStringList a = BuildFfmpegCommand(args, 10000).arguments;
    EXPECT_EQ(a.mid(a.indexOf(QStringLiteral("-c:v")), 2).join(u' '), QStringLiteral("-c:v copy"));
    EXPECT_EQ(a.mid(a.indexOf(QStringLiteral("-c:a")), 2).join(u' '), QStringLiteral("-c:a copy"));
    for (const char* option : {"-vf", "-r", "-b:v", "-s", "-ar", "-b:a", "-pix_fmt"})
        EXPECT_FALSE(a.contains(QLatin1String(option)))
            << option << " in " << a.join(u' ').toStdString();
}

TEST_F(SizePlanTest, FileWithoutLengthIsSaidSoAndClipsToItsEnd)
{
    morvane::test::UseEnglishTexts();
    CConvertItem item = MakeItem();
    FillInfo(item.inputInfo, 0, PlainStreams());
    CConvertJob job;
    job.items = {&item};
    job.outputFolder = folder;
    job.preset = item.preset;
    EXPECT_EQ(FormatPrediction(PredictSizes(job)),
              "No size prediction: the files do not state their length");

    item.flags = ITEM_CLIP;
    item.clipStart = 1000;
    item.clipEnd = 5800;
    CEncodeArgs args;
    ASSERT_TRUE(item.FillArgs(args));
    EXPECT_EQ(args.start, 1000);
    EXPECT_EQ(args.duration, 4800);
    item.clipEnd = 500; // before the start
    EXPECT_FALSE(item.FillArgs(args));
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
        "ffmpeg", "-nostdin", "-y", "-ss", "2.000", "-i", input, "-sn", "-dn", "-map_chapters",
        "-1", "-map_metadata:s", "-1", "-map_metadata:g", "-1", "-metadata", "title=A \"title\"",
        "-t", "5.500", "-c:v", "flv", "-vf",
        // FLV cannot say its pixels are not square: fitted inside the size as shown
        "yadif=mode=send_frame:parity=auto:deint=interlaced,crop=w=iw-16:h=ih-4:x=10:y=4:exact=1,"
        "scale=w='if(gte(dar*236,304),304,min(304,max(2,2*round(236*dar/2))))':"
        "h='if(gte(dar*236,304),min(236,max(2,2*round(304/dar/2))),236)':flags=bicubic,"
        "setsar=sar=1",
        "-r", "25/1", "-b:v"};
    ASSERT_GE(command.arguments.size(), expected.size());
    EXPECT_EQ(command.arguments.mid(0, expected.size()).join('|').toStdString(),
              expected.join('|').toStdString());
    // The size target's rate: below the preset's 400 kbit/s, from the same budget as the
    // engine's.
    const int64_t rate = command.arguments[expected.size()].toLongLong();
    EXPECT_EQ(rate, PlanSize(args, 5500).videoBitRate);
    EXPECT_LT(rate, 400000);
    // The preset's rate buffer, filled and kept to as the engine does.
    EXPECT_EQ(command.arguments.mid(expected.size() + 1).join('|').toStdString(),
              QStringList({"-maxrate:v",
                           "400000",
                           "-bufsize:v",
                           "800000",
                           "-rc_init_occupancy:v",
                           "600000",
                           "-bt:v",
                           QString::number(rate / 8),
                           "-c:a",
                           "libmp3lame",
                           "-ac",
                           "2",
                           "-ar",
                           "44100",
                           "-b:a",
                           "96000",
                           "-pass",
                           "2",
                           "-passlogfile",
                           PrivateFile("pass"),
                           "-fs",
                           "204800",
                           "-f",
                           "flv",
                           folder + "/out put.flv"})
                  .join('|')
                  .toStdString());
    // What ffmpeg cannot do is said in a comment line before the commands: FFmpeg's own
    // encoder records a first pass, and the record is removed after the second.
    const QString text = FormatFfmpegCommand(command);
    EXPECT_TRUE(text.contains("\n# Morvane converts again")) << text.toStdString();
    const QString first = "\nffmpeg -nostdin -y -ss 2.000 -i " + QuoteForShell(input) + " ";
    EXPECT_EQ(text.count(first), 2) << text.toStdString();
    // The record goes in a private folder made first and removed last, never beside the
    // output.
    EXPECT_TRUE(text.contains("\nmorvane_tmp=$(mktemp -d)\nffmpeg ")) << text.toStdString();
    EXPECT_TRUE(text.contains(" -pass 1 -passlogfile \"${morvane_tmp:?}\"/pass -f null -\n"))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith("\nrm -rf -- \"${morvane_tmp:?}\"\n")) << text.toStdString();
    EXPECT_FALSE(text.contains(folder + "/out put.flv.pass")) << text.toStdString();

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
    args.deinterlace = DEINTERLACE_OFF; // no filter before the ones a case looks at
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
    args.deinterlace = DEINTERLACE_OFF;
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
        // Matroska holds the picture track as it is
        {"matroska",
         -1,
         {"-map 0:V:0? -map 0:a:0? -map 0:s:0 -map 0:s:1 -map 0:s:2 -dn",
          "-c:s:0 copy -c:s:1 copy -c:s:2 srt -f matroska"},
         {"-sn", "subtitles="}},
        {"mp4", -1, {"-map 0:s:0 -map 0:s:2 -dn", "-c:s mov_text -f mp4"}, {"-sn", "-c:s:"}},
        {"webm", -1, {"-map 0:s:0 -map 0:s:2 -dn", "-c:s webvtt -f webm"}, {"-sn", "-c:s:"}},
        // a container without text subtitles leaves them out
        {"flv", -1, {"-i /in/film's.mkv -sn -dn"}, {"-map ", "-c:s"}},
        // a text track drawn in is not kept; the filter reads the file's own name
        {"matroska",
         0,
         {"-map 0:s:1 -map 0:s:2 -dn",
          "-vf subtitles=filename=file\\\\\\:/in/film\\\\\\'s.mkv:si=0", "-c:s:0 copy -c:s:1 srt"},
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

TEST(FfmpegCommand, CarriesTheDevicesLimitsAndTheEnginesDeinterlacing)
{
    // A device's H.264: its profile and level, no B-frames in baseline, 4:2:0, and the
    // rate buffer with the engine's initial fill and tolerance.
    CEncodeArgs args = CommandArgs("ipod", "libx264", "aac");
    args.videoBitRate = 768000;
    args.videoProfile = "baseline";
    args.videoLevel = 30;
    args.maxBFrames = 2;
    args.maxRate = 1000000;
    const QString device = Joined(BuildFfmpegCommand(args, 10000));
    EXPECT_TRUE(device.contains("-pix_fmt yuv420p -b:v 768000 -profile:v baseline -level:v 3.0 "
                                "-bf:v 0 -maxrate:v 1000000 -bufsize:v 1000000 "
                                "-rc_init_occupancy:v 750000 -bt:v 96000 -c:a aac"))
        << device.toStdString();
    args.videoProfile = "main";
    args.bufferSize = 2000000;
    EXPECT_TRUE(Joined(BuildFfmpegCommand(args, 10000))
                    .contains("-profile:v main -level:v 3.0 -bf:v 2 -maxrate:v 1000000 "
                              "-bufsize:v 2000000 -rc_init_occupancy:v 1500000"));
    // Only H.264 takes a profile and level.
    args.videoCodec = "mpeg4";
    EXPECT_FALSE(Joined(BuildFfmpegCommand(args, 10000)).contains("-profile:v"));

    // Deinterlacing: always, never, or (auto) what the stream marks, with a comment.
    const std::pair<int, const char*> cases[] = {
        {DEINTERLACE_ON, "-vf yadif=mode=send_frame:parity=auto:deint=all,scale="},
        {DEINTERLACE_AUTO, "-vf yadif=mode=send_frame:parity=auto:deint=interlaced,scale="},
        {DEINTERLACE_OFF, "-vf scale="}};
    for (const auto& [choice, words] : cases) {
        CEncodeArgs deinterlaced = CommandArgs("avi", "mpeg4", "libmp3lame");
        deinterlaced.deinterlace = choice;
        const FFMPEGCOMMAND command = BuildFfmpegCommand(deinterlaced, 10000);
        EXPECT_TRUE(Joined(command).contains(words)) << Joined(command).toStdString();
        EXPECT_EQ(command.comments.join(' ').contains("look interlaced"),
                  choice == DEINTERLACE_AUTO);
    }
}

TEST(FfmpegCommand, KeepsOrWritesTagsAsTheEngineDoes)
{
    CEncodeArgs args = CommandArgs("matroska", "mpeg4", "aac");
    STREAMLANGUAGES languages;
    languages.video = "fre";
    languages.audio = "eng";
    const QString kept = Joined(BuildFfmpegCommand(args, 10000, {"subrip"}, languages));
    // the input's container tags but the technical ones (the recording time is kept where
    // the container holds it); each stream only its language, a kept subtitle track all
    // of its own
    EXPECT_TRUE(kept.contains("-map_metadata:s -1 -metadata major_brand= -metadata "
                              "minor_version= -metadata compatible_brands= -metadata "
                              "duration= -metadata:s:v:0 language=fre "
                              "-metadata:s:a:0 language=eng -map_metadata:s:s:0 0:s:s:0"))
        << kept.toStdString();
    EXPECT_FALSE(kept.contains("-map_metadata:g")) << kept.toStdString();
    // Tags of the request replace all of the input's.
    args.album = "An album";
    args.year = 2001;
    const QString written = Joined(BuildFfmpegCommand(args, 10000));
    EXPECT_TRUE(written.contains("-map_metadata:s -1 -map_metadata:g -1 -metadata album=An album "
                                 "-metadata date=2001 -c:v"))
        << written.toStdString();
    EXPECT_FALSE(written.contains("major_brand")) << written.toStdString();
}

TEST(FfmpegCommand, GifIsMadeWithTheClipsOnePalette)
{
    CEncodeArgs args = CommandArgs("gif", "gif", "");
    args.noAudio = true;
    args.frameRateNum = 10;
    args.frameRateDen = 1;
    args.duration = 1500;
    const FFMPEGCOMMAND command = BuildFfmpegCommand(args, 10000);
    ASSERT_EQ(command.before.size(), 1);
    const QString palette = command.before[0].join(' ');
    EXPECT_TRUE(palette.endsWith("-t 1.500 -an -sn -dn -map 0:V:0 -vf "
                                 "null,fps=fps=10/1:start_time=0,palettegen=stats_mode=full "
                                 "-frames:v 1 -update 1 " +
                                 PrivateFile("palette.png")))
        << palette.toStdString();
    const QString main = Joined(command);
    EXPECT_TRUE(
        main.contains("-i /in/film's.mkv -i " + PrivateFile("palette.png") + " -map [video] "))
        << main.toStdString();
    EXPECT_TRUE(main.contains("-filter_complex [0:V:0]null,fps=fps=10/1:start_time=0[frames];"
                              "[frames][1:v]paletteuse=dither=sierra2_4a:diff_mode=rectangle"
                              "[video]"))
        << main.toStdString();
    EXPECT_TRUE(command.privateFolder);
    EXPECT_TRUE(command.after.isEmpty());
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
