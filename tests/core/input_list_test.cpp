/*
 * Drives a CInputList with a fake engine and real files in a temporary folder, and checks which
 * inputs become rows and what is reported about the others. The fixture gives a test its own
 * folder, attaches a recording observer to the list and can fill the folder with a mixed tree,
 * registering in the engine the files that must not get its default answer. A test then adds
 * files, folders, playlists or command-line paths and compares the return value, the listed paths
 * relative to the root, and what the observer recorded. List and observer are separate state:
 * clearing one leaves the other as it was.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include <sys/stat.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

#include "core/convert_item.h"
#include "core/file_filter.h"
#include "core/file_system.h"
#include "core/input_list.h"
#include "core/wizard_command_line.h"
#include "fake_engine.h"
#include "test_env.h"

namespace {

// Creates missing parent folders too, so names like "sub/deeper/e.flv" work directly. It has to
// return void because of ASSERT_TRUE, and a failed assertion leaves only this helper: the calling
// test records the failure and runs on.
void WriteFile(const QString& path, const QByteArray& content = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// Keeps what the list reports so a test can compare it afterwards. Nothing here resets itself, so
// a test that makes several passes clears the field it is about to check.
class RecordingObserver : public CInputListObserver
{
public:
    std::vector<int> addedRows;
    std::vector<std::pair<QString, InputRejection>> rejected;
    QStringList alreadyListed;
    int filteredOut = 0;
    void OnItemAdded(int row, CConvertItem&) override { addedRows.push_back(row); }
    void OnAlreadyListed(const QString& path) override { alreadyListed << path; }
    void OnFilteredOut(const QString&) override { ++filteredOut; }
    void OnPathRejected(const QString& path, InputRejection reason) override
    {
        rejected.emplace_back(path, reason);
    }
};

// The test's name goes into the folder name, which keeps the files of different tests apart.
class InputListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = QString::fromStdString(
            morvane::test::MakeTempFolder(std::string("input-") + info->name()).string());
        QDir(root).removeRecursively(); // a fresh folder for every repetition
        QDir().mkpath(root);
        list.SetObserver(&observer);
    }

    // A folder of mixed files: videos, an audio-only file, a text file, a playlist and
    // a subfolder tree.
    void MakeMixedFolder()
    {
        // These names get no entry in engine.files. The fake engine's default answer makes them
        // acceptable videos, even "noext", so only the exceptions are registered further down.
        for (const char* name : {"a.flv", "b.avi", "noext", ".hidden.flv", "sub/d.flv",
                                 "sub/deeper/e.flv", "other/x.flv", "other/rel.flv"})
            WriteFile(root + "/" + name);
        WriteFile(root + "/c.txt", "text");
        WriteFile(root + "/audio.mp3", "audio");
        // One absolute and one relative entry, both naming files in "other". A walk of the top
        // folder alone can reach those two only through this playlist.
        WriteFile(root + "/list.m3u", "#EXTM3U\n" + (root + "/other/x.flv\n").toUtf8() +
                                          "#EXTINF:1,rel\nother/rel.flv\n");
        engine.files[root + "/c.txt"] = FakeFile{.caps = 0};
        engine.files[root + "/audio.mp3"] = FakeFile{.caps = VXE_CAPS_AUDIO};
        engine.files[root + "/list.m3u"] = FakeFile{.caps = 0};
    }

    // Returns paths relative to the root as a set, so row order and duplicates do not show here.
    // Tests check the count or the returned row besides.
    QSet<QString> AddedNames() const
    {
        QSet<QString> names;
        for (CConvertItem* item : list.GetItems())
            names.insert(QString(item->inputPath).remove(root + "/"));
        return names;
    }

    // Has to stay above the list, which is constructed from it: members are initialized in
    // declaration order and destroyed in reverse, so the engine also outlives the list.
    FakeEncoderEngine engine;
    CInputList list{engine};
    RecordingObserver observer;
    QString root;
};

TEST_F(InputListTest, FolderWalksThroughTheFilter)
{
    MakeMixedFolder();
    struct Case
    {
        QString filter;
        bool subfolders;
        QSet<QString> added;
        int leftOut; // files the filter did not pass
    };
    const Case cases[] = {
        {"*.flv", false, {"a.flv", ".hidden.flv"}, 5},
        {"*.flv",
         true,
         {"a.flv", ".hidden.flv", "sub/d.flv", "sub/deeper/e.flv", "other/x.flv", "other/rel.flv"},
         5},
        {"*.FLV;*.avi", false, {"a.flv", "b.avi", ".hidden.flv"}, 4},
        {"*.flv; *.avi", false, {"a.flv", ".hidden.flv"}, 5},
        // the playlist found in the folder is expanded; text and audio-only files are not taken
        {"*.*", false, {"a.flv", "b.avi", ".hidden.flv", "other/x.flv", "other/rel.flv"}, 1},
        {"", false, {"a.flv", "b.avi", "noext", ".hidden.flv", "other/x.flv", "other/rel.flv"}, 0},
        {"*/sub/*", true, {"sub/d.flv", "sub/deeper/e.flv"}, 9},
        {"!*.flv", false, {"b.avi", "noext", "other/x.flv", "other/rel.flv"}, 2},
        // the factory filter: every video, no playlist, sound or text
        {GetVideoFileFilter(), false, {"a.flv", "b.avi", ".hidden.flv"}, 4},
    };
    for (const Case& c : cases) {
        // Without this, files from the previous case would count as already listed and the return
        // value would fall short.
        list.Clear();
        observer.filteredOut = 0;
        const int added = list.AddFolder(root, c.filter, c.subfolders);
        EXPECT_EQ(AddedNames(), c.added)
            << c.filter.toStdString() << (c.subfolders ? " with subfolders" : "");
        // The return value counts the rows a playlist brings in as well, not just files found by
        // the walk.
        EXPECT_EQ(added, list.GetCount()) << c.filter.toStdString();
        EXPECT_EQ(observer.filteredOut, c.leftOut) << c.filter.toStdString();
    }
}

TEST_F(InputListTest, LinkLoopsAndSpecialFilesAreHarmless)
{
    WriteFile(root + "/a.flv");
    // The link points back to the folder that holds it, so a walk that followed it would meet
    // a.flv again below "loop" and could go round repeatedly.
    ASSERT_TRUE(QFile::link(root, root + "/loop"));
    // The pipe's name matches "*.flv", so the filter alone would let it through; it has to be left
    // out for not being a regular file.
    ASSERT_EQ(mkfifo((root + "/pipe.flv").toUtf8().constData(), 0600), 0);
    EXPECT_EQ(list.AddFolder(root, "*.flv", true), 1);
    EXPECT_EQ(AddedNames(), QSet<QString>({"a.flv"}));
    // The pipe was never handed to the engine (opening it would block).
    EXPECT_EQ(engine.probeCount, 1);
}

TEST_F(InputListTest, CommandLinePathsAndDroppedFolders)
{
    MakeMixedFolder();
    const QStringList paths = {root + "/b.avi", root + "/sub", root + "/list.m3u",
                               root + "/missing.flv"};
    // b.avi is added in spite of "*.flv": a file named directly is not filtered. The four rows are
    // b.avi, sub/d.flv and the playlist's two entries; with subfolders, sub/deeper/e.flv makes
    // five.
    EXPECT_EQ(list.AddPaths(paths, false, "*.flv"), 4);
    EXPECT_EQ(AddedNames(), QSet<QString>({"b.avi", "sub/d.flv", "other/x.flv", "other/rel.flv"}));
    list.Clear();
    EXPECT_EQ(list.AddPaths(paths, true, "*.flv"), 5);
    EXPECT_TRUE(AddedNames().contains("sub/deeper/e.flv"));
    ASSERT_FALSE(observer.rejected.empty());
    EXPECT_EQ(observer.rejected.back(),
              std::make_pair(root + "/missing.flv", InputRejection::NotFound));
}

TEST_F(InputListTest, FilesNeedAVideoStreamAndAProbe)
{
    MakeMixedFolder();
    WriteFile(root + "/broken.flv");
    engine.files[root + "/broken.flv"] = FakeFile{.probeFails = true};
    WriteFile(root + "/silent.flv");
    engine.files[root + "/silent.flv"] =
        FakeFile{.caps = VXE_CAPS_VIDEO, .streams = {VideoStream("flv1", 25, 1, 0, 320, 240)}};

    struct Case
    {
        const char* name;
        int row;
        // Compared only for a refusal. The {} in rows that expect success or a duplicate is a
        // filler.
        InputRejection reason;
    };
    // The order matters. a.flv must come first to get row 0, silent.flv gets row 1 because the
    // refusals between them use up no row, and the second a.flv must come last, since the check in
    // the loop stops once alreadyListed has an entry.
    const Case cases[] = {
        {"a.flv", 0, {}},
        {"audio.mp3", -1, InputRejection::NoVideo},
        {"c.txt", -1, InputRejection::NotProbed}, // no stream at all: no media file
        {"broken.flv", -1, InputRejection::NotProbed},
        {"silent.flv", 1, {}},
        {"missing.flv", -1, InputRejection::NotFound},
        {"sub", -1, InputRejection::NotFound},
        {"a.flv", -1, {}}, // already listed: no second row, no probe
    };
    for (const Case& c : cases) {
        observer.rejected.clear();
        EXPECT_EQ(list.AddFile(root + "/" + c.name), c.row) << c.name;
        // A duplicate also returns -1 but is reported through OnAlreadyListed, so there is no
        // rejection to look at.
        if (c.row < 0 && observer.alreadyListed.isEmpty()) {
            ASSERT_EQ(observer.rejected.size(), 1u) << c.name;
            EXPECT_EQ(observer.rejected[0].second, c.reason) << c.name;
        }
    }
    EXPECT_EQ(observer.addedRows, std::vector<int>({0, 1}));
    EXPECT_EQ(observer.alreadyListed, QStringList{root + "/a.flv"});
    // The last case cleared this list first, so it being empty proves that a duplicate is not
    // reported as a rejection too.
    EXPECT_TRUE(observer.rejected.empty());

    list.Remove(list.GetItem(1));
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(AddedNames(), QSet<QString>({"a.flv"}));
    // A row past the end is ignored.
    list.Remove(7);
    EXPECT_EQ(list.GetCount(), 1);
    // a removed file can come back
    list.Remove(0);
    EXPECT_EQ(list.AddFile(root + "/./a.flv"), 0);
}

TEST_F(InputListTest, AudioOnlyFilesWhenAskedFor)
{
    MakeMixedFolder();
    list.SetAcceptAudioOnly(true);
    EXPECT_EQ(list.AddFile(root + "/audio.mp3"), 0);
    // Still no media file.
    EXPECT_EQ(list.AddFile(root + "/c.txt"), -1);
    // Accepting audio does not mean accepting anything: c.txt has neither kind of stream and is
    // still refused as not probed.
    ASSERT_FALSE(observer.rejected.empty());
    EXPECT_EQ(observer.rejected.back().second, InputRejection::NotProbed);
}

TEST_F(InputListTest, NothingIsAddedWithoutTheEngine)
{
    MakeMixedFolder();
    engine.available = false;
    EXPECT_EQ(list.AddFile(root + "/a.flv"), -1);
    EXPECT_EQ(list.AddFolder(root, "*.*", true), 0);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(observer.rejected.front().second, InputRejection::EngineUnavailable);
}

TEST_F(InputListTest, PlaylistsAddTheirEntriesOnly)
{
    MakeMixedFolder();
    // File2 is absent on purpose: the gap in the numbering must not keep File3 from being read.
    // File1 names another playlist, which is treated as a plain file and, with caps of 0, is not
    // added.
    WriteFile(
        root + "/nested.pls",
        ("[playlist]\nNumberOfEntries=3\nFile1=" + root + "/list.m3u\nFile3=sub/d.flv\n").toUtf8());
    engine.files[root + "/nested.pls"] = FakeFile{.caps = 0};
    // The playlist named in a playlist is not expanded; the relative entry is taken from
    // the playlist's own folder.
    EXPECT_EQ(list.AddPath(root + "/nested.pls"), 1);
    EXPECT_EQ(AddedNames(), QSet<QString>({"sub/d.flv"}));

    WriteFile(root + "/damaged.pls", "no section here");
    EXPECT_EQ(list.AddPath(root + "/DAMAGED.PLS"), 0);
    EXPECT_EQ(list.AddPath(root + "/damaged.pls"), 0);
    EXPECT_EQ(observer.rejected.back().second, InputRejection::UnreadablePlaylist);
    // A file that is no playlist yields no entries, and it is not added as a video in its own
    // right either.
    EXPECT_EQ(list.AddPlaylist(root + "/a.flv"), 0);
    EXPECT_EQ(list.AddFolder(root + "/missing", "*", true), 0);
    EXPECT_EQ(observer.rejected.back().second, InputRejection::UnreadableFolder);
}

// Playlist entries as URLs: "file:" ones are decoded (a percent-encoded blank included),
// other schemes are refused as no local file, and a file listed twice is added once.
TEST_F(InputListTest, PlaylistUrlEntriesAndDuplicates)
{
    WriteFile(root + "/a b.mp4");
    WriteFile(root + "/c.mkv");
    const QByteArray url = QUrl::fromLocalFile(root + "/a b.mp4").toEncoded();
    // Makes sure the entry really contains an encoded blank; otherwise the decoding would go
    // untested.
    ASSERT_TRUE(url.contains("%20"));
    WriteFile(root + "/list.m3u", "#EXTM3U\n" + url + "\nhttp://host/x.mp4\nc.mkv\n" + url + "\n");
    // The second URL is put together by hand. "/" is excluded from the encoding so that the path
    // keeps its separators.
    WriteFile(root + "/list.pls", "[playlist]\nNumberOfEntries=2\nFile1=" + url +
                                      "\nFile2=file://" + QUrl::toPercentEncoding(root, "/") +
                                      "/c.mkv\n");
    EXPECT_EQ(list.AddPath(root + "/list.m3u"), 2);
    EXPECT_EQ(AddedNames(), QSet<QString>({"a b.mp4", "c.mkv"}));
    EXPECT_EQ(observer.rejected, (std::vector<std::pair<QString, InputRejection>>{
                                     {"http://host/x.mp4", InputRejection::NotLocalFile}}));
    EXPECT_EQ(observer.alreadyListed, QStringList{root + "/a b.mp4"});
    // the other format names the same two files: both are listed already
    EXPECT_EQ(list.AddPath(root + "/list.pls"), 0);
    // One duplicate from the .m3u, where the URL stands twice, plus the two entries of the .pls.
    EXPECT_EQ(observer.alreadyListed.size(), 3);
    EXPECT_EQ(list.GetCount(), 2);
}

TEST_F(InputListTest, ItemsKeepAbsolutePaths)
{
    WriteFile(root + "/a.flv");
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root));
    const int row = list.AddFile("a.flv");
    // Restored before the first assertion on the result, because a failing ASSERT leaves the test
    // at once and later tests would run in the wrong folder.
    QDir::setCurrent(previous);
    ASSERT_EQ(row, 0);
    EXPECT_EQ(list.GetItem(0)->inputPath, root + "/a.flv");
    EXPECT_EQ(list.GetItem(0)->clipEnd, 10000);
}

} // namespace

// A name that is not UTF-8 is walked, added and handed to the engine with its bytes.
TEST_F(InputListTest, NamesThatAreNotUtf8AreAddedByTheirBytes)
{
    const QByteArray folder = QFile::encodeName(root);
    // Both names are invalid UTF-8: \xE9 starts a multi-byte sequence that "." cannot continue,
    // and \xE2\x82 is a three-byte sequence cut off after two.
    for (const QByteArray& name : {QByteArray("caf\xE9.flv"), QByteArray("a\xE2\x82.flv")}) {
        // fopen takes the name as raw bytes, so creating the files does not depend on the
        // conversion under test.
        FILE* stream = std::fopen((folder + '/' + name).constData(), "w");
        ASSERT_NE(stream, nullptr);
        std::fclose(stream);
    }
    WriteFile(root + "/ok.flv");
    EXPECT_EQ(list.AddFolder(root, "*.flv", false), 3);
    EXPECT_EQ(AddedNames(), QSet<QString>({DecodeFileName("caf\xE9.flv"),
                                           DecodeFileName("a\xE2\x82.flv"), "ok.flv"}));
    EXPECT_TRUE(observer.rejected.empty());

    list.Clear();
    const QString argument = DecodeFileName(folder + "/caf\xE9.flv");
    EXPECT_EQ(list.AddPaths({argument}, false, "*.flv"), 1);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(EncodeFileName(list.GetItem(0)->inputPath), folder + "/caf\xE9.flv");
    // the same path from the window's /stdin list
    list.Clear();
    // A path in this list ends with a NUL byte. QBuffer works on the array it is given without
    // copying it, so pathList has to outlive input.
    QByteArray pathList = folder + "/caf\xE9.flv" + '\0';
    QBuffer input(&pathList);
    ASSERT_TRUE(input.open(QIODevice::ReadOnly));
    CWizardCommandLine commandLine;
    commandLine.ReadPathList(input);
    EXPECT_EQ(list.AddPaths(commandLine.files, false, "*.flv"), 1);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(EncodeFileName(list.GetItem(0)->inputPath), folder + "/caf\xE9.flv");
    // the byte as U+FFFD names no file
    EXPECT_EQ(list.AddPaths({root + QString::fromUtf8("/caf\uFFFD.flv")}, false, "*.flv"), 0);
    // The observer was not reset in this test, so a single entry also shows that the earlier
    // passes were free of rejections.
    EXPECT_EQ(observer.rejected.size(), 1u);
}
