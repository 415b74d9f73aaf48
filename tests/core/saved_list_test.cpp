// The input list kept between starts: every setting of a row comes back as it was written
// (names that are not UTF-8 included), and a damaged or foreign file gives no rows, is left
// as it is and never crashes the reader.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "core/convert_item.h"
#include "core/file_system.h"
#include "core/saved_list.h"
#include "test_env.h"

namespace {

QString Folder(const std::string& name)
{
    return QString::fromStdString(morvane::test::MakeTempFolder(name).string());
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(SavedListTest, RowsComeBackWithEverySetting)
{
    const QString folder = Folder("saved-list-round-trip");
    CConvertItem full;
    // a name with a byte that is no UTF-8 and one with a quote and a newline
    full.inputPath = DecodeFileName(folder.toUtf8() + "/caf\xe9 \"%1\".flv");
    full.flags = ITEM_CLIP | ITEM_SIZELIMIT | ITEM_CROP | ITEM_AUDIO | ITEM_METADATA;
    full.clipStart = 1500;
    full.clipEnd = 61'000;
    full.sizeLimit = (int64_t(1) << 60) + 1; // beyond a double's exact integers
    full.cropRect = {2, 4, 6, 8};
    full.audioPath = folder + "/voice\nover.mp3";
    full.title = QStringLiteral("Sommer \u00fcber den D\u00e4chern \U0001F600");
    full.author = "A";
    full.copyright = "(c)";
    full.comment = "line one\nline two";
    full.album = "Holiday";
    full.extraTag = "extra";
    full.year = 2024;
    full.track = 7;
    full.videoStream = 2;
    full.audioStream = 3;
    full.audioFileStream = 1;
    full.deinterlace = DEINTERLACE_OFF;

    CConvertItem plain;
    plain.inputPath = folder + "/plain.mp4";

    const QString path = folder + "/list.json";
    ASSERT_TRUE(SaveInputList(path, {{&full, true, folder + "/out/caf.avi"}, {&plain, false, {}}}));

    std::vector<CConvertItem> rows;
    QString error;
    ASSERT_EQ(LoadInputList(path, rows, error), SavedListRead::Read) << error.toStdString();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0].IsEqual(full));
    EXPECT_EQ(EncodeFileName(rows[0].inputPath), EncodeFileName(full.inputPath));
    EXPECT_EQ(rows[0].state, ITEMSTATE_DONE);
    EXPECT_EQ(rows[0].outputPath, folder + "/out/caf.avi");
    EXPECT_TRUE(rows[1].IsEqual(plain));
    EXPECT_EQ(rows[1].state, ITEMSTATE_ERROR);
    EXPECT_TRUE(rows[1].outputPath.isEmpty());

    // an empty list is a list, and no file is no list
    ASSERT_TRUE(SaveInputList(path, {}));
    EXPECT_EQ(LoadInputList(path, rows, error), SavedListRead::Read);
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(LoadInputList(folder + "/none.json", rows, error), SavedListRead::Missing);
}

TEST(SavedListTest, ADamagedOrForeignFileGivesNoRowsAndStaysAsItIs)
{
    const QString folder = Folder("saved-list-damaged");
    CConvertItem item;
    item.inputPath = folder + "/a.flv";
    const QString good = folder + "/good.json";
    ASSERT_TRUE(SaveInputList(good, {{&item, false, {}}}));
    const QByteArray whole = ReadAll(good);

    struct Case
    {
        const char* name;
        QByteArray content;
    };
    const Case cases[] = {
        {"cut short", whole.left(whole.size() / 2)},
        {"empty", ""},
        {"binary", QByteArray("\x00\xff\x10garbage", 10)},
        {"an array", "[1, 2, 3]"},
        {"another program's JSON", R"({"rows": [{"input": "a.flv"}]})"},
        {"a newer version", QByteArray(whole).replace("\"version\": 1", "\"version\": 2")},
        {"rows not a list", R"({"format": "morvane-input-list", "version": 1, "rows": 5})"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const QString path = folder + "/damaged.json";
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(test.content);
        file.close();
        std::vector<CConvertItem> rows(1);
        QString error;
        EXPECT_EQ(LoadInputList(path, rows, error), SavedListRead::Unreadable);
        EXPECT_TRUE(rows.empty());
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(ReadAll(path), test.content);
    }

    // rows that make no sense are left out, the others kept
    const QString mixed = folder + "/mixed.json";
    QFile file(mixed);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(R"({"format": "morvane-input-list", "version": 1, "rows": [7, {"input": ""},)"
               R"( {"title": "no input"}, {"input": "/x/b.flv", "clipStart": "soon",)"
               R"( "deinterlace": 9, "crop": [-4]}]})");
    file.close();
    std::vector<CConvertItem> rows;
    QString error;
    ASSERT_EQ(LoadInputList(mixed, rows, error), SavedListRead::Read);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].inputPath, QString("/x/b.flv"));
    EXPECT_EQ(rows[0].clipStart, 0);
    EXPECT_EQ(rows[0].deinterlace, DEINTERLACE_AUTO);
    EXPECT_EQ(rows[0].cropRect.left, 0);
}
