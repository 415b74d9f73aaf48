// The program's platform file functions: drive-aware path parts, the file-name rule of
// both systems, moving over a file, and folder creation with the system's reason.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>

#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include "core/file_system.h"
#include "core/shared_functions.h"
#include "test_env.h"

namespace {

using vexocommon::PathStyle;

QString Q(const char* text)
{
    return QString::fromUtf8(text);
}

QString TempFolder(const char* name)
{
    // The folder is emptied and created again, so files from an earlier run cannot affect the
    // result. Each caller has to pass a different name, or the tests would delete each other's
    // files.
    const QString folder = QString::fromStdString(morvane::test::MakeTempFolder(name).string());
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

void Write(const QString& path, const QByteArray& data)
{
    QFile file(path);
    // An ASSERT in a helper leaves the helper and not the test. The failure is recorded, but the
    // calling test goes on without the file.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

QByteArray Read(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so a comparison with expected contents fails
    // for a missing file too.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(WindowsPathParts, FolderAndNameKeepDrivesAndShares)
{
    // A root keeps its closing separator: the folder of "C:\a.flv" is "C:\", because "C:" alone
    // means the current folder of that drive. A server with its share counts as a root in the same
    // way. A path that is nothing but a root has neither folder nor name.
    const struct
    {
        const char* path;
        const char* folder;
        const char* name;
    } cases[] = {
        {"C:\\clips\\a.flv", "C:\\clips", "a.flv"},
        {"C:\\a.flv", "C:\\", "a.flv"},
        {"C:/clips/a.flv", "C:/clips", "a.flv"},
        {"C:\\clips\\", "C:\\clips", ""},
        {"C:\\", "", ""},
        {"C:a.flv", "C:", "a.flv"},
        {"\\\\server\\share\\a.flv", "\\\\server\\share\\", "a.flv"},
        {"\\\\server\\share\\clips\\a.flv", "\\\\server\\share\\clips", "a.flv"},
        {"\\\\server\\share", "", ""},
        {"a.flv", "", "a.flv"},
        {"D:\\Vidéos\\名前.mp4", "D:\\Vidéos", "名前.mp4"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetFolderPart(Q(c.path), PathStyle::Windows), Q(c.folder)) << c.path;
        EXPECT_EQ(GetFileNamePart(Q(c.path), PathStyle::Windows), Q(c.name)) << c.path;
    }
    // A separator is put in only where one is needed. "C:\" already ends in one, and after "C:" it
    // would change the meaning from the drive's current folder to its root.
    EXPECT_EQ(JoinPath(Q("C:\\out"), Q("a.avi"), PathStyle::Windows), "C:\\out\\a.avi");
    EXPECT_EQ(JoinPath(Q("C:\\"), Q("a.avi"), PathStyle::Windows), "C:\\a.avi");
    EXPECT_EQ(JoinPath(Q("C:"), Q("a.avi"), PathStyle::Windows), "C:a.avi");
    // here a backslash is an ordinary character of a name
    EXPECT_EQ(GetFolderPart("/clips/a\\b.flv"), "/clips");
    EXPECT_EQ(GetFileNamePart("/clips/a\\b.flv"), "a\\b.flv");
    // Without the Windows style neither the colon nor the backslash divides a path, so the whole
    // text is a name and the folder is empty.
    EXPECT_EQ(GetFolderPart("C:\\a.flv"), "");
}

TEST(FileNameRule, RefusesWhatTheSystemsCannotHold)
{
    // Each name is checked twice, once for each kind of folder. Empty names, dots and slashes are
    // refused for both; the other problems count on Windows file systems alone. The device name is
    // what stands before the first dot, with letter case and blanks at its end ignored, so
    // "Nul.tar.gz" and "aux .mp4" are refused while "COM10.mp4" and "my con.mp4" pass.
    const struct
    {
        const char* name;
        EFileNameProblem here;    // a folder on a Linux file system
        EFileNameProblem windows; // a FAT, exFAT, NTFS or SMB folder
    } cases[] = {
        {"clip.mp4", FILENAME_OK, FILENAME_OK},
        {"Vidéo 名前 (1).mp4", FILENAME_OK, FILENAME_OK},
        {".hidden", FILENAME_OK, FILENAME_OK},
        {"", FILENAME_EMPTY, FILENAME_EMPTY},
        {".", FILENAME_DOTS, FILENAME_DOTS},
        {"..", FILENAME_DOTS, FILENAME_DOTS},
        {"../elsewhere.mp4", FILENAME_SEPARATOR, FILENAME_SEPARATOR},
        {"a/b.mp4", FILENAME_SEPARATOR, FILENAME_SEPARATOR},
        {"a:b.mp4", FILENAME_OK, FILENAME_WINDOWS_CHARACTER},
        {"a\\b.mp4", FILENAME_OK, FILENAME_WINDOWS_CHARACTER},
        {"what?.mp4", FILENAME_OK, FILENAME_WINDOWS_CHARACTER},
        {"a*b<c>d|e\".mp4", FILENAME_OK, FILENAME_WINDOWS_CHARACTER},
        {"tab\there.mp4", FILENAME_OK, FILENAME_WINDOWS_CHARACTER},
        {"clip.mp4.", FILENAME_OK, FILENAME_WINDOWS_END},
        {"clip.mp4 ", FILENAME_OK, FILENAME_WINDOWS_END},
        {"CON", FILENAME_OK, FILENAME_WINDOWS_DEVICE},
        {"con.mp4", FILENAME_OK, FILENAME_WINDOWS_DEVICE},
        {"Nul.tar.gz", FILENAME_OK, FILENAME_WINDOWS_DEVICE},
        {"aux .mp4", FILENAME_OK, FILENAME_WINDOWS_DEVICE},
        {"COM1.mp4", FILENAME_OK, FILENAME_WINDOWS_DEVICE},
        {"lpt9", FILENAME_OK, FILENAME_WINDOWS_DEVICE},
        // only the exact device names are reserved
        {"COM0.mp4", FILENAME_OK, FILENAME_OK},
        {"COM10.mp4", FILENAME_OK, FILENAME_OK},
        {"console.mp4", FILENAME_OK, FILENAME_OK},
        {"my con.mp4", FILENAME_OK, FILENAME_OK},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CheckFileName(Q(c.name), false), c.here) << c.name;
        EXPECT_EQ(CheckFileName(Q(c.name), true), c.windows) << c.name;
        // Every problem in the table needs a text to show, and a good name must have none.
        EXPECT_EQ(GetFileNameProblemText(c.windows).isEmpty(), c.windows == FILENAME_OK) << c.name;
    }
    // This name is a single null character. It cannot be a row of the table, because a C string
    // would end there and count as empty.
    EXPECT_EQ(CheckFileName(QString(QChar(0)), false), FILENAME_SEPARATOR);
}

TEST(FileNameRule, WindowsFileSystemsByType)
{
    // The type is compared without regard to letter case, as "VFAT" shows. "fuseblk" counts as a
    // Windows file system while "fuse.sshfs" does not, so a test for the beginning "fuse" would be
    // wrong. An unknown, empty type is treated as not Windows.
    for (const char* type : {"vfat", "exfat", "ntfs", "ntfs3", "fuseblk", "cifs", "smb3", "VFAT"})
        EXPECT_TRUE(IsWindowsFileSystemType(type)) << type;
    for (const char* type : {"ext4", "btrfs", "xfs", "tmpfs", "nfs", "overlay", "fuse.sshfs", ""})
        EXPECT_FALSE(IsWindowsFileSystemType(type)) << type;
}

TEST(MoveFileReplacing, ReplacesTheTargetOrSaysWhy)
{
    const QString folder = TempFolder("move");
    Write(folder + "/a.mp4", "new");
    Write(folder + "/b.mp4", "old");
    QString reason;
    EXPECT_EQ(MoveFileReplacing(folder + "/a.mp4", folder + "/b.mp4", reason), EMoveResult::Moved);
    EXPECT_EQ(Read(folder + "/b.mp4"), "new");
    EXPECT_FALSE(QFileInfo::exists(folder + "/a.mp4"));

    // The first move took a.mp4 away, so the source is now missing. The reason is compared with
    // the system's own text for ENOENT, which holds in whatever language that text is given.
    EXPECT_EQ(MoveFileReplacing(folder + "/a.mp4", folder + "/c.mp4", reason), EMoveResult::Failed);
    EXPECT_EQ(reason, GetErrorText(ENOENT));
}

TEST(MoveFileReplacing, AnotherVolumeIsLeftToACopy)
{
    const QString folder = TempFolder("move_volume");
    const QString other = QStringLiteral("/dev/shm");
    // The test needs two different volumes. If the temporary folder lies on the same one as
    // /dev/shm, the move would simply succeed, so the test is skipped.
    if (!QFileInfo(other).isDir() ||
        QStorageInfo(other).rootPath() == QStorageInfo(folder).rootPath())
        GTEST_SKIP() << "no second volume to move to";
    Write(folder + "/a.mp4", "data");
    // The target lies outside the test's own folder, so the process number keeps test programs
    // that run at the same time apart.
    const QString target =
        other + "/morvane_move_" + QString::number(QCoreApplication::applicationPid());
    QString reason;
    // The function only reports that the target is on another volume. The source stays whole and
    // nothing appears at the target, so the caller can still make the copy itself.
    EXPECT_EQ(MoveFileReplacing(folder + "/a.mp4", target, reason), EMoveResult::OtherVolume);
    EXPECT_EQ(Read(folder + "/a.mp4"), "data");
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST(CreateFolderPath, GivesTheSystemsReason)
{
    const QString root = TempFolder("mkpath_reason");
    QString reason;
    EXPECT_TRUE(CreateFolderPath(root + "/a/b", reason));
    EXPECT_TRUE(QFileInfo(root + "/a/b").isDir());
    // A folder that already exists counts as success, so callers need not check for it first.
    EXPECT_TRUE(CreateFolderPath(root + "/a/b", reason));

    Write(root + "/file", "x");
    // A plain file stands where a parent folder is needed, which the system reports as ENOTDIR.
    EXPECT_FALSE(CreateFolderPath(root + "/file/sub", reason));
    EXPECT_EQ(reason, GetErrorText(ENOTDIR));
    // The reason is cleared before each further call. Otherwise the text of the previous failure
    // would satisfy the check even if the new call set none.
    reason.clear();
    EXPECT_FALSE(CreateFolderPath(root + "/file", reason));
    EXPECT_FALSE(reason.isEmpty());
    reason.clear();
    EXPECT_FALSE(CreateFolderPath("", reason));
    EXPECT_FALSE(reason.isEmpty());
}

} // namespace

// Names that are not valid UTF-8 keep their bytes through decoding and encoding; only the
// display form and the form for names we create differ.
TEST(FileNameBytes, DecodeAndEncodeKeepEveryByte)
{
    // For each name the table holds the raw bytes, the form shown to people, and the form used for
    // names the program creates. The raw bytes are also what encoding the decoded name has to give
    // back.
    struct Case
    {
        QByteArray bytes;
        QString display;
        QString valid;
    };
    // A byte that is not part of valid UTF-8 is treated on its own. The lone E9 is shown as the
    // four characters \xE9 and becomes one U+FFFD in a new name. The cut sequence E2 82 gives two
    // of each, not one for the pair.
    const Case cases[] = {
        {"caf\xC3\xA9 \xF0\x9F\x8E\xAC.mp4", Q("café 🎬.mp4"), Q("café 🎬.mp4")},
        {"caf\xE9.mp4", Q("caf\\xE9.mp4"), Q("caf\uFFFD.mp4")},
        // a sequence cut short: each of its bytes is kept on its own
        {"a\xE2\x82.mp4", Q("a\\xE2\\x82.mp4"), Q("a\uFFFD\uFFFD.mp4")},
        // overlong forms and encoded surrogates are no characters
        {"\xC0\xAF\xED\xB2\x80", Q("\\xC0\\xAF\\xED\\xB2\\x80"),
         Q("\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD")},
        // a name that holds U+FFFD itself is valid and stays as it is
        {"x\xEF\xBF\xBD.mp4", Q("x\uFFFD.mp4"), Q("x\uFFFD.mp4")},
        {"\xFF\xF0\x9F\x8E\xAC\xFE", Q("\\xFF🎬\\xFE"), Q("\uFFFD🎬\uFFFD")},
    };
    for (const Case& c : cases) {
        const QString name = DecodeFileName(c.bytes);
        // This round trip is what lets a file with such a name be opened again after its path has
        // passed through a QString.
        EXPECT_EQ(EncodeFileName(name), c.bytes) << c.bytes.toHex().constData();
        EXPECT_EQ(GetDisplayFileName(name), c.display) << c.bytes.toHex().constData();
        EXPECT_EQ(GetValidFileName(name), c.valid) << c.bytes.toHex().constData();
    }
    // The first argument is the program's name and is left out, so three arguments give a list of
    // two.
    const char* const argv[] = {"morvane", "/v/caf\xE9.mp4", "/s"};
    EXPECT_EQ(DecodeArguments(3, argv), QStringList({DecodeFileName("/v/caf\xE9.mp4"), "/s"}));
}

TEST(FileNameBytes, FilesAreFoundAndListedByTheirBytes)
{
    const QString folder = TempFolder("file-name-bytes");
    const QByteArray base = QFile::encodeName(folder);
    // The folder and the file are made with system calls on raw bytes. That way the names on disk
    // do not depend on the functions under test.
    ASSERT_EQ(::mkdir((base + "/d\xE9").constData(), 0700), 0);
    const QByteArray file = base + "/d\xE9/caf\xE9.mp4";
    FILE* stream = std::fopen(file.constData(), "w");
    ASSERT_NE(stream, nullptr);
    std::fclose(stream);

    const QString subfolder = DecodeFileName(base + "/d\xE9");
    const QString path = DecodeFileName(file);
    EXPECT_EQ(GetFileKind(subfolder), EFileKind::Folder);
    EXPECT_TRUE(IsReadableFolder(subfolder));
    EXPECT_EQ(GetFileKind(path), EFileKind::File);
    // C3 A9 is the proper UTF-8 form of the letter for which the file on disk has a lone E9. They
    // are different names, and finding the file here would mean that bytes had been converted on
    // the way.
    EXPECT_EQ(GetFileKind(DecodeFileName(base + "/d\xE9/caf\xC3\xA9.mp4")), EFileKind::Missing);
    // The comparison is with the path as it was built, so it also needs a temporary folder that is
    // not reached through a symbolic link.
    EXPECT_EQ(EncodeFileName(GetCanonicalPath(path)), file);
    QStringList names;
    ASSERT_TRUE(ListFolder(subfolder, names));
    // The list holds bare names without the folder, in the same decoded form that DecodeFileName
    // gives.
    EXPECT_EQ(names, QStringList{DecodeFileName("caf\xE9.mp4")});
    // A missing folder is reported as a failure, so a caller can tell it from an empty one.
    EXPECT_FALSE(ListFolder(folder + "/missing", names));
}
