/*
 * Checks how CMediaInfo presents a probed file: which streams it finds, how it rounds the
 * duration, how it copies itself and which text rows it shows. FillInfo loads an object with a
 * duration in microseconds and a list of made-up streams, and the tests read the results back
 * through the getters and public fields. Clearing and copying get special care, because the object
 * holds a pointer to a stream table.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/media_info.h"
#include "core/shared_functions.h"
#include "fake_engine.h"

namespace {

// The indices are positions in the file's full stream table, not counts within a kind: the data
// stream takes 0, so audio is at 1 and 3 and video at 2.
TEST(MediaInfo, StreamIndicesSkipOtherStreams)
{
    CMediaInfo info;
    FillInfo(info, 0,
             {DataStream(), AudioStream("aac", 48000, 96000, 2),
              VideoStream("h264", 30000, 1001, 0, 640, 480), AudioStream("mp3", 22050, 0, 1)});
    EXPECT_EQ(info.firstAudio, 1);
    EXPECT_EQ(info.firstVideo, 2);
    EXPECT_EQ(info.audioStreams, QList<int>({1, 3}));
    EXPECT_EQ(info.videoStreams, QList<int>({2}));
    ASSERT_NE(info.GetFirstAudioStream(), nullptr);
    EXPECT_STREQ(info.GetFirstAudioStream()->codecName, "aac");
    EXPECT_STREQ(info.GetFirstVideoStream()->codecName, "h264");

    info.Clear();
    EXPECT_EQ(info.firstAudio, -1);
    EXPECT_EQ(info.GetFirstVideoStream(), nullptr);
    EXPECT_EQ(info.record.streams, nullptr);
    EXPECT_EQ(info.GetStreamCount(), 0);
}

TEST(MediaInfo, DurationIsTruncatedToWholeMilliseconds)
{
    CMediaInfo info;
    // 3,723,004,999 microseconds are 3,723,004.999 ms; rounding would give 3723005.
    FillInfo(info, 3'723'004'999, {});
    EXPECT_EQ(info.GetDurationMs(), 3723004);
}

TEST(MediaInfo, CopyIsDeep)
{
    // Held by pointer so the source can be destroyed before the copy is read; a shared stream
    // table would then dangle.
    auto source = std::make_unique<CMediaInfo>();
    FillInfo(*source, 5'000'000, PlainStreams());
    CMediaInfo copy;
    copy.CopyFrom(*source);
    ASSERT_NE(copy.record.streams, nullptr);
    EXPECT_NE(copy.record.streams, source->record.streams);
    source.reset();
    EXPECT_STREQ(copy.GetFirstVideoStream()->codecName, "flv1");
    EXPECT_EQ(copy.firstAudio, 1);
    EXPECT_EQ(copy.GetDurationMs(), 5000);

    // Without a stream table the copy has none either.
    CMediaInfo empty;
    FillInfo(empty, 1000, {});
    // The target still holds the first copy's table and indices, and both have to go: the pointer
    // becomes null and firstVideo -1.
    copy.CopyFrom(empty);
    EXPECT_EQ(copy.record.streams, nullptr);
    EXPECT_EQ(copy.firstVideo, -1);
}

TEST(MediaInfo, InformationRows)
{
    CMediaInfo info;
    FillInfo(info, 3'723'004'000,
             {DataStream(), AudioStream("aac", 48000, 96000, 2),
              VideoStream("h264", 30000, 1001, 0, 640, 480), AudioStream("mp3", 22050, 0, 6)});
    // The data stream at index 0 gets no rows, yet the numbering keeps its place, so the first
    // heading is "Stream #1". 30000/1001 is shown as 29.97, and 2 and 6 channels as "Stereo" and
    // "5.1". A stream with bit rate 0 leaves the value blank, unlike the file's own row, which
    // reads "0 kbps" in the cleared case below.
    const QList<INFOROW> expected = {
        {"File Size", FormatGroupedNumber(1234567)},
        {"File Format", "flv"},
        {"Time Length", "01:02:03.004"},
        {"Bit Rate", "96 kbps"},
        {"Stream #1", "Audio"},
        {"Format", "aac"},
        {"Sample Rate", "48000"},
        {"Bit Rate", "96 kbps"},
        {"Channels", "Stereo"},
        {"Stream #2", "Video"},
        {"Format", "h264"},
        {"Size(WxH)", "640 x 480"},
        {"Frame Rate", "29.97"},
        {"Bit Rate", ""},
        {"Stream #3", "Audio"},
        {"Format", "mp3"},
        {"Sample Rate", "22050"},
        {"Bit Rate", ""},
        {"Channels", "5.1"},
    };
    EXPECT_EQ(info.GetInformationRows(), expected);

    // A failed probe shows the four file rows only.
    CMediaInfo cleared;
    const QList<INFOROW> empty = {{"File Size", "0"},
                                  {"File Format", ""},
                                  {"Time Length", "00:00:00.000"},
                                  {"Bit Rate", "0 kbps"}};
    EXPECT_EQ(cleared.GetInformationRows(), empty);
}

} // namespace

// gtest prints INFOROW values in failures.
void PrintTo(const INFOROW& row, std::ostream* out);
void PrintTo(const INFOROW& row, std::ostream* out)
{
    *out << row.name.toStdString() << "=" << row.value.toStdString();
}
