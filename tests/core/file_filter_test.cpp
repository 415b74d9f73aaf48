/*
 * Checks the wildcard matcher, the filter made of several patterns, and the ready-made filter for
 * video files. The first two run through tables of pattern, text and expected answer, so a new
 * rule is added as a row. A separate test gives the matcher long input with many stars, where
 * trying every split would take far too long. The last test compares the video filter with the
 * formats of a real catalog, so a new video format whose extension the filter lacks makes it fail.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "catalog/app_catalog.h"
#include "catalog/file_format.h"
#include "catalog/format_group.h"
#include "core/file_filter.h"

namespace {

QString Q(const char* text)
{
    // The tables contain letters beyond ASCII, so their bytes have to be read as UTF-8.
    return QString::fromUtf8(text);
}

TEST(MatchPattern, Table)
{
    struct Case
    {
        const char* pattern;
        const char* text;
        bool matches;
    };
    // A pattern has to cover the whole text. In "a*c*e" against "abxcyze" the stars take "bx" and
    // "yz", while "abxcyz" fails because nothing is left for the e. The text is the full path, so
    // "*.*" accepts "/x.y/noext" for the dot in its folder, and "[!a]*.flv" accepts "/x/clip.flv"
    // because the first character is the slash.
    const Case cases[] = {
        // ordinary characters, case ignored
        {"abc", "abc", true},
        {"ABC", "abc", true},
        {"abc", "abcd", false},
        {"abcd", "abc", false},
        {"*.FLV", "/x/clip.flv", true},
        {"*.flv", "/x/CLIP.FLV", true},
        {"*.flv", "/x/clip.flv.avi", false},
        {"ÄÖ*", "äö.flv", true},
        // ? takes one character, never the end
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"abc?", "abc", false},
        // * takes any run, also an empty one
        {"*", "", true},
        {"a*", "a", true},
        {"*b*", "abc", true},
        {"a*c*e", "abxcyze", true},
        {"a*c*e", "abxcyz", false},
        {"*.*", "/x/noext", false},
        {"*.*", "/x.y/noext", true},
        // sets and ranges
        {"[abc]x", "bx", true},
        {"[abc]x", "dx", false},
        {"[a-c]x", "Bx", true},
        {"[A-C]x", "bx", true},
        {"[a-c]x", "dx", false},
        {"[0-9][0-9].flv", "42.flv", true},
        {"[!a]*.flv", "/x/clip.flv", true},
        {"[!/]*.flv", "/x/clip.flv", false},
        {"/[!c]*.flv", "/x/clip.flv", true},
        {"/x/[!c]*.flv", "/x/clip.flv", false},
        {"/x/[!C]*.flv", "/x/clip.flv", false},
        {"[abc", "a", false},
        {"[]", "a", false},
        {"[a]", "", false},
        {"[a-]x", "-x", true},
        // the grave accent escapes, also inside a set and as a range end
        {"`*", "*", true},
        {"`*", "a", false},
        {"a`?", "a?", true},
        {"a`?", "ab", false},
        {"abc`", "abc", false},
        {"[`]]", "]", true},
        {"[`!a]", "!", true},
        {"[a-`z]", "m", true},
        {"`[a]", "[a]", true},
        // "!" inverts the rest
        {"!*.flv", "/x/clip.avi", true},
        {"!*.flv", "/x/clip.flv", false},
        {"/x/!*.flv", "/x/a.avi", true},
        {"/x/!*.flv", "/y/a.avi", false},
        {"abc!", "abc", false},
        {"!", "", false},
        // patterns meet the full path
        {"a*.flv", "/x/a1.flv", false},
        {"*/a*.flv", "/x/a1.flv", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchPattern(Q(c.pattern), Q(c.text)), c.matches)
            << "pattern " << c.pattern << " text " << c.text;
}

TEST(MatchPattern, ManyStarsOnALongPathStayFast)
{
    // The path has 1 + 4000 + 4 = 4005 characters and no b. The first pattern can therefore fail
    // only after the ways to share the letters among its stars are ruled out, which a plain
    // recursive search would try one by one.
    const QString path = "/" + QString(4000, QLatin1Char('a')) + ".flv";
    EXPECT_FALSE(MatchPattern("*a*a*a*a*a*a*a*a*a*a*b", path));
    EXPECT_TRUE(MatchPattern("*a*a*a*a*a*a*a*a*a*a*.flv", path));
    // hundreds of stars in a row, and stars around every character
    const QString stars(400, QLatin1Char('*'));
    EXPECT_FALSE(MatchPattern(stars + "b" + stars, path));
    EXPECT_TRUE(MatchPattern(stars + ".flv" + stars, path));
    // The pattern needs 300 of the 4000 letters, so it matches with many left over for the stars.
    EXPECT_TRUE(MatchPattern(QString("*a").repeated(300) + "*", path));
}

TEST(FileFilter, Table)
{
    struct Case
    {
        const char* filter;
        const char* path;
        bool passes;
    };
    // One matching pattern is enough. An empty filter passes everything, but the empty pieces in
    // "*.flv;;" do not, or clip.avi would pass there. In "*.avi ;*.flv" the first pattern demands
    // a blank at the end of the path.
    const Case cases[] = {
        {"", "/x/any.thing", true},
        {"*", "/x/any.thing", true},
        {"*.flv", "/x/clip.flv", true},
        {"*.FLV", "/x/clip.flv", true},
        {"*.flv", "/x/clip.avi", false},
        {"*.flv;*.avi", "/x/clip.avi", true},
        {"*.flv;*.avi", "/x/clip.flv", true},
        {"*.flv;*.avi", "/x/clip.mp4", false},
        // a blank after the semicolon belongs to the pattern
        {"*.flv; *.avi", "/x/clip.avi", false},
        {"*.avi ;*.flv", "/x/clip.avi", false},
        {"*.flv;;", "/x/clip.avi", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CFileFilter(Q(c.filter)).Matches(Q(c.path)), c.passes)
            << "filter " << c.filter << " path " << c.path;
}

// The factory filter takes the file of every video format the catalog writes, the common
// containers in any letter case, and leaves sound, pictures and text out.
TEST(VideoFileFilter, TakesEveryVideoTheCatalogKnows)
{
    const CFileFilter filter(GetVideoFileFilter());
    // The catalog is set up in an empty temporary folder. The folder is declared first, so it is
    // removed after the catalog is gone.
    QTemporaryDir store;
    ASSERT_TRUE(store.isValid());
    CAppCatalog catalog;
    ASSERT_TRUE(catalog.Init(store.path()));
    int videoFormats = 0;
    for (int group = 0; group < catalog.GetGroupCount(); ++group) {
        for (int index = 0; index < catalog.GetGroup(group)->GetFormatCount(); ++index) {
            const CFileFormat* format = catalog.GetGroup(group)->GetFormat(index);
            // Formats without a picture are passed over; the filter is expected to refuse sound
            // files, as the last list shows.
            if (!format->HasVideo())
                continue;
            ++videoFormats;
            // The extension is appended directly to the name, so m_strExt has to bring its own
            // dot.
            EXPECT_TRUE(filter.Matches("/x/clip" + format->m_strExt))
                << format->m_strExt.toStdString();
        }
    }
    // Without this count a catalog with no video formats would pass, because the loop would have
    // checked nothing.
    EXPECT_GT(videoFormats, 10);
    for (const char* path : {"/x/a.MP4", "/x/a.mkv", "/x/a.webm", "/x/a.m2ts", "/x/a.MTS",
                             "/x/a.ogv", "/x/a.divx", "/x/a.asf", "/x/a.mpeg", "/x/a.ts"})
        EXPECT_TRUE(filter.Matches(Q(path))) << path;
    // "/x/mp4" has no dot before the letters, and "/x/a.mp4.part" has the known extension in the
    // middle. Both show that the extension must stand at the end, dot included.
    for (const char* path :
         {"/x/a.mp3", "/x/a.wav", "/x/a.jpg", "/x/a.txt", "/x/a.m3u", "/x/mp4", "/x/a.mp4.part"})
        EXPECT_FALSE(filter.Matches(Q(path))) << path;
}

} // namespace
