// The settings of several rows at once: what the rows share and what is left "several
// values", that only the changed fields reach the rows (each row keeps the rest), that a
// clip is written only into the files long enough for it and the others are named, and
// that a stream is found by what it is in files that hold their streams in another order.
#include <cstring>

#include <QTest>

#include "core/convert_item.h"
#include "item_ui/shared_settings.h"

namespace {

struct STREAMSHAPE
{
    int type;
    const char* codec;
    const char* language;
    int channels;
};

// An item as a probe would leave it: the length in seconds and its streams.
CConvertItem MakeItem(const QString& path, int seconds,
                      std::initializer_list<STREAMSHAPE> streams = {
                          {VXE_STREAM_VIDEO, "h264", "", 0}, {VXE_STREAM_AUDIO, "aac", "", 2}})
{
    CConvertItem item;
    item.inputPath = path;
    MEDIAPROBE& record = item.inputInfo.record;
    record.duration = int64_t(seconds) * 1'000'000;
    CMediaInfo::SetStreamTable(&record, int(streams.size()));
    record.streamCount = int(streams.size());
    int index = 0;
    for (const STREAMSHAPE& shape : streams) {
        STREAMINFO& stream = record.streams[index++];
        stream.type = shape.type;
        std::strcpy(stream.codecName, shape.codec);
        std::strcpy(stream.language, shape.language);
        if (shape.type == VXE_STREAM_AUDIO)
            stream.audio.channels = shape.channels;
        else
            stream.video.width = 640, stream.video.height = 480;
    }
    item.inputInfo.IndexStreams();
    item.clipEnd = seconds * 1000;
    return item;
}

std::vector<CConvertItem*> Pointers(std::vector<CConvertItem>& items)
{
    std::vector<CConvertItem*> pointers;
    for (CConvertItem& item : items)
        pointers.push_back(&item);
    return pointers;
}

std::vector<const CConvertItem*> ConstPointers(std::vector<CConvertItem>& items)
{
    std::vector<const CConvertItem*> pointers;
    for (const CConvertItem& item : items)
        pointers.push_back(&item);
    return pointers;
}

} // namespace

class SharedSettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void sharedAndSeveralValues();
    void onlyChangedFieldsReachTheRows();
    void clipWrittenWhereItFits_data();
    void clipWrittenWhereItFits();
    void streamFoundByWhatItIs();
    void detectedMarginsPerFile();
};

void SharedSettingsTest::sharedAndSeveralValues()
{
    std::vector<CConvertItem> items = {MakeItem("/v/a.mkv", 60), MakeItem("/v/b.mkv", 60),
                                       MakeItem("/v/c.mkv", 90)};
    for (CConvertItem& item : items) {
        item.flags = ITEM_METADATA | ITEM_CROP;
        item.album = "Holiday";
        item.cropRect = {8, 0, 8, 0};
    }
    items[1].title = "Harbour";
    items[2].cropRect.top = 4;
    items[2].flags |= ITEM_SIZELIMIT;

    const CSharedSettings shared = CSharedSettings::Of(ConstPointers(items));
    QCOMPARE(shared.metadataOn, std::optional(true));
    QCOMPARE(shared.album, std::optional<QString>("Holiday"));
    QVERIFY(!shared.title); // "" twice and "Harbour" once
    QCOMPARE(shared.cropLeft, std::optional(8));
    QVERIFY(!shared.cropTop);
    QVERIFY(!shared.limitOn);
    QCOMPARE(shared.clipOn, std::optional(false));
    QCOMPARE(shared.clipStart, std::optional(0));
    // each clip runs to its own end: 60 s twice, 90 s once
    QVERIFY(!shared.clipEnd);
    // a clip end of 0 means the end of the file, and compares as such
    items[2] = MakeItem("/v/c.mkv", 60);
    items[2].clipEnd = 0;
    QCOMPARE(CSharedSettings::Of(ConstPointers(items)).clipEnd, std::optional(60000));
    QVERIFY(CSharedSettings::Of({}).IsEmpty());
}

void SharedSettingsTest::onlyChangedFieldsReachTheRows()
{
    std::vector<CConvertItem> items = {MakeItem("/v/a.mkv", 60), MakeItem("/v/b.mkv", 60),
                                       MakeItem("/v/c.mkv", 60)};
    items[0].title = "One";
    items[1].title = "Two";
    items[2].flags = ITEM_SIZELIMIT;
    items[2].sizeLimit = 4096;
    items[1].cropRect = {2, 2, 2, 2};
    items[1].flags = ITEM_CROP;

    // untouched: nothing changes
    const std::vector<CConvertItem> before = items;
    QVERIFY(CSharedSettings().IsEmpty());
    QVERIFY(CSharedSettings().Apply(Pointers(items)).isEmpty());
    for (size_t row = 0; row < items.size(); ++row)
        QVERIFY(items[row].IsEqual(before[row]));

    CSharedSettings changes;
    changes.metadataOn = true;
    changes.album = "Coast";
    changes.year = 2026;
    changes.cropLeft = 10;
    changes.limitOn = true;
    QVERIFY(CSharedSettings().IsEmpty() && !changes.IsEmpty());
    QVERIFY(changes.Apply(Pointers(items)).isEmpty());
    for (size_t row = 0; row < items.size(); ++row) {
        const CConvertItem& item = items[row];
        QVERIFY(item.flags & ITEM_METADATA);
        QVERIFY(item.flags & ITEM_SIZELIMIT);
        QCOMPARE(item.album, QString("Coast"));
        QCOMPARE(item.year, 2026);
        QCOMPARE(item.cropRect.left, 10);
        // the fields left at "several values" keep each row's own
        QCOMPARE(item.title, before[row].title);
        // a limit switched on where there was none: the Clip page's 100000 KB
        QCOMPARE(item.sizeLimit, before[row].sizeLimit > 0 ? before[row].sizeLimit : 102400000);
        QCOMPARE(item.cropRect.top, before[row].cropRect.top);
        QCOMPARE(bool(item.flags & ITEM_CROP), bool(before[row].flags & ITEM_CROP));
        QCOMPARE(item.clipEnd, before[row].clipEnd);
        QCOMPARE(item.track, -1);
    }

    // a replacement audio file goes to every row with its probe
    CSharedSettings audio;
    audio.replaceAudio = true;
    audio.audioPath = "/v/voice.m4a";
    audio.audioInfo = MakeItem("/v/voice.m4a", 5, {{VXE_STREAM_AUDIO, "aac", "", 2}}).inputInfo;
    audio.Apply(Pointers(items));
    for (const CConvertItem& item : items) {
        QVERIFY(item.flags & ITEM_AUDIO);
        QCOMPARE(item.audioPath, QString("/v/voice.m4a"));
        QCOMPARE(item.GetAudioFileStream(), 0);
    }
}

void SharedSettingsTest::clipWrittenWhereItFits_data()
{
    QTest::addColumn<std::optional<int>>("start");
    QTest::addColumn<std::optional<int>>("end");
    QTest::addColumn<QStringList>("named");

    // the files are 60 s, 30 s and 10 s long; each has its own clip 1..5 s
    QTest::newRow("both times fit all")
        << std::optional(2000) << std::optional(8000) << QStringList();
    QTest::newRow("end past one file")
        << std::optional(2000) << std::optional(20000) << QStringList({"short.mkv"});
    QTest::newRow("end past two files")
        << std::optional(2000) << std::optional(45000) << QStringList({"mid.mkv", "short.mkv"});
    // a start alone keeps each file's end: after the 5 s end of every file
    QTest::newRow("start after own end") << std::optional(6000) << std::optional<int>()
                                         << QStringList({"long.mkv", "mid.mkv", "short.mkv"});
    QTest::newRow("end to each file's end")
        << std::optional(20000) << std::optional(0) << QStringList({"short.mkv"});
    QTest::newRow("end alone") << std::optional<int>() << std::optional(4000) << QStringList();
}

void SharedSettingsTest::clipWrittenWhereItFits()
{
    QFETCH(std::optional<int>, start);
    QFETCH(std::optional<int>, end);
    QFETCH(QStringList, named);
    std::vector<CConvertItem> items = {MakeItem("/v/long.mkv", 60), MakeItem("/v/mid.mkv", 30),
                                       MakeItem("/v/short.mkv", 10)};
    for (CConvertItem& item : items) {
        item.clipStart = 1000;
        item.clipEnd = 5000;
    }
    CSharedSettings changes;
    changes.clipOn = true;
    changes.clipStart = start;
    changes.clipEnd = end;
    QCOMPARE(changes.Apply(Pointers(items)), named);
    for (const CConvertItem& item : items) {
        const QString name = item.inputPath.mid(3);
        if (named.contains(name)) {
            // its own clip, and not switched on
            QCOMPARE(item.clipStart, 1000);
            QCOMPARE(item.clipEnd, 5000);
            QVERIFY(!(item.flags & ITEM_CLIP));
        } else {
            const int length = item.inputInfo.GetDurationMs();
            QCOMPARE(item.clipStart, start.value_or(1000));
            QCOMPARE(item.clipEnd, end ? (*end > 0 ? *end : length) : 5000);
            QVERIFY(item.flags & ITEM_CLIP);
        }
    }
}

void SharedSettingsTest::streamFoundByWhatItIs()
{
    // the same streams in another order, and one file without the French track
    std::vector<CConvertItem> items = {
        MakeItem("/v/a.mkv", 60,
                 {{VXE_STREAM_VIDEO, "h264", "", 0},
                  {VXE_STREAM_AUDIO, "aac", "eng", 2},
                  {VXE_STREAM_AUDIO, "ac3", "fra", 6}}),
        MakeItem("/v/b.mkv", 60,
                 {{VXE_STREAM_AUDIO, "ac3", "fra", 6},
                  {VXE_STREAM_AUDIO, "aac", "eng", 2},
                  {VXE_STREAM_VIDEO, "h264", "", 0}}),
        MakeItem("/v/c.mkv", 60,
                 {{VXE_STREAM_VIDEO, "h264", "", 0}, {VXE_STREAM_AUDIO, "aac", "eng", 2}}),
    };
    // each takes its first audio stream: English, French, English
    QVERIFY(!CSharedSettings::Of(ConstPointers(items)).audioStream);

    CSharedSettings changes;
    changes.audioStream = StreamKeyOf(items[0].inputInfo, 2);
    changes.Apply(Pointers(items));
    QCOMPARE(items[0].GetAudioStream(), 2);
    QCOMPARE(items[1].GetAudioStream(), 0);
    QCOMPARE(items[2].GetAudioStream(), 1); // none there: its own choice stays
    QCOMPARE(items[2].audioStream, -1);

    // two streams of one language and codec are told apart by their order
    const CConvertItem twins = MakeItem(
        "/v/d.mkv", 60, {{VXE_STREAM_AUDIO, "aac", "eng", 2}, {VXE_STREAM_AUDIO, "aac", "eng", 2}});
    QCOMPARE(
        FindStream(twins.inputInfo, twins.inputInfo.audioStreams, StreamKeyOf(twins.inputInfo, 1)),
        1);
}

void SharedSettingsTest::detectedMarginsPerFile()
{
    std::vector<CConvertItem> items = {MakeItem("/v/a.mkv", 60), MakeItem("/v/b.mkv", 60),
                                       MakeItem("/v/c.mkv", 60)};
    items[2].cropRect = {4, 4, 4, 4};
    CSharedSettings changes;
    changes.detectedCrop = {CROPRECT{0, 32, 0, 32}, CROPRECT{48, 0, 48, 0}, std::nullopt};
    changes.Apply(Pointers(items));
    QCOMPARE(items[0].cropRect, (CROPRECT{0, 32, 0, 32}));
    QCOMPARE(items[1].cropRect, (CROPRECT{48, 0, 48, 0}));
    QVERIFY(items[0].flags & ITEM_CROP && items[1].flags & ITEM_CROP);
    // nothing found: the file keeps its own
    QCOMPARE(items[2].cropRect, (CROPRECT{4, 4, 4, 4}));
    QVERIFY(!(items[2].flags & ITEM_CROP));

    // a margin the user typed goes over what was found
    changes.cropTop = 16;
    changes.Apply(Pointers(items));
    QCOMPARE(items[0].cropRect, (CROPRECT{0, 16, 0, 32}));
    QCOMPARE(items[2].cropRect.top, 16);
}

QTEST_GUILESS_MAIN(SharedSettingsTest)
#include "shared_settings_test.moc"
