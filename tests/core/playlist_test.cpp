/*
 * Checks how playlist files are recognised, read and written, using real files in temporary
 * folders. The path picks the class through CreatePlaylist, Load fills the public entries list,
 * and Save writes it out. Most read tests plant raw bytes with WriteFile; the write tests look at
 * the saved bytes or text and then load them into a second object. The last tests cover saves that
 * have to fail, because of the target folder or because of a name in the list.
 */
#include <gtest/gtest.h>

#include <optional>

#include <QFile>
#include <QFileInfo>

#include "core/m3u_playlist.h"
#include "core/playlist.h"
#include "core/pls_playlist.h"
#include "test_env.h"

namespace {

QString TempFolder(const char* name)
{
    return QString::fromStdString(morvane::test::MakeTempFolder(name).string());
}

// Returns nothing because ASSERT_TRUE leaves a function with a plain return. A failure here ends
// only this helper, so the calling test is marked as failed but runs on.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A file that cannot be opened gives the same empty array as an empty file, so compare with
// non-empty bytes where the difference matters.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(PlaylistFiles, KindFollowsTheExtension)
{
    struct Case
    {
        const char* path;
        bool isPlaylist;
        const char* kind; // "m3u", "pls" or ""
    };
    // Only the text after the last dot of the file name counts, in either case. "/x.m3u/list" has
    // its dot in the folder and "/x/m3u" has none, so neither is a playlist, and m3u8 is not taken
    // for m3u.
    const Case cases[] = {
        {"/x/list.m3u", true, "m3u"}, {"/x/LIST.M3U", true, "m3u"}, {"/x/list.Pls", true, "pls"},
        {"/x/list.m3u8", false, ""},  {"/x/list.txt", false, ""},   {"/x.m3u/list", false, ""},
        {"/x/m3u", false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsPlaylistFile(c.path), c.isPlaylist) << c.path;
        auto playlist = CreatePlaylist(c.path);
        // dynamic_cast turns a null pointer into null, so a path for which no playlist is created
        // ends up as "" without a check of its own.
        const std::string kind = dynamic_cast<CM3uPlaylist*>(playlist.get())   ? "m3u"
                                 : dynamic_cast<CPlsPlaylist*>(playlist.get()) ? "pls"
                                                                               : "";
        EXPECT_EQ(kind, c.kind) << c.path;
    }
}

// "file:" URLs name local files by their decoded path; other URLs name none; a plain name
// is a path, relative to the playlist's folder, percent signs and all.
TEST(PlaylistEntries, FileUrlsAreDecodedAndOtherUrlsNameNoFile)
{
    struct Case
    {
        const char* entry;
        std::optional<QString> path;
    };
    // Decoding happens once: in "%2520" the "%25" becomes "%" and the name keeps a literal "%20".
    // A bare "file:" gives no path at all, while an empty entry gives an empty path, which is a
    // different result.
    const Case cases[] = {
        {"file:///v/a%20b.mp4", "/v/a b.mp4"},
        {"FILE:///v/caf%C3%A9%2520.mp4", QString::fromUtf8("/v/caf\u00E9%20.mp4")},
        {"file://localhost/v/a.mp4", "/v/a.mp4"},
        {"file:///v/a b.mp4", "/v/a b.mp4"},
        {"file:", std::nullopt},
        {"http://host/a.mp4", std::nullopt},
        {"rtsp://host/live", std::nullopt},
        {"/v/a%20b.mp4", "/v/a%20b.mp4"},
        {"sub/a.mp4", "/list/sub/a.mp4"},
        {"C:/v/a.mp4", "/list/C:/v/a.mp4"}, // a drive letter is no URL scheme
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolvePlaylistEntry(QString::fromUtf8(c.entry), "/list"), c.path) << c.entry;
}

TEST(M3uPlaylist, SkipsTagsAndEmptyLinesAndTrimsBlanks)
{
    const QString path = TempFolder("m3u") + "/read.m3u";
    // The byte order mark has to go before the first line is seen as a tag. Line ends are mixed,
    // and the last line has none but still counts.
    WriteFile(path, "\xEF\xBB\xBF#EXTM3U\r\n"
                    "\r\n"
                    "   /v/a.flv  \t\r\n"
                    "#EXTINF:123,Title\n"
                    "  #indented tag\n"
                    "/v/Ünï côdé.flv\n"
                    "   \n"
                    "relative/b.flv");
    CM3uPlaylist playlist;
    ASSERT_TRUE(playlist.Load(path));
    // The empty third entry comes from the line of three blanks. Only a line with nothing in it is
    // skipped; one with blanks is trimmed and kept. The indented tag is still dropped, so leading
    // blanks do not hide the "#".
    EXPECT_EQ(playlist.entries, QStringList({"/v/a.flv", QString::fromUtf8("/v/Ünï côdé.flv"), "",
                                             "relative/b.flv"}));
}

TEST(M3uPlaylist, WritesOneLinePerEntryAndReadsItBack)
{
    const QString path = TempFolder("m3u") + "/write.m3u";
    CM3uPlaylist playlist;
    playlist.Add("/out/a.avi");
    playlist.Add(QString::fromUtf8("/out/b \"quoted\" ü.avi"));
    ASSERT_TRUE(playlist.Save(path));
    // The list is plain UTF-8 with CRLF after each entry, the last included, and has neither a
    // byte order mark nor an #EXTM3U line. Quotes are written as they are.
    EXPECT_EQ(ReadFile(path), QByteArray("/out/a.avi\r\n/out/b \"quoted\" \xC3\xBC.avi\r\n"));

    CM3uPlaylist again;
    ASSERT_TRUE(again.Load(path));
    EXPECT_EQ(again.entries, playlist.entries);
    EXPECT_FALSE(again.Load(path + ".missing"));

    // A first name that begins with U+FEFF is not taken for a byte order mark on reading.
    CM3uPlaylist marked;
    marked.Add(QString(QChar(0xFEFF)) + "clip.avi");
    marked.Add("/out/a.avi");
    ASSERT_TRUE(marked.Save(path));
    // The object already holds the two entries of the first list, so equality also shows that Load
    // replaces entries and does not append to them.
    ASSERT_TRUE(again.Load(path));
    EXPECT_EQ(again.entries, marked.entries);
}

TEST(PlsPlaylist, ReadsNumberedEntriesAndSkipsGaps)
{
    struct Case
    {
        const char* name;
        const char* content;
        bool loads;
        QStringList entries;
    };
    // Entries come out in the order of their numbers, not of their lines: File2 before File1 still
    // gives a, b. Keys and section names ignore case, and a count of 1 hides File2. A loader that
    // tried each number up to the huge count would crawl. Quotes are removed only as a matching
    // pair, and the blanks inside them go too.
    const Case cases[] = {
        {"gaps",
         "[playlist]\nNumberOfEntries=3\nFile1=/v/a.flv\nFile3=  /v/c.flv  \n",
         true,
         {"/v/a.flv", "/v/c.flv"}},
        {"missing count", "[Playlist]\nFile1=/v/a.flv\n", false, {}},
        {"count limits",
         "[Playlist]\nnumberofentries=1\nFILE1=/v/a.flv\nFile2=/v/b.flv\n",
         true,
         {"/v/a.flv"}},
        {"other sections ignored",
         "[Other]\nFile1=/no.flv\n[Playlist]\r\nNumberOfEntries=2\r\nFile2=/v/b.flv\r\n"
         "File1=/v/a.flv\r\n[Later]\r\nFile3=/no.flv\r\n",
         true,
         {"/v/a.flv", "/v/b.flv"}},
        {"empty value skipped",
         "[Playlist]\nNumberOfEntries=2\nFile1=\nFile2=/v/b.flv\n",
         true,
         {"/v/b.flv"}},
        {"leading zeros are other names",
         "[Playlist]\nNumberOfEntries=2\nFile01=/no.flv\n",
         true,
         {}},
        {"huge count",
         "[Playlist]\nNumberOfEntries=2000000000\nFile7=/v/g.flv\n",
         true,
         {"/v/g.flv"}},
        {"quoted values",
         "[Playlist]\nNumberOfEntries=3\nFile1=\"/v/a b.flv\"\nFile2=' /v/b.flv '\n"
         "File3=\"/v/c.flv'\n",
         true,
         {"/v/a b.flv", "/v/b.flv", "\"/v/c.flv'"}},
        {"no section", "NumberOfEntries=1\nFile1=/v/a.flv\n", false, {}},
        {"junk", "\x01\x02\xFF\xFE garbage", false, {}},
    };
    const QString folder = TempFolder("pls");
    for (const Case& c : cases) {
        const QString path = folder + "/read.pls";
        WriteFile(path, c.content);
        CPlsPlaylist playlist;
        EXPECT_EQ(playlist.Load(path), c.loads) << c.name;
        // What the list holds after a failed load is left open; only the return value counts
        // there.
        if (c.loads) {
            EXPECT_EQ(playlist.entries, c.entries) << c.name;
        }
    }
    CPlsPlaylist playlist;
    EXPECT_FALSE(playlist.Load(folder + "/missing.pls"));
}

TEST(PlsPlaylist, SaveReplacesTheSectionAndKeepsOthers)
{
    const QString path = TempFolder("pls") + "/write.pls";
    WriteFile(path,
              "[Player]\nVolume=7\n[Playlist]\nNumberOfEntries=3\nFile1=/old/1\nFile2=/old/2\n"
              "File3=/old/3\n[Extra]\nKey=Value\n");
    CPlsPlaylist playlist;
    playlist.Add("/out/a.avi");
    playlist.Add(QString::fromUtf8("/out/ü b.avi"));
    ASSERT_TRUE(playlist.Save(path));

    const QString text = QString::fromUtf8(ReadFile(path));
    EXPECT_TRUE(text.contains("[Player]\r\nVolume=7\r\n"));
    EXPECT_TRUE(text.contains("[Extra]\r\nKey=Value\r\n"));
    EXPECT_FALSE(text.contains("/old/"));
    // The section stood between the two others but is written anew at the end of the file, so a
    // changed order of sections is expected. The shorter list must also leave no File3 behind.
    EXPECT_TRUE(text.endsWith(QString::fromUtf8(
        "[Playlist]\r\nNumberOfEntries=2\r\nFile1=/out/a.avi\r\nFile2=/out/ü b.avi\r\n")));

    CPlsPlaylist again;
    ASSERT_TRUE(again.Load(path));
    EXPECT_EQ(again.entries, playlist.entries);
}

TEST(PlaylistSave, UnwritablePlaceFailsAndLeavesNothing)
{
    CM3uPlaylist m3u;
    m3u.Add("/a");
    // Save does not create missing folders; the caller has to do that first.
    EXPECT_FALSE(m3u.Save("/nonexistent-folder/list.m3u"));
    CPlsPlaylist pls;
    pls.Add("/a");
    EXPECT_FALSE(pls.Save("/nonexistent-folder/list.pls"));
}

// A name with a line break would become two entries (or a broken line): refused, and an
// existing list stays as it was.
TEST(PlaylistSave, ANameWithALineBreakIsRefused)
{
    const QString folder = TempFolder("playlist-line-break");
    for (const char* name : {"list.m3u", "list.pls"}) {
        const QString path = folder + "/" + name;
        WriteFile(path, "old list\n");
        const auto playlist = CreatePlaylist(path);
        playlist->Add("/out/a.avi");
        playlist->Add("/out/two\nlines.avi");
        // The index counts from zero, so 1 is the second entry, the one with the line feed.
        EXPECT_EQ(playlist->FindUnwritableEntry(), 1);
        EXPECT_FALSE(playlist->Save(path)) << name;
        // The first entry could be written, yet the old bytes must survive, so the whole list has
        // to be checked before the target is touched.
        EXPECT_EQ(ReadFile(path), QByteArray("old list\n")) << name;
        playlist->entries[1] = "/out/carriage\rreturn.avi";
        EXPECT_FALSE(playlist->Save(path)) << name;
    }
}

} // namespace
