// The wrapper, the input list and the run against the real encoder engine library, on
// media generated for the test.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <mutex>
#include <thread>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "catalog_test.h"
#include "core/app_paths.h"
#include "core/convert_item.h"
#include "core/convert_listener.h"
#include "core/convert_run.h"
#include "core/encoder_engine.h"
#include "core/engine_host.h"
#include "core/input_list.h"
#include "core/media_info.h"
#include "process.h"
#include "test_env.h"

namespace {

using morvane::test::FfprobeValue;
using morvane::test::GenerateMedia;
using morvane::test::RunProgram;

// The path is built without a check that the file exists, so SetUpTestSuite and SetUp each test
// for it before they use the library.
QString EnginePath()
{
    return QString::fromStdString((morvane::test::BinDir() / "VexoEncoder1.so").string());
}

std::string S(const QString& text)
{
    return text.toStdString();
}

double Seconds(const std::string& text)
{
    // Empty text becomes -1.0 because std::stod throws on an empty string. A duration that ffprobe
    // did not report then fails its EXPECT_NEAR instead of ending the test with an exception.
    return text.empty() ? -1.0 : std::stod(text);
}

// The generated media is static and made once for the suite, while the engine and the work folder
// belong to one test. GoogleTest builds a new fixture object for each test, so no attached library
// or output path carries over from one test to the next.
class EncoderEngineTest : public morvane::test::CatalogTest
{
protected:
    // This hides the base class's function of the same name, so the base has to be called by hand
    // at the end. Without the library it returns before that call and leaves the catalog alone;
    // SetUp then skips the tests, so no test body gets to use it.
    static void SetUpTestSuite()
    {
        if (!QFileInfo::exists(EnginePath()))
            return;
        media = QString::fromStdString(morvane::test::MakeTempFolder("engine-media").string());
        const std::string m = S(media);
        // The calls are chained with &&, so the first failure stops the rest and leaves generated
        // false. The tests compare against these arguments: clip.flv is 320x240 with stereo sound
        // at 44100 Hz and lasts 2 s, voice.wav lasts 5 s and so outlasts it, multi.mkv has one
        // video and two audio streams, and long.flv gives the pause tests 12 s to interrupt.
        generated =
            GenerateMedia(m + "/clip.flv",
                          {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=2", "-f",
                           "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=2", "-ac",
                           "2", "-c:v", "flv1", "-c:a", "libmp3lame", "-shortest"}) &&
            GenerateMedia(m + "/voice.wav", {"-f", "lavfi", "-i",
                                             "sine=frequency=880:sample_rate=22050:duration=5"}) &&
            GenerateMedia(m + "/multi.mkv",
                          {"-f",   "lavfi", "-i",   "testsrc=size=160x120:rate=10:duration=1",
                           "-f",   "lavfi", "-i",   "sine=duration=1",
                           "-f",   "lavfi", "-i",   "sine=frequency=660:duration=1",
                           "-map", "0",     "-map", "1",
                           "-map", "2",     "-c:v", "mpeg4",
                           "-c:a", "mp2"}) &&
            GenerateMedia(m + "/long.flv",
                          {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=12", "-f",
                           "lavfi", "-i", "sine=frequency=440:duration=12", "-c:v", "flv1", "-c:a",
                           "libmp3lame", "-ar", "44100"});
        // This file exists but holds no media, which lets the probe tests tell an unusable file
        // from a missing one. The QFile destructor closes it when the function ends, before a test
        // reads it.
        QFile text(media + "/notes.txt");
        text.open(QIODevice::WriteOnly);
        text.write("not a video\n");
        CatalogTest::SetUpTestSuite();
    }

    // A skip or a failed ASSERT here keeps the test body from running, so the bodies may rely on
    // an attached engine, complete media and an empty work folder.
    void SetUp() override
    {
        // This check has to come before the one on generated. Without the library generated stays
        // false, and the other order would report a failure where a skip is meant.
        if (!QFileInfo::exists(EnginePath()))
            GTEST_SKIP() << "the encoder engine library is not built yet";
        ASSERT_TRUE(generated);
        ASSERT_TRUE(engine.Attach(EnginePath())) << S(engine.GetErrorText());
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name is part of the folder name, so the tests of this fixture write to
        // different folders and their directory listings do not mix.
        work = QString::fromStdString(
            morvane::test::MakeTempFolder(std::string("engine-") + info->name()).string());
        QDir(work).removeRecursively(); // a fresh folder for every repetition
        // removeRecursively deletes the folder itself along with its contents, so it has to be
        // created again.
        QDir().mkpath(work);
    }

    static inline QString media;
    static inline bool generated = false;
    CEncoderEngine engine;
    QString work;
};

TEST_F(EncoderEngineTest, CapabilitiesAndProbe)
{
    // The two capability bits are combined with OR, so a file with sound and picture gives both. A
    // text file and a missing file both give 0, which differs from the -1 of an engine that is not
    // attached.
    EXPECT_EQ(engine.GetFileCaps(media + "/clip.flv"), VXE_CAPS_AUDIO | VXE_CAPS_VIDEO);
    EXPECT_EQ(engine.GetFileCaps(media + "/voice.wav"), VXE_CAPS_AUDIO);
    EXPECT_EQ(engine.GetFileCaps(media + "/notes.txt"), 0);
    EXPECT_EQ(engine.GetFileCaps(media + "/missing.flv"), 0);

    CMediaInfo info;
    ASSERT_EQ(engine.Probe(media + "/clip.flv", info), 1);
    // The limits are 1900 and 2100 ms. Sound is coded in whole frames, so the length need not be
    // exactly 2000.
    EXPECT_NEAR(info.GetDurationMs(), 2000, 100);
    EXPECT_EQ(info.record.fileSize, QFileInfo(media + "/clip.flv").size());
    // This has to be an ASSERT, because the next lines dereference the pointer. The audio stream
    // below is guarded in the same way.
    ASSERT_NE(info.GetFirstVideoStream(), nullptr);
    EXPECT_EQ(info.GetFirstVideoStream()->video.width, 320);
    EXPECT_EQ(info.GetFirstVideoStream()->video.height, 240);
    ASSERT_NE(info.GetFirstAudioStream(), nullptr);
    EXPECT_EQ(info.GetFirstAudioStream()->audio.sampleRate, 44100);
    EXPECT_EQ(info.GetFirstAudioStream()->audio.channels, 2);
    const QList<INFOROW> rows = info.GetInformationRows();
    // The size is asserted before rows 1 and 2 are read by index. Taking the first 8 characters of
    // the duration compares hours, minutes and seconds and ignores what follows them.
    ASSERT_GE(rows.size(), 4);
    EXPECT_EQ(rows[2].value.left(8), "00:00:02");
    EXPECT_TRUE(rows.contains(INFOROW{"Size(WxH)", "320 x 240"}));
    // the container by its name for people, not the demuxer's
    EXPECT_EQ(rows[1], (INFOROW{"File Format", "FLV (Flash Video)"}));

    // The same info object is probed again, so the counts also show that the streams of clip.flv
    // were replaced. Had they been kept, there would be three audio and two video streams.
    ASSERT_EQ(engine.Probe(media + "/multi.mkv", info), 1);
    EXPECT_EQ(info.audioStreams.size(), 2);
    EXPECT_EQ(info.videoStreams.size(), 1);
    EXPECT_EQ(info.GetInformationRows()[1].value, "Matroska");
    // a copy keeps it; the record still holds the demuxer's names
    const CMediaInfo copy(info);
    EXPECT_EQ(copy.formatLongName, "Matroska");
    EXPECT_STREQ(copy.record.formatName, "matroska,webm");

    EXPECT_EQ(engine.Probe(media + "/notes.txt", info), 0);
    EXPECT_EQ(engine.Probe(media + "/missing.flv", info), 0);
    // After multi.mkv the record held three streams. A failed probe with an attached engine drops
    // them, so a caller cannot mistake old streams for those of the failed file.
    EXPECT_EQ(info.record.streams, nullptr);
}

TEST_F(EncoderEngineTest, WithoutTheLibraryNothingIsKnown)
{
    // This engine is separate from the fixture's attached one, so the calls below run with no
    // library behind them. The path given to Attach does not exist, because SetUp has just emptied
    // the work folder.
    CEncoderEngine none;
    EXPECT_FALSE(none.Attach(work + "/VexoEncoder1.so"));
    EXPECT_FALSE(none.GetErrorText().isEmpty());
    // A library without the entry point fails silently.
    EXPECT_FALSE(none.Attach("libm.so.6"));
    // The first Attach left a text, so the empty one here also shows that a new attempt clears the
    // old message.
    EXPECT_TRUE(none.GetErrorText().isEmpty());

    CMediaInfo info;
    // The 7 is a marker. A Probe that cleared the record before it noticed the missing engine
    // would leave another value, whereas an attached engine does reset the record when a probe
    // fails.
    info.record.bitRate = 7;
    EXPECT_EQ(none.GetFileCaps(media + "/clip.flv"), -1);
    EXPECT_EQ(none.Probe(media + "/clip.flv", info), -1);
    EXPECT_EQ(info.record.bitRate, 7); // untouched
    CInputList list(none);
    // A successful AddFile returns the row's index, starting at 0, so a failure needs a negative
    // value.
    EXPECT_EQ(list.AddFile(media + "/clip.flv"), -1);
    // "No engine" is a code of its own, never one the engine gives.
    int caps = 0;
    EXPECT_EQ(none.QueryFile(media + "/clip.flv", caps), ENGINE_E_NOTLOADED);
    EXPECT_EQ(none.RunCommand(" encoder -i x -y y", nullptr), ENGINE_E_NOTLOADED);
    EXPECT_EQ(none.Call(VXE_MSG_START, 0, 0), ENGINE_E_NOTLOADED);
}

TEST_F(EncoderEngineTest, ResultsPassThroughUnchanged)
{
    // The input argument is complete and closed. The commands below differ in how they go on,
    // which decides the result code that is expected.
    const QString in = " encoder -i \"" + media + "/clip.flv\"";
    // The quote before the output path is never closed, so the command itself is malformed and the
    // code is VXE_E_INVALID. The next command is well formed but names an input that does not
    // exist, and that gives VXE_E_FAILED.
    EXPECT_EQ(engine.RunCommand(in + " -f flv -y \"" + work + "/a.flv", nullptr), VXE_E_INVALID);
    EXPECT_EQ(engine.RunCommand(" encoder -i \"" + work + "/missing.flv\" -f flv -y \"" + work +
                                    "/a.flv\"",
                                nullptr),
              VXE_E_FAILED);
    int caps = 0;
    // GetFileCaps turns a missing file into 0, while QueryFile hands back the engine's own code.
    // Callers that need the reason have to use QueryFile.
    EXPECT_EQ(engine.QueryFile(work + "/missing.flv", caps), VXE_E_FAILED);
    EXPECT_EQ(engine.Call(999, 0, 0), VXE_E_INVALID);
}

// Both wrappers run the handshake of engine_info.h, and release an engine they refuse.
TEST(EngineHandshake, RefusedEngineIsReleasedBeforeUnloading)
{
    // The recorder library is looked for beside the test executable. Resolving /proc/self/exe
    // finds that folder whatever the current directory is.
    const std::filesystem::path folder = std::filesystem::canonical("/proc/self/exe").parent_path();
    const QString recorder = QString::fromStdString((folder / "HandshakeRecorder.so").string());
    if (!QFileInfo::exists(recorder))
        GTEST_SKIP() << "the handshake recorder is not built yet";
    const QString log = QString::fromStdString(
        (morvane::test::MakeTempFolder("handshake") / "messages.txt").string());
    // The log path has to be in the environment before the first Attach, since the messages to be
    // compared are sent during that call.
    qputenv("MORVANE_HANDSHAKE_LOG", QFile::encodeName(log));
    // Reading also removes the file, so each call returns just the messages logged since the call
    // before. If there is no file, the result is empty.
    const auto messages = [&log] {
        QFile file(log);
        const QByteArray text = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        file.remove();
        return text;
    };
    // The result is dropped on purpose: the call clears a log that an earlier run of the test may
    // have left in the same folder.
    messages();

    CEncoderEngine engine;
    // One above the version this build expects is enough for a refusal. The log then holds 101 and
    // 103 but not the 102 that the accepted engine receives further down.
    qputenv("MORVANE_HANDSHAKE_INTERFACE", QByteArray::number(VXE_INTERFACE_VERSION + 1));
    EXPECT_FALSE(engine.Attach(recorder));
    EXPECT_FALSE(engine.IsAttached());
    // The library itself did load, so there is no loader message to show. A refusal is silent,
    // like a library without the entry point.
    EXPECT_TRUE(engine.GetErrorText().isEmpty());
    EXPECT_EQ(messages(), "101 103 ");

    qputenv("MORVANE_HANDSHAKE_INTERFACE", QByteArray::number(VXE_INTERFACE_VERSION));
    EXPECT_TRUE(engine.Attach(recorder));
    // The log is read after Detach, so it covers the engine's whole life, with 103 as the last
    // message.
    engine.Detach();
    EXPECT_EQ(messages(), "101 102 103 ");
    // The environment belongs to the whole process, so both variables are removed before other
    // tests run.
    qunsetenv("MORVANE_HANDSHAKE_LOG");
    qunsetenv("MORVANE_HANDSHAKE_INTERFACE");
}

TEST_F(EncoderEngineTest, HostLoadsEngineAndCatalog)
{
    CEngineHost host;
    // The host is given the folder and finds the library in it, unlike Attach, which takes the
    // full path of the file.
    ASSERT_TRUE(host.LoadEngines(QString::fromStdString(morvane::test::BinDir().string()),
                                 QString(), true));
    ASSERT_NE(host.GetCatalog(), nullptr);
    EXPECT_EQ(host.GetEncoder().GetFileCaps(media + "/clip.flv"), 3);

    // The work folder is empty, so there is no engine to load. The host has to report that and
    // offer no catalog, even though the callback answers true.
    CEngineHost missing;
    EXPECT_FALSE(missing.LoadEngines(work, QString(), true, [](const QString&) { return true; }));
    EXPECT_EQ(missing.GetCatalog(), nullptr);
}

TEST_F(EncoderEngineTest, ConvertsWithClipCropMetadataAndAHostileName)
{
    // The name holds a quote, blanks and the text -y. Put into a command line without escaping, it
    // would end the quoted argument early and be read as further options. The last letters also
    // take the name beyond ASCII.
    const QString input = work + QString::fromUtf8("/a\" -y \"b ü.flv");
    ASSERT_TRUE(QFile::copy(media + "/clip.flv", input));
    CInputList list(engine);
    ASSERT_EQ(list.AddPath(input), 1);
    // The row is edited in place through this pointer. The edits have to come before PrepareRun,
    // because the run works on its own copy of the rows.
    CConvertItem* item = list.GetItem(0);
    item->flags = ITEM_CLIP | ITEM_CROP | ITEM_METADATA;
    // 500 to 1500 ms cuts 1000 ms out of the 2 s clip, which is the length checked on the output
    // and on its probe.
    item->clipStart = 500;
    item->clipEnd = 1500;
    item->cropRect = {8, 0, 9, 0}; // becomes 8 and 8
    item->title = "Title with \"quotes\" -y";
    item->year = 2009;

    CConvertRun run(engine);
    run.PrepareRun({.items = list.GetItems(),
                    .outputFolder = work + "/out",
                    .preset = catalog->FindFormat("FLV")->GetPreset(2)});
    run.ConvertAll();
    // the run's copy of the row, with its output and clamped crop
    CConvertItem converted = *run.GetItem(0);
    ASSERT_EQ(converted.state, ITEMSTATE_DONE) << S(run.GetErrorText(0));
    const QString output = work + QString::fromUtf8("/out/a\" -y \"b ü.flv");
    EXPECT_EQ(converted.outputPath, output);
    const std::string out = S(output);
    EXPECT_NEAR(Seconds(FfprobeValue(out, "format=duration")), 1.0, 0.2);
    // The margins are cut; the preset's "Auto" size is the picture that is left.
    EXPECT_EQ(converted.cropRect, (CROPRECT{8, 0, 8, 0}));
    // The margin of 9 is lowered to 8, and 320 - 8 - 8 = 304. With the 9 unchanged the width would
    // be 303.
    EXPECT_EQ(FfprobeValue(out, "stream=width", "v:0"), "304");
    EXPECT_EQ(FfprobeValue(out, "format_tags=title"), "Title with \"quotes\" -y");
    // Nothing else was written: the quotes in the name added no option.
    EXPECT_EQ(QDir(work + "/out").entryList(QDir::Files).size(), 1);

    EXPECT_EQ(converted.ProbeOutput(engine), 1);
    EXPECT_NEAR(converted.outputInfo.GetDurationMs(), 1000, 200);
}

// The replacement sound lasts 5 s and the picture 2 s. An output that followed the longer of the
// two would last about 5 s, far outside the allowed 2.0 plus or minus 0.25.
TEST_F(EncoderEngineTest, ReplacementAudioNeverLengthensTheOutput)
{
    CInputList list(engine);
    ASSERT_EQ(list.AddFile(media + "/clip.flv"), 0);
    CConvertItem* item = list.GetItem(0);
    ASSERT_TRUE(item->SetAudioFile(media + "/voice.wav", engine));

    CConvertRun run(engine);
    run.PrepareRun({.items = list.GetItems(),
                    .outputFolder = work,
                    .overwritePolicy = OVERWRITE_ALL,
                    .preset = catalog->FindFormat("AVI")->GetPreset(0)});
    run.ConvertAll();
    ASSERT_EQ(run.GetOutcome(0).state, ITEMSTATE_DONE) << S(run.GetErrorText(0));
    const std::string out = S(run.GetOutcome(0).outputPath);
    EXPECT_NEAR(Seconds(FfprobeValue(out, "format=duration")), 2.0, 0.25);
    // The length alone would also fit an output with no sound, so this checks that an audio stream
    // was written.
    EXPECT_EQ(FfprobeValue(out, "stream=codec_type", "a:0"), "audio");
}

TEST_F(EncoderEngineTest, CancelLeavesTheEarlierOutputUntouched)
{
    CInputList list(engine);
    ASSERT_EQ(list.AddFile(media + "/clip.flv"), 0);
    const QString output = work + "/clip.avi";
    {
        QFile earlier(output);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        // The block around this closes the file, so its contents are on disk before the run
        // starts.
        earlier.write("earlier output");
    }
    struct CancelAtFirstProgress : CConvertListener
    {
        bool cancel = false;
        // Progress only sets the flag and returns 0. The cancellation itself is reported through
        // IsCancelled, so the conversion has begun by the time it is stopped.
        int OnProgress(int, int64_t) override
        {
            cancel = true;
            return 0;
        }
        int IsCancelled() override { return cancel ? 1 : 0; }
        // The output name is already taken, so a run that asks has to hear Yes. Otherwise it could
        // leave the row alone, and the test would pass without a conversion to cancel.
        OverwriteAnswer AskOverwrite(const CConvertItem&) override { return OverwriteAnswer::Yes; }
    } listener;
    CConvertRun run(engine);
    run.SetListener(&listener);
    run.PrepareRun({.items = list.GetItems(),
                    .outputFolder = work,
                    .preset = catalog->FindFormat("AVI")->GetPreset(0)});
    run.ConvertAll();
    // A cancelled row has no state of its own: it ends as an error, and the text tells it apart
    // from other failures.
    EXPECT_EQ(run.GetOutcome(0).state, ITEMSTATE_ERROR);
    EXPECT_EQ(run.GetErrorText(0), "Cancelled");
    QFile earlier(output);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), "earlier output");
    // A second name in this list would mean that the cancelled conversion was saved beside the
    // earlier output.
    EXPECT_EQ(QDir(work).entryList(QDir::Files), QStringList({"clip.avi"}));
}

TEST_F(EncoderEngineTest, OutputThatAppearsWhileConvertingIsKeptAndTheRowSaysSo)
{
    // "Keep existing files": another program writes the output's name while it converts.
    CInputList list(engine);
    ASSERT_EQ(list.AddFile(media + "/clip.flv"), 0);
    const QString output = work + "/clip.avi";
    struct WriteAtFirstProgress : CConvertListener
    {
        QString path;
        // The file is written at the first reported position, when the conversion is already under
        // way with clip.avi as its target. Later calls find the file there and leave it alone.
        int OnProgress(int code, int64_t) override
        {
            QFile file(path);
            if (code == PROGRESS_POSITION && !file.exists() && file.open(QIODevice::WriteOnly))
                file.write("the user's file");
            return 0;
        }
        QString finishedText;
        void OnItemFinished(int, const CConvertItem&, const QString& text) override
        {
            finishedText = text;
        }
    } listener;
    // The path has to be set before the run starts, because OnProgress opens it from within
    // ConvertAll.
    listener.path = output;
    CConvertRun run(engine);
    run.SetListener(&listener);
    run.PrepareRun({.items = list.GetItems(),
                    .outputFolder = work,
                    .overwritePolicy = OVERWRITE_NONE,
                    .preset = catalog->FindFormat("AVI")->GetPreset(0)});
    run.ConvertAll();
    const CConvertItem* item = run.GetItem(0);
    // The row counts as done although its error text is not empty. Here the text is a notice about
    // the changed name, so code that looks for failures has to go by the state.
    EXPECT_EQ(item->state, ITEMSTATE_DONE) << S(run.GetErrorText(0));
    EXPECT_EQ(item->outputPath, work + "/clip (2).avi");
    EXPECT_EQ(run.GetErrorText(0),
              "Saved as 'clip (2).avi': 'clip.avi' appeared during the conversion and was kept.");
    // The listener gets the notice with the finished row, and it has to match what the run returns
    // when asked afterwards.
    EXPECT_EQ(listener.finishedText, run.GetErrorText(0));
    QFile kept(output);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "the user's file");
    // The file under the new name has to be the real conversion and not a copy of the text written
    // by the listener.
    EXPECT_EQ(FfprobeValue(S(item->outputPath), "format=format_name"), "avi");
    EXPECT_EQ(run.GetSummary().done, 1);
}

TEST_F(EncoderEngineTest, UnwritableOutputFolderFailsWithTheEnginesText)
{
    // A folder that exists but takes no files, whoever runs the test.
    const QString locked = "/proc";
    CInputList list(engine);
    ASSERT_EQ(list.AddFile(media + "/clip.flv"), 0);
    CConvertRun run(engine);
    run.PrepareRun({.items = list.GetItems(),
                    .outputFolder = locked,
                    .preset = catalog->FindFormat("AVI")->GetPreset(0)});
    run.ConvertAll();
    EXPECT_EQ(run.GetOutcome(0).state, ITEMSTATE_ERROR);
    // The check looks for the folder's name and not for a whole sentence, since the wording comes
    // from outside this test.
    EXPECT_TRUE(run.GetErrorText(0).contains("/proc")) << S(run.GetErrorText(0));
}

// Pauses the run at its first position, from the converting thread itself, so the file is
// held early whatever the machine's speed; tells the test when the engine holds it.
class PauseAtFirstPosition : public CConvertListener
{
public:
    // The listener keeps a reference to the run, so the run has to be declared first and outlive
    // it. Both tests that use this class do so.
    explicit PauseAtFirstPosition(CConvertRun& run) : m_run(run) {}

    int OnProgress(int code, int64_t) override
    {
        // Without m_paused the next position after Resume would pause the run again, and the
        // conversion would not get to its end. The flag needs no lock, as it is used in this
        // method alone.
        if (code == PROGRESS_POSITION && !m_paused) {
            m_paused = true;
            m_run.Pause();
        }
        return 0;
    }
    // The counts change under the lock because the test reads them from another thread. Holds and
    // releases are counted apart, so a later release does not hide that the file was held.
    void OnRowHeld(int, bool held) override
    {
        std::lock_guard lock(m_lock);
        (held ? m_holds : m_releases)++;
        m_changed.notify_all();
    }
    // Waits until the engine holds the file (or the bound of a wait that failed).
    bool WaitUntilHeld()
    {
        std::unique_lock lock(m_lock);
        // The predicate is tested before the wait begins, so a hold that came earlier is not
        // missed. A timeout with no hold returns false, and the caller then has to let the
        // converting thread end.
        return m_changed.wait_for(lock, morvane::test::ScaledTimeout(std::chrono::seconds(20)),
                                  [this] { return m_holds > 0; });
    }
    int Releases()
    {
        std::lock_guard lock(m_lock);
        return m_releases;
    }

private:
    CConvertRun& m_run;
    bool m_paused = false;
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_holds = 0;
    int m_releases = 0;
};

// Every byte in the folder: the output is written to a temporary file there.
qint64 FolderBytes(const QString& folder)
{
    // Hidden files are counted too, since a temporary output may have such a name. A folder that
    // does not exist yet has no entries and gives 0.
    qint64 bytes = 0;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
        bytes += file.size();
    return bytes;
}

TEST_F(EncoderEngineTest, PauseHoldsTheFileAndResumeFinishesIt)
{
    CInputList list(engine);
    ASSERT_EQ(list.AddFile(media + "/long.flv"), 0);
    CConvertRun run(engine);
    PauseAtFirstPosition listener(run);
    run.SetListener(&listener);
    run.PrepareRun({.items = list.GetItems(),
                    .outputFolder = work + "/out",
                    .preset = catalog->FindFormat("AVI")->GetPreset(0)});
    // ConvertAll does not return while the file is held, so it needs a thread of its own. This
    // thread stays free to look at the paused run and resume it.
    std::thread worker([&] { run.ConvertAll(); });
    const bool held = listener.WaitUntilHeld();
    // A failed ASSERT returns from the test, and destroying a std::thread that was not joined
    // terminates the program. The run is therefore resumed and joined before the ASSERT.
    if (!held) {
        run.Resume();
        worker.join();
    }
    ASSERT_TRUE(held) << "the engine never held the file";
    EXPECT_TRUE(run.IsPaused());
    // A held row is still a running row, and the run reports itself as paused at the same time.
    EXPECT_EQ(run.GetRunningRows(), QList<int>{0});
    // The one wait on the clock: a held file writes nothing, however long it is held.
    const qint64 before = FolderBytes(work + "/out");
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_EQ(FolderBytes(work + "/out"), before);
    // The outcome changes when the row ends, so a file held halfway still shows as waiting.
    EXPECT_EQ(run.GetOutcome(0).state, ITEMSTATE_WAITING);

    run.Resume();
    // The join has to come before the outcome is read, since the worker writes it.
    worker.join();
    // One pause followed by one resume gives exactly one release. A second one would mean that the
    // engine had held the file again.
    EXPECT_EQ(listener.Releases(), 1);
    ASSERT_EQ(run.GetOutcome(0).state, ITEMSTATE_DONE) << S(run.GetErrorText(0));
    const std::string out = S(run.GetOutcome(0).outputPath);
    // The full 12 s have to be there: the pause neither cuts the output short nor adds its own
    // time to it.
    EXPECT_NEAR(Seconds(FfprobeValue(out, "format=duration")), 12.0, 0.3);
    // The whole output is decoded and thrown away. At this log level ffmpeg prints errors alone,
    // so empty error output shows that the place where the file was held left no damage the
    // decoder reports.
    const auto decoded = RunProgram({"ffmpeg", "-v", "error", "-i", out, "-f", "null", "-"});
    EXPECT_EQ(decoded.exitCode, 0);
    EXPECT_EQ(decoded.errors, "");
}

TEST_F(EncoderEngineTest, StopWhilePausedEndsTheRunAndLeavesNothing)
{
    CInputList list(engine);
    ASSERT_EQ(list.AddFile(media + "/long.flv"), 0);
    // The second row shows that the stop ends the whole run and not just the held file. It has to
    // be still waiting at the end.
    ASSERT_EQ(list.AddFile(media + "/clip.flv"), 1);
    CConvertRun run(engine);
    PauseAtFirstPosition listener(run);
    run.SetListener(&listener);
    run.PrepareRun({.items = list.GetItems(),
                    .outputFolder = work + "/out",
                    .preset = catalog->FindFormat("AVI")->GetPreset(0)});
    // A future allows a wait with a time limit, which std::thread does not. Its destructor blocks
    // until the task ends, and because it is declared after the run and the listener, both still
    // exist at that moment.
    auto ended = std::async(std::launch::async, [&] { run.ConvertAll(); });
    const bool held = listener.WaitUntilHeld();
    // The stop is requested before the ASSERT on held, so the task can end even when the hold
    // never came. Otherwise leaving the test would block in the future's destructor.
    run.RequestStop();
    ASSERT_TRUE(held) << "the engine never held the file";
    // no resume: the stop alone lets the held file go and end
    ASSERT_EQ(ended.wait_for(morvane::test::ScaledTimeout(std::chrono::seconds(10))),
              std::future_status::ready);
    EXPECT_EQ(run.GetOutcome(0).state, ITEMSTATE_ERROR);
    EXPECT_EQ(run.GetErrorText(0), "Cancelled");
    EXPECT_EQ(run.GetOutcome(1).state, ITEMSTATE_WAITING);
    // Hidden files are listed as well, so a temporary output left behind would show up here.
    EXPECT_EQ(QDir(work + "/out").entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(EncoderEngineTest, FrameGrabWritesAnImage)
{
    // The name ends in .tmp, so the picture format checked below cannot have been chosen from the
    // file's extension.
    const QString image = MakeTempFileName(".tmp");
    ASSERT_FALSE(image.isEmpty());
    ASSERT_EQ(engine.GrabFrame(media + "/clip.flv", image, 1000), 0);
    QFile file(image);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // These 8 bytes are the signature that opens every PNG file. The test goes no further into the
    // picture.
    EXPECT_EQ(file.read(8), QByteArray("\x89PNG\r\n\x1a\n"));
    file.remove();
}

} // namespace
