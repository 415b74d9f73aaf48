// Size limits as targets and predicted sizes, through the conversion run and the real
// encoder engine on a generated 20-second clip that is hard to compress (noise), so the
// encoders spend the rates they are given.
#include <gtest/gtest.h>

#include <cctype>

#include <QDir>
#include <QFileInfo>

#include "catalog_test.h"
#include "core/convert_item.h"
#include "core/convert_listener.h"
#include "core/convert_run.h"
#include "core/encode_args.h"
#include "core/encoder_engine.h"
#include "core/size_plan.h"
#include "process.h"
#include "test_env.h"

namespace {

using morvane::test::FfprobeValue;
using morvane::test::GenerateMedia;

QString EnginePath()
{
    return QString::fromStdString((morvane::test::BinDir() / "VexoEncoder1.so").string());
}

double Duration(const QString& path)
{
    const std::string text = FfprobeValue(path.toStdString(), "format=duration");
    return text.empty() ? -1.0 : std::stod(text);
}

struct Target
{
    const char* format;
    const char* preset; // "" for the format's default preset
};

std::string Name(const ::testing::TestParamInfo<Target>& info)
{
    std::string name = std::string(info.param.format) + info.param.preset;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}

class SizeTargetTest : public morvane::test::CatalogTest
{
protected:
    static void SetUpTestSuite()
    {
        if (!QFileInfo::exists(EnginePath()))
            return;
        media = QString::fromStdString(morvane::test::MakeTempFolder("size-media").string());
        generated = GenerateMedia(
            (media + "/clip.mp4").toStdString(),
            {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=20,noise=alls=12:allf=t",
             "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=20", "-ac", "2",
             "-c:v", "mpeg4", "-q:v", "3", "-c:a", "aac", "-b:a", "128k", "-shortest"});
        generated =
            generated &&
            GenerateMedia((media + "/clip720.mp4").toStdString(),
                          {"-f", "lavfi", "-i",
                           "testsrc2=size=1280x720:rate=25:duration=6,noise=alls=6:allf=t", "-f",
                           "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=6", "-ac",
                           "2", "-c:v", "mpeg4", "-q:v", "4", "-c:a", "aac", "-b:a", "128k",
                           "-shortest"});
        CatalogTest::SetUpTestSuite();
    }

    void SetUp() override
    {
        if (!QFileInfo::exists(EnginePath()))
            GTEST_SKIP() << "the encoder engine is not built";
        ASSERT_TRUE(generated);
        ASSERT_TRUE(engine.Attach(EnginePath())) << engine.GetErrorText().toStdString();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        output = QString::fromStdString(
            morvane::test::MakeTempFolder(std::string("size-") + info->name()).string());
        ASSERT_EQ(item.Load(media + "/clip.mp4", engine), true);
    }

    static CPreset* Preset(const Target& target)
    {
        CFileFormat* format = catalog->FindFormat(QString::fromLatin1(target.format));
        EXPECT_NE(format, nullptr) << target.format;
        if (!format)
            return nullptr;
        for (int i = 0; *target.preset && i < format->GetPresetCount(); ++i) {
            if (format->GetPreset(i)->GetName() == QLatin1String(target.preset))
                return format->GetPreset(i);
        }
        return format->GetDefaultPreset();
    }

    // Converts the item with preset; the run's error (or cut) text of the row.
    QString Convert(CPreset* preset)
    {
        CConvertJob job;
        job.items = {&item};
        job.outputFolder = output;
        job.overwritePolicy = OVERWRITE_ALL;
        job.preset = preset;
        CConvertRun run(engine);
        run.PrepareRun(job);
        run.ConvertAll();
        converted = *run.GetItem(0);
        return run.GetErrorText(0);
    }

    static inline QString media;
    static inline bool generated = false;
    CEncoderEngine engine;
    CConvertItem item;
    CConvertItem converted; // the run's row: output and outcome
    QString output;
};

class SizeLimitTest : public SizeTargetTest, public ::testing::WithParamInterface<Target>
{
};

// A 20 s clip limited to 1,000 KB keeps its whole length, stays within the limit and is
// converted (not cut), whatever the container and codecs.
TEST_P(SizeLimitTest, WholeClipFitsTheLimit)
{
    item.flags = ITEM_SIZELIMIT;
    item.sizeLimit = 1000 * 1024;
    const QString text = Convert(Preset(GetParam()));
    ASSERT_EQ(converted.state, ITEMSTATE_DONE) << text.toStdString();
    EXPECT_EQ(converted.cutSize, 0) << text.toStdString();
    const int64_t size = QFileInfo(converted.outputPath).size();
    EXPECT_LE(size, 1000 * 1024);
    const double duration = Duration(converted.outputPath);
    EXPECT_GE(duration, 19.5);
    EXPECT_LE(duration, 20.5);
}

INSTANTIATE_TEST_SUITE_P(Formats, SizeLimitTest,
                         ::testing::Values(Target{"MP4", "H.264 Format"}, Target{"FLV", ""},
                                           Target{"AVI", ""}, Target{"Mobile Phone - 3GP", ""},
                                           Target{"WMV", ""}),
                         Name);

TEST_F(SizeTargetTest, TooSmallLimitIsRefusedWithTheSmallestSize)
{
    item.flags = ITEM_SIZELIMIT;
    item.sizeLimit = 100 * 1024;
    CPreset* preset = Preset({"FLV", ""});
    const QString text = Convert(preset);
    EXPECT_EQ(converted.state, ITEMSTATE_ERROR);
    EXPECT_FALSE(QFileInfo::exists(converted.outputPath));
    // The program works out the same smallest size the engine names.
    CConvertItem copy(converted); // with the preset and output the run gave it
    CEncodeArgs args;
    ASSERT_TRUE(copy.FillArgs(args));
    const vexocommon::SizeBudget budget =
        PlanSizeFit(args, 20000, copy.inputInfo.GetStream(copy.GetVideoStream())).budget;
    ASSERT_TRUE(budget.refused);
    EXPECT_TRUE(text.contains("is too small")) << text.toStdString();
    EXPECT_TRUE(
        text.contains(QStringLiteral("need at least %1 KB").arg(budget.smallestSize / 1024)))
        << text.toStdString() << " " << budget.smallestSize;

    // Just at the smallest size the whole clip is converted.
    item.sizeLimit = budget.smallestSize;
    const QString done = Convert(preset);
    EXPECT_EQ(converted.state, ITEMSTATE_DONE) << done.toStdString();
    EXPECT_LE(QFileInfo(converted.outputPath).size(), budget.smallestSize);
}

// A 720p clip under limits that leave too low a rate for its picture keeps its whole
// length within the limit: the picture is scaled down (and the audio lowered where even the
// least picture needs it), as the program predicts and the row says.
TEST_F(SizeTargetTest, SmallerPictureKeepsTheWholeClip)
{
    ASSERT_TRUE(item.Load(media + "/clip720.mp4", engine));
    struct Case
    {
        int64_t limitKb;
        bool audioLowered;
    };
    for (const Case& c : {Case{300, false}, Case{180, true}}) {
        SCOPED_TRACE(c.limitKb);
        item.flags = ITEM_SIZELIMIT;
        item.sizeLimit = c.limitKb * 1024;
        const QString text = Convert(Preset({"MP4", "MPEG-4 Format"}));
        ASSERT_EQ(converted.state, ITEMSTATE_DONE) << text.toStdString();
        EXPECT_EQ(converted.cutSize, 0) << text.toStdString();
        EXPECT_LE(QFileInfo(converted.outputPath).size(), c.limitKb * 1024);
        EXPECT_NEAR(Duration(converted.outputPath), 6.0, 0.3);

        CConvertItem copy(converted);
        CEncodeArgs args;
        ASSERT_TRUE(copy.FillArgs(args));
        const vexocommon::SizeFit fit =
            PlanSizeFit(args, 6000, copy.inputInfo.GetStream(copy.GetVideoStream()));
        ASSERT_TRUE(fit.scaled);
        EXPECT_EQ(fit.audioLowered, c.audioLowered);
        // The picture the program predicts, or a smaller one where the encoder could not
        // come down to the rate on this clip; the row says which.
        const std::string path = converted.outputPath.toStdString();
        const int width = std::stoi(FfprobeValue(path, "stream=width", "v:0"));
        const int height = std::stoi(FfprobeValue(path, "stream=height", "v:0"));
        EXPECT_LE(width, fit.width);
        EXPECT_NEAR(double(width) / height, double(fit.width) / fit.height, 0.02);
        EXPECT_TRUE(text.startsWith(QStringLiteral("Scaled to %1x%2").arg(width).arg(height)))
            << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral(" to fit %1 KB.").arg(c.limitKb)))
            << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("audio at")), c.audioLowered) << text.toStdString();
    }
}

// x264 in two passes keeps its record in a private folder under TMPDIR, removed at the
// end, and never in the working folder.
TEST_F(SizeTargetTest, X264RecordStaysPrivate)
{
    const QString temporary =
        QString::fromStdString(morvane::test::MakeTempFolder("size-tmpdir").string());
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", temporary.toUtf8());
    item.flags = ITEM_SIZELIMIT;
    item.sizeLimit = 1000 * 1024;
    const QString text = Convert(Preset({"MP4", "H.264 Format"}));
    qputenv("TMPDIR", oldTmp);
    ASSERT_EQ(converted.state, ITEMSTATE_DONE) << text.toStdString();
    EXPECT_LE(QFileInfo(converted.outputPath).size(), 1000 * 1024);
    EXPECT_TRUE(QDir(temporary).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    EXPECT_TRUE(QDir::current()
                    .entryList({QStringLiteral("*2pass*"), QStringLiteral("*.mbtree*")})
                    .isEmpty());
}

TEST_F(SizeTargetTest, GuardCutIsReportedAsCut)
{
    // GIF keeps no rate, so only the guard holds the limit: the file is kept, as cut.
    item.flags = ITEM_SIZELIMIT;
    item.sizeLimit = 100 * 1024;
    const QString text = Convert(Preset({"GIF", ""}));
    ASSERT_EQ(converted.state, ITEMSTATE_DONE) << text.toStdString();
    EXPECT_GT(converted.cutSize, 0);
    EXPECT_LE(converted.cutSize, 100 * 1024);
    EXPECT_TRUE(text.startsWith("Cut at the size limit")) << text.toStdString();
    EXPECT_LT(Duration(converted.outputPath), 19.0);
}

class PredictionTest : public SizeTargetTest, public ::testing::WithParamInterface<Target>
{
};

// The predicted size of a bit-rate preset is within 10 % of what the conversion gives.
TEST_P(PredictionTest, WithinTenPercentOfTheOutput)
{
    item.flags = ITEM_CLIP;
    item.clipStart = 0;
    item.clipEnd = 10000;
    CPreset* preset = Preset(GetParam());
    int64_t predicted = 0;
    ASSERT_TRUE(PredictItemSize(item, preset, predicted));
    const QString text = Convert(preset);
    ASSERT_EQ(converted.state, ITEMSTATE_DONE) << text.toStdString();
    const int64_t size = QFileInfo(converted.outputPath).size();
    EXPECT_NEAR(double(predicted), double(size), double(size) * 0.10)
        << "predicted " << predicted << ", got " << size;
}

INSTANTIATE_TEST_SUITE_P(Formats, PredictionTest,
                         ::testing::Values(Target{"MP4", "H.264 Format"}, Target{"MP3", ""},
                                           Target{"WMA", ""}),
                         Name);

} // namespace
