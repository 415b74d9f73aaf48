/*
 * Checks the item that holds one file's conversion settings: defaults and reset, comparison,
 * copying, loading from a probe, a separate audio file and the output path. Probes go to a
 * FakeEncoderEngine, whose files map decides by path what each one yields, so no real media is
 * needed. A test therefore touches the file on disk, describes it in the map and only then calls
 * the item. Every test has its own items and, where needed, its own engine.
 */
#include <gtest/gtest.h>

#include <memory>

#include <QFile>

#include "core/convert_item.h"
#include "factory_catalog.h"
#include "fake_engine.h"
#include "test_env.h"

namespace {

QString TempFolder(const char* name)
{
    return QString::fromStdString(morvane::test::MakeTempFolder(name).string());
}

// Writes a single byte, so the file exists but holds no media; what a probe finds comes from the
// engine's map. Returns the path so that the call can be nested.
QString TouchFile(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("x");
    return path;
}

TEST(ConvertItem, DefaultsAndReset)
{
    CConvertItem item;
    EXPECT_EQ(item.flags, 0u);
    EXPECT_EQ(item.track, -1);
    EXPECT_EQ(item.year, 0);
    // A new item counts as an error until something gives it another state, as SetOutput does with
    // waiting.
    EXPECT_EQ(item.state, ITEMSTATE_ERROR);
    EXPECT_EQ(item.preset, nullptr);
    EXPECT_EQ(item.inputInfo.firstVideo, -1);

    // Moves fields off their defaults first, so that the checks after Reset cannot pass by
    // themselves.
    item.flags = ITEM_CLIP | ITEM_CROP;
    item.title = "t";
    item.track = 4;
    item.state = ITEMSTATE_DONE;
    FillInfo(item.inputInfo, 1000, PlainStreams());
    item.Reset();
    EXPECT_EQ(item.flags, 0u);
    EXPECT_EQ(item.title, "");
    EXPECT_EQ(item.track, -1);
    EXPECT_EQ(item.state, ITEMSTATE_ERROR);
    EXPECT_EQ(item.inputInfo.record.streams, nullptr);
}

TEST(ConvertItem, IsEqualComparesTheUsersSettingsOnly)
{
    CConvertItem base;
    base.inputPath = "/v/a.flv";
    base.title = "Title";
    base.cropRect = {2, 2, 2, 2};

    // One row changes one thing on a copy of the base, so a failure names the field at fault. The
    // stream and track rows use 0 to show that it is a real choice, distinct from the default -1.
    struct Case
    {
        const char* name;
        std::function<void(CConvertItem&)> change;
        bool equal;
    };
    const std::vector<Case> cases = {
        {"output path", [](CConvertItem& i) { i.outputPath = "/out/a.avi"; }, true},
        {"state", [](CConvertItem& i) { i.state = ITEMSTATE_DONE; }, true},
        {"media information", [](CConvertItem& i) { FillInfo(i.inputInfo, 5, PlainStreams()); },
         true},
        {"title letter case", [](CConvertItem& i) { i.title = "title"; }, false},
        {"extra tag", [](CConvertItem& i) { i.extraTag = "x"; }, false},
        {"crop", [](CConvertItem& i) { i.cropRect.bottom = 4; }, false},
        {"flags", [](CConvertItem& i) { i.flags = ITEM_METADATA; }, false},
        {"track", [](CConvertItem& i) { i.track = 0; }, false},
        {"size limit", [](CConvertItem& i) { i.sizeLimit = 1; }, false},
        {"video stream", [](CConvertItem& i) { i.videoStream = 0; }, false},
        {"audio stream", [](CConvertItem& i) { i.audioStream = 2; }, false},
        {"audio file stream", [](CConvertItem& i) { i.audioFileStream = 1; }, false},
    };
    for (const Case& c : cases) {
        CConvertItem changed(base);
        c.change(changed);
        EXPECT_EQ(changed.IsEqual(base), c.equal) << c.name;
        // Compared both ways, since a test that looked at one side only could answer differently
        // when the items are swapped.
        EXPECT_EQ(base.IsEqual(changed), c.equal) << c.name;
    }
}

TEST(ConvertItem, CopySurvivesTheSource)
{
    auto source = std::make_unique<CConvertItem>();
    source->inputPath = "/v/a.flv";
    source->outputPath = "/out/a.avi";
    source->state = ITEMSTATE_DONE;
    FillInfo(source->inputInfo, 2'000'000, PlainStreams());
    FillInfo(source->audioInfo, 3'000'000, {AudioStream("mp3", 44100, 0, 2)});
    source->audioStream = 1;
    source->audioFileStream = 0;
    CConvertItem copy;
    copy.CopyFrom(*source);
    // Destroying the source before any check proves that the copy has its own streams and codec
    // names; pointers shared with the source would dangle here.
    source.reset();
    EXPECT_EQ(copy.audioStream, 1);
    EXPECT_EQ(copy.audioFileStream, 0);
    EXPECT_EQ(copy.videoStream, -1);
    EXPECT_EQ(copy.outputPath, "/out/a.avi");
    EXPECT_EQ(copy.state, ITEMSTATE_DONE);
    // An assertion, because the next line reads through this pointer.
    ASSERT_NE(copy.inputInfo.GetFirstVideoStream(), nullptr);
    EXPECT_STREQ(copy.inputInfo.GetFirstVideoStream()->codecName, "flv1");
    EXPECT_STREQ(copy.audioInfo.GetFirstAudioStream()->codecName, "mp3");
}

TEST(ConvertItem, LoadTakesLengthAndMetadataOfTheProbe)
{
    FakeEncoderEngine engine;
    const QString path = TouchFile(TempFolder("item") + "/clip.flv");
    engine.files[path] = FakeFile{.durationUs = 12'345'678, .title = "Probed title"};

    CConvertItem item;
    item.flags = ITEM_CROP;
    ASSERT_TRUE(item.Load(path, engine));
    EXPECT_EQ(item.clipStart, 0);
    // The probe gives microseconds and the clip is kept in milliseconds, cut off: 12,345,678
    // becomes 12345. The clip spans the whole file after loading.
    EXPECT_EQ(item.clipEnd, 12345);
    EXPECT_EQ(item.title, "Probed title");
    // Loading neither clears flags already set nor adds one for the title it found.
    EXPECT_EQ(item.flags, ITEM_CROP);

    engine.files[path].probeFails = true;
    CConvertItem failed;
    EXPECT_FALSE(failed.Load(path, engine));
    // Without the engine nothing can be known about the file.
    engine.available = false;
    EXPECT_FALSE(failed.Load(path, engine));
}

TEST(ConvertItem, SetAudioFile)
{
    FakeEncoderEngine engine;
    const QString folder = TempFolder("item");
    const QString voice = TouchFile(folder + "/voice.mp3");
    engine.files[voice] = FakeFile{.streams = {AudioStream("mp3", 44100, 0, 2)}};

    CConvertItem item;
    EXPECT_TRUE(item.SetAudioFile(voice, engine));
    EXPECT_TRUE(item.flags & ITEM_AUDIO);
    EXPECT_EQ(item.audioInfo.firstAudio, 0);

    EXPECT_FALSE(item.SetAudioFile(folder + "/missing.mp3", engine));
    EXPECT_FALSE(item.flags & ITEM_AUDIO);
    // The path is kept although the file was refused, so the cleared flag, not an empty path, is
    // what marks the failure.
    EXPECT_EQ(item.audioPath, folder + "/missing.mp3");

    // An empty path succeeds and the input's own audio is used.
    EXPECT_TRUE(item.SetAudioFile("", engine));
    EXPECT_TRUE(item.flags & ITEM_AUDIO);

    // A file that cannot be probed because the engine is gone is no replacement either.
    engine.available = false;
    // The same file was accepted at the start, so only the engine's absence can make this call
    // fail.
    EXPECT_FALSE(item.SetAudioFile(voice, engine));
    EXPECT_FALSE(item.flags & ITEM_AUDIO);
}

TEST(ConvertItem, OutputAssignment)
{
    const auto catalog = morvane::test::MakeFactoryCatalog();
    // The catalog owns the preset and the items only point to it, so the catalog has to outlive
    // the loop below.
    CPreset* avi = catalog->FindFormat("AVI")->GetPreset(0);

    struct Case
    {
        const char* input;
        const char* folder;
        bool sameAsInput;
        const char* output;
    };
    // Only the last extension is replaced, so talk.part1 survives, and a folder's trailing slash
    // is not doubled. Two inputs named song.flv get the same output: the assignment looks at one
    // item and does not resolve clashes.
    const Case cases[] = {
        {"/clips/talk.part1.flv", "/ignored", true, "/clips/talk.part1.avi"},
        {"/a/x/song.flv", "/out", false, "/out/song.avi"},
        {"/b/y/song.flv", "/out", false, "/out/song.avi"},
        {"/b/y/song.flv", "/out/", false, "/out/song.avi"},
        {"/b/y/song.flv", "relative out", false, "relative out/song.avi"},
        {"/noext", "/out", false, "/out/noext.avi"},
        {"/top.flv", "", true, "/top.avi"},
    };
    for (const Case& c : cases) {
        CConvertItem item;
        item.inputPath = c.input;
        // Starts as done, so the waiting state checked below shows that a new output makes a
        // finished item due again.
        item.state = ITEMSTATE_DONE;
        item.SetOutput(c.folder, c.sameAsInput, avi);
        EXPECT_EQ(item.outputPath, c.output) << c.input;
        EXPECT_EQ(item.preset, avi);
        EXPECT_EQ(item.state, ITEMSTATE_WAITING);
    }
}

} // namespace
