/*
 * Checks small helpers for path texts, number grouping, folder creation and error texts. The path
 * functions work on the text alone, while the folder test uses a real temporary folder.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "core/shared_functions.h"
#include "test_env.h"

namespace {

QString Q(const char* text)
{
    return QString::fromUtf8(text);
}

TEST(PathParts, BaseNameAndFolderPart)
{
    struct Case
    {
        const char* path;
        const char* baseName;
        const char* folder;
    };
    // The base name ends at the last dot, so ".hidden" has an empty one. The folder loses its
    // closing slash except for the root: "/a.flv" gives "/", but "/" alone gives nothing.
    const Case cases[] = {
        {"/clips/talk.part1.flv", "talk.part1", "/clips"},
        {"/clips/noext", "noext", "/clips"},
        {"/a.flv", "a", "/"},
        {"a.flv", "a", ""},
        {"/clips/sub/", "", "/clips/sub"},
        {"/", "", ""},
        {"", "", ""},
        {"/x.y/file", "file", "/x.y"},
        {"/dir/.hidden", "", "/dir"},
        {"/dir/Ünïcødé name.mp4", "Ünïcødé name", "/dir"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetBaseName(Q(c.path)), Q(c.baseName)) << c.path;
        EXPECT_EQ(GetFolderPart(Q(c.path)), Q(c.folder)) << c.path;
    }
}

TEST(PathParts, JoinPathDoesNotDoubleSeparators)
{
    EXPECT_EQ(JoinPath("/out", "a.avi"), "/out/a.avi");
    EXPECT_EQ(JoinPath("/out/", "a.avi"), "/out/a.avi");
    EXPECT_EQ(JoinPath("/", "a.avi"), "/a.avi");
    // No folder means no separator; adding one would move the file to the root.
    EXPECT_EQ(JoinPath("", "a.avi"), "a.avi");
}

TEST(GroupedNumber, FollowsTheLocaleGrouping)
{
    EXPECT_EQ(FormatGroupedNumber(1234567, QLocale(QLocale::English, QLocale::UnitedStates)),
              "1,234,567");
    // Groups need not be equal: here the last has three digits and those before it two.
    EXPECT_EQ(FormatGroupedNumber(1234567, QLocale(QLocale::English, QLocale::India)), "12,34,567");
    EXPECT_EQ(FormatGroupedNumber(1234567, QLocale(QLocale::German, QLocale::Germany)),
              "1.234.567");
    // A locale without rules groups by three with ",".
    EXPECT_EQ(FormatGroupedNumber(1234567, QLocale::c()), "1,234,567");
    EXPECT_EQ(FormatGroupedNumber(999, QLocale::c()), "999");
    // The minus sign must not count as a digit.
    EXPECT_EQ(FormatGroupedNumber(-1234, QLocale::c()), "-1,234");
}

TEST(CreateFolderPath, CreatesMissingLevelsAndAcceptsExisting)
{
    const QString root = QString::fromStdString(morvane::test::MakeTempFolder("mkpath").string());
    const QString deep = root + "/a/b/c";
    EXPECT_TRUE(CreateFolderPath(deep));
    EXPECT_TRUE(QFileInfo(deep).isDir());
    EXPECT_TRUE(CreateFolderPath(deep));

    // A file in the way: the path cannot become a folder.
    QFile blocker(root + "/file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The path exists but is a file, so mere existence is not success.
    EXPECT_FALSE(CreateFolderPath(root + "/file"));
    EXPECT_FALSE(CreateFolderPath(root + "/file/sub"));
    EXPECT_FALSE(CreateFolderPath(""));
}

TEST(LastErrorText, NamesTheError)
{
    // The text comes from errno, so no call that may change it can stand between. The wording
    // depends on the system, hence only the check for non-empty.
    errno = ENOENT;
    EXPECT_FALSE(GetLastErrorText().isEmpty());
}

} // namespace
