// The engines' file operations: the path rules of both systems, and the file calls on
// this one (exclusive creation, renames that must not replace, locks, unnamed files,
// UTF-8 names, sizes past 4 GiB).
#include "file_ops.h"

#include "test_env.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

namespace fs = std::filesystem;
using vexocommon::PathStyle;

namespace {

// One path with the answers expected from each of the path functions, so that splitting, root
// length and absoluteness are checked against each other on the same input.
struct PathCase
{
    PathStyle style;
    const char* path;
    const char* folder;
    const char* name;
    // Length in bytes of the part that no split may cut into, with its separator if there is one:
    // 3 for "C:\", 15 for "\\server\share\" and 14 for the same share without the last backslash.
    size_t root;
    // Kept apart from root because a root does not make a path absolute: on Windows "C:a.flv" has
    // a root of 2 and "\clips\a.flv" one of 1, yet both depend on the current folder or drive.
    bool absolute;
};

// The folder loses its trailing separator unless that belongs to the root, so "/clips/a.flv" gives
// "/clips" but "/a.flv" gives "/". A bare name gives ".", and the separators inside a path are
// kept as written.
const PathCase kPathCases[] = {
    {PathStyle::Posix, "/clips/a.flv", "/clips", "a.flv", 1, true},
    {PathStyle::Posix, "/a.flv", "/", "a.flv", 1, true},
    {PathStyle::Posix, "/", "/", "", 1, true},
    {PathStyle::Posix, "a.flv", ".", "a.flv", 0, false},
    {PathStyle::Posix, "clips/", "clips", "", 0, false},
    // a backslash is part of a name here
    {PathStyle::Posix, "/clips/a\\b.flv", "/clips", "a\\b.flv", 1, true},
    {PathStyle::Posix, "C:\\a.flv", ".", "C:\\a.flv", 0, false},
    {PathStyle::Windows, "C:\\clips\\a.flv", "C:\\clips", "a.flv", 3, true},
    {PathStyle::Windows, "C:/clips/a.flv", "C:/clips", "a.flv", 3, true},
    {PathStyle::Windows, "C:\\a.flv", "C:\\", "a.flv", 3, true},
    {PathStyle::Windows, "C:\\", "C:\\", "", 3, true},
    // drive-relative: the current folder of drive C
    {PathStyle::Windows, "C:a.flv", "C:", "a.flv", 2, false},
    {PathStyle::Windows, "\\clips\\a.flv", "\\clips", "a.flv", 1, false},
    {PathStyle::Windows, "\\\\server\\share\\clips\\a.flv", "\\\\server\\share\\clips", "a.flv", 15,
     true},
    {PathStyle::Windows, "\\\\server\\share\\a.flv", "\\\\server\\share\\", "a.flv", 15, true},
    {PathStyle::Windows, "\\\\server\\share", "\\\\server\\share", "", 14, true},
    {PathStyle::Windows, "\\\\?\\C:\\long\\a.flv", "\\\\?\\C:\\long", "a.flv", 7, true},
    {PathStyle::Windows, "a.flv", ".", "a.flv", 0, false},
    // a UTF-8 name is split by bytes, never inside a character
    {PathStyle::Windows, "D:\\Vid\xc3\xa9os\\\xe5\x90\x8d.mp4", "D:\\Vid\xc3\xa9os",
     "\xe5\x90\x8d.mp4", 3, true},
};

} // namespace

TEST(FileOpsPaths, SplitRootAndAbsoluteByStyle)
{
    for (const PathCase& c : kPathCases) {
        SCOPED_TRACE(c.path);
        const vexocommon::PathParts parts = vexocommon::SplitPath(c.path, c.style);
        EXPECT_EQ(parts.folder, c.folder);
        EXPECT_EQ(parts.name, c.name);
        EXPECT_EQ(vexocommon::FileNameOf(c.path, c.style), c.name);
        EXPECT_EQ(vexocommon::RootLength(c.path, c.style), c.root);
        EXPECT_EQ(vexocommon::IsAbsolutePath(c.path, c.style), c.absolute);
    }
    // The style is an argument, so the Windows rows run on any system, but this line expects a
    // POSIX build.
    EXPECT_EQ(vexocommon::kNativePathStyle, PathStyle::Posix);
}

// A separator is added only if the folder does not already end in one. "C:" gets none, because
// "C:\a.flv" would name the drive's root instead of its current folder, and an empty folder gives
// the bare name, not "/a.flv".
TEST(FileOpsPaths, JoinPutsOneSeparatorOfTheStyle)
{
    const struct
    {
        PathStyle style;
        const char* folder;
        const char* joined;
    } cases[] = {
        {PathStyle::Posix, "/clips", "/clips/a.flv"},
        {PathStyle::Posix, "/", "/a.flv"},
        {PathStyle::Posix, "clips/", "clips/a.flv"},
        {PathStyle::Posix, "", "a.flv"},
        {PathStyle::Windows, "C:\\clips", "C:\\clips\\a.flv"},
        {PathStyle::Windows, "C:\\", "C:\\a.flv"},
        {PathStyle::Windows, "C:/clips/", "C:/clips/a.flv"},
        {PathStyle::Windows, "C:", "C:a.flv"},
        {PathStyle::Windows, "\\\\server\\share", "\\\\server\\share\\a.flv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(vexocommon::JoinPath(c.folder, "a.flv", c.style), c.joined);
        // what was joined splits back into its parts
        EXPECT_EQ(vexocommon::FileNameOf(c.joined, c.style), "a.flv");
    }
}

TEST(FileOpsPaths, FreeNamesNumberTheBaseAndKeepTheExtension)
{
    const std::pair<const char*, const char*> cases[] = {
        {"a.avi", "a (2).avi"},
        {"talk.part1.flv", "talk.part1 (2).flv"},
        {"notes", "notes (2)"},
        // a leading dot starts a hidden name, not an extension
        {".avi", ".avi (2)"},
    };
    // The number goes before the last dot only, so "talk.part1.flv" keeps "part1" in its base.
    for (const auto& [name, numbered] : cases)
        EXPECT_EQ(vexocommon::NumberedName(name, 2), numbered);

    // the first name not taken, from 2 up; none when every one is
    const auto taken = [](const std::string& name) { return name < "a (4).avi"; };
    EXPECT_EQ(vexocommon::FirstFreeName("a.avi", taken), "a (4).avi");
    // The search ends even if each name is taken, and callers have to check for the empty result.
    EXPECT_EQ(vexocommon::FirstFreeName("a.avi", [](const std::string&) { return true; }), "");
}

// Gives each test a folder named after it, so tests do not see each other's files.
class FileOps : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = morvane::test::MakeTempFolder(
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run may have left behind; the checks that list the folder need it
        // to start empty.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    std::string PathOf(const std::string& name) const { return (folder / name).string(); }
    static void Write(const std::string& path, const std::string& text)
    {
        // The stream is a temporary and closes at the end of the statement, so the text is in the
        // file before the caller looks at it.
        std::ofstream(path, std::ios::binary) << text;
    }
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    static std::string Read(const std::string& path)
    {
        std::ifstream input(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(input), {});
    }

    fs::path folder;
};

TEST_F(FileOps, StatusOfFilesFoldersAndMissingPaths)
{
    // a UTF-8 name, and a sparse file past 4 GiB: the size is 64-bit
    const std::string name = PathOf("Vid\xc3\xa9o \xe5\x90\x8d.mp4");
    Write(name, "");
    // The cast is needed because 5 << 30 does not fit a 32-bit int. The size is 5368709127 bytes;
    // cut to 32 bits it would come back as 1073741831.
    fs::resize_file(name, (int64_t(5) << 30) + 7);
    const vexocommon::FileStatus file = vexocommon::GetFileStatus(name);
    EXPECT_EQ(file.error, 0);
    EXPECT_TRUE(file.isRegular);
    EXPECT_FALSE(file.isFolder);
    EXPECT_EQ(file.size, (int64_t(5) << 30) + 7);

    EXPECT_TRUE(vexocommon::IsFolder(folder.string()));
    EXPECT_FALSE(vexocommon::IsRegularFile(folder.string()));
    EXPECT_EQ(vexocommon::GetFileStatus(PathOf("missing")).error, ENOENT);
    // An empty path is reported as missing and is not taken for the current folder.
    EXPECT_EQ(vexocommon::GetFileStatus("").error, ENOENT);
    EXPECT_FALSE(vexocommon::PathExists(PathOf("missing")));
    EXPECT_FALSE(vexocommon::ErrorText(ENOENT).empty());

    // The list holds bare names without the folder. A missing folder gives an empty list too, so
    // the list alone does not tell the two apart.
    EXPECT_EQ(vexocommon::ListFolder(folder.string()),
              std::vector<std::string>{"Vid\xc3\xa9o \xe5\x90\x8d.mp4"});
    EXPECT_TRUE(vexocommon::ListFolder(PathOf("missing")).empty());
}

TEST_F(FileOps, ExclusiveCreationAndRenamesNeverReplaceUnlessAsked)
{
    vexocommon::LockedFile file;
    // The calls return 0 or an errno value. The file stays open while the second creation is
    // tried, and that one fails without opening anything.
    ASSERT_EQ(file.CreateExclusive(PathOf("new.part")), 0);
    EXPECT_EQ(file.WritePath(), PathOf("new.part"));
    vexocommon::LockedFile second;
    EXPECT_EQ(second.CreateExclusive(PathOf("new.part")), EEXIST);
    EXPECT_FALSE(second.IsOpen());
    file.Close();

    Write(PathOf("a"), "first");
    Write(PathOf("b"), "second");
    // A refused rename must leave both files as they were, so both contents are read back.
    EXPECT_EQ(vexocommon::RenameNoReplace(PathOf("a"), PathOf("b")), EEXIST);
    EXPECT_EQ(Read(PathOf("a")), "first");
    EXPECT_EQ(Read(PathOf("b")), "second");
    EXPECT_EQ(vexocommon::RenameNoReplace(PathOf("a"), PathOf("c")), 0);
    EXPECT_FALSE(vexocommon::PathExists(PathOf("a")));
    EXPECT_EQ(Read(PathOf("c")), "first");

    EXPECT_EQ(vexocommon::RenameReplacing(PathOf("c"), PathOf("b")), 0);
    EXPECT_EQ(Read(PathOf("b")), "first");
    // The missing source is found without harm to the target: "b" is still there to be removed
    // just below.
    EXPECT_EQ(vexocommon::RenameReplacing(PathOf("missing"), PathOf("b")), ENOENT);

    EXPECT_EQ(vexocommon::RemoveFile(PathOf("b")), 0);
    EXPECT_EQ(vexocommon::RemoveFile(PathOf("b")), ENOENT);
}

// A partial file whose writer still holds it is never swept away; once it is closed (a
// writer that died), it is.
TEST_F(FileOps, OnlyUnlockedFilesAreRemoved)
{
    vexocommon::LockedFile file;
    ASSERT_EQ(file.CreateExclusive(PathOf(".a.mp4.0badcafe.part")), 0);
    // The lock is held by this same process, so it has to count between two openings within one
    // process, not just between processes.
    EXPECT_FALSE(vexocommon::RemoveIfUnlocked(PathOf(".a.mp4.0badcafe.part")));
    EXPECT_TRUE(vexocommon::PathExists(PathOf(".a.mp4.0badcafe.part")));
    // Closing releases the lock but leaves the named file on disk, which is what lets the next
    // call find and remove it.
    file.Close();
    EXPECT_TRUE(vexocommon::RemoveIfUnlocked(PathOf(".a.mp4.0badcafe.part")));
    EXPECT_FALSE(vexocommon::PathExists(PathOf(".a.mp4.0badcafe.part")));
    // a folder is not a partial file
    fs::create_directory(folder / "sub");
    EXPECT_FALSE(vexocommon::RemoveIfUnlocked(PathOf("sub")));
}

TEST_F(FileOps, UnnamedFileAppearsOnlyWhenLinked)
{
    vexocommon::LockedFile file;
    // Takes the folder and not a file name, since the file has no name until LinkTo gives it one.
    const int created = file.CreateUnnamed(folder.string());
    if (created == ENOTSUP)
        GTEST_SKIP() << "no unnamed files on this file system";
    ASSERT_EQ(created, 0);
    // WritePath lets other code open the nameless file by path. The text is written through a
    // separate stream, and the open handle sees its 4 bytes.
    Write(file.WritePath(), "data");
    EXPECT_EQ(file.Size(), 4);
    EXPECT_EQ(file.Sync(), 0);
    EXPECT_TRUE(vexocommon::ListFolder(folder.string()).empty());

    Write(PathOf("taken.mp4"), "keep");
    // A failed link leaves the unnamed file intact, so the caller can try another name, as happens
    // below.
    EXPECT_EQ(file.LinkTo(PathOf("taken.mp4")), EEXIST);
    EXPECT_EQ(Read(PathOf("taken.mp4")), "keep");
    EXPECT_EQ(file.LinkTo(PathOf("out.mp4")), 0);
    file.Close();
    EXPECT_EQ(Read(PathOf("out.mp4")), "data");

    // closed without a name, it leaves nothing
    vexocommon::LockedFile dropped;
    ASSERT_EQ(dropped.CreateUnnamed(folder.string()), 0);
    dropped.Close();
    // The two names are taken.mp4 and out.mp4.
    EXPECT_EQ(vexocommon::ListFolder(folder.string()).size(), 2u);
}
