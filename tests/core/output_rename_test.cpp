// Renaming a converted file in its folder: the name typed with or without an extension,
// names that are refused and why.
#include <gtest/gtest.h>

#include <QFile>

#include "core/output_rename.h"
#include "english_texts.h"
#include "test_env.h"

namespace {

// Runs a chain of renames on one real file: a case starts from the path the previous one left, so
// the table's order is part of the test.
TEST(OutputRename, TypedNamesAndRefusals)
{
    // Must come before the renames, as the refusal messages are compared with English text.
    morvane::test::UseEnglishTexts();
    const QString folder = QString::fromStdString(morvane::test::MakeTempFolder("rename").string());
    for (const char* name : {"clip.mp4", "other.mp4"}) {
        QFile file(folder + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString clip = folder + "/clip.mp4";
    struct Case
    {
        const char* typed;
        ERenameResult result;
        const char* name;   // the file's name afterwards
        const char* reason; // a part of the message of a refusal
    };
    // A typed name without an extension takes the current one. The last "clip" therefore becomes
    // clip.mkv, since "final.mkv" changed the extension just before, and it counts as a rename
    // although the chain began at clip.mp4. "take.2" becomes take.2.mp4, because ".2" is not taken
    // for an extension. "CLIP.MP4" differs only in case and changes nothing.
    const Case cases[] = {
        {"", ERenameResult::Unchanged, "clip.mp4", ""},
        {"clip", ERenameResult::Unchanged, "clip.mp4", ""},
        {"CLIP.MP4", ERenameResult::Unchanged, "clip.mp4", ""},
        {"other", ERenameResult::Refused, "clip.mp4", "'other.mp4' already exists"},
        {"other.mp4", ERenameResult::Refused, "clip.mp4", "'other.mp4' already exists"},
        {"../away", ERenameResult::Refused, "clip.mp4", "cannot contain \"/\""},
        {"..", ERenameResult::Refused, "clip.mp4", "are not file names"},
        {"holiday", ERenameResult::Renamed, "holiday.mp4", ""},
        {"take.2", ERenameResult::Renamed, "take.2.mp4", ""},
        {"final.mkv", ERenameResult::Renamed, "final.mkv", ""},
        {"clip", ERenameResult::Renamed, "clip.mkv", ""},
    };
    QString path = clip;
    for (const Case& c : cases) {
        QString newPath;
        QString reason;
        const ERenameResult result = RenameInFolder(path, c.typed, newPath, reason);
        EXPECT_EQ(int(result), int(c.result)) << c.typed;
        // newPath is filled in for all three results; when nothing was renamed it is the old path.
        EXPECT_EQ(newPath, folder + "/" + c.name) << c.typed;
        EXPECT_TRUE(QFile::exists(newPath)) << c.typed;
        // An empty expected reason matches any text, so this check bites only for refusals.
        EXPECT_TRUE(reason.contains(c.reason)) << c.typed << ": " << reason.toStdString();
        if (result == ERenameResult::Refused) {
            EXPECT_TRUE(reason.startsWith("Cannot rename '")) << reason.toStdString();
        }
        path = newPath;
    }
    // The refused renames to "other" must not have removed or replaced that file.
    EXPECT_TRUE(QFile::exists(folder + "/other.mp4"));

    // a file gone meanwhile: the system's reason
    QString newPath;
    QString reason;
    EXPECT_EQ(RenameInFolder(folder + "/gone.mp4", "back", newPath, reason),
              ERenameResult::Refused);
    EXPECT_EQ(newPath, folder + "/gone.mp4");
    EXPECT_TRUE(reason.contains("gone.mp4") && reason.contains('\n')) << reason.toStdString();
}

// What follows the last dot counts as an extension in "b.webm", but not in "Part 1. Intro" (it has
// a blank), "2024.01" (only digits) or ".hidden" (nothing before the dot); those get ".mp4"
// appended. An old name without an extension has none to pass on.
TEST(OutputRename, OnlyAnExtensionOfItsOwnIsKept)
{
    EXPECT_EQ(CompleteTypedName("a.mp4", "b"), "b.mp4");
    EXPECT_EQ(CompleteTypedName("a.mp4", "b.webm"), "b.webm");
    EXPECT_EQ(CompleteTypedName("a.mp4", "Part 1. Intro"), "Part 1. Intro.mp4");
    EXPECT_EQ(CompleteTypedName("a.mp4", "2024.01"), "2024.01.mp4");
    EXPECT_EQ(CompleteTypedName("a.mp4", ".hidden"), ".hidden.mp4");
    EXPECT_EQ(CompleteTypedName("noextension", "b"), "b");
}

} // namespace
