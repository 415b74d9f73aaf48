/*
 * Holds the probe record of one media file and owns the stream table that the record points to.
 * The table is allocated in SetStreamTable or CopyFrom and freed in Clear, which the destructor
 * also uses. IndexStreams must run once the table is filled, because the first-stream getters rely
 * on the indices it stores. GetInformationRows reads the record directly and turns it into name
 * and value pairs for display.
 */
#include "core/media_info.h"

#include <cstring>
#include <new>

#include <QCoreApplication>

#include "catalog/value_text.h"
#include "core/shared_functions.h"

namespace {

QString FixedText(const char* text, size_t size)
{
    // The length is bounded by the array size, so a text that fills its array without a closing
    // NUL is not read past the end.
    return QString::fromUtf8(text, static_cast<qsizetype>(strnlen(text, size)));
}

// The catalog's names (Mono, Stereo, 5.1); any other count a file may have as a number.
QString ChannelsText(int channels)
{
    const QString name = FormatChannels(channels, false);
    // A positive count without a catalog name is shown as digits; for zero or less the catalog's
    // answer stands, even if empty.
    if (!name.isEmpty() || channels <= 0)
        return name;
    return QString::number(channels);
}

} // namespace

CMediaInfo::CMediaInfo()
{
    // Leaves record.streams null, so Clear may run delete[] on it before any table exists.
    std::memset(&record, 0, sizeof record);
}

// The default constructor runs first because CopyFrom starts with Clear, which would otherwise
// free an uninitialised pointer.
CMediaInfo::CMediaInfo(const CMediaInfo& other) : CMediaInfo()
{
    CopyFrom(other);
}

CMediaInfo& CMediaInfo::operator=(const CMediaInfo& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

CMediaInfo::~CMediaInfo()
{
    Clear();
}

void CMediaInfo::Clear()
{
    audioStreams.clear();
    videoStreams.clear();
    firstAudio = -1;
    firstVideo = -1;
    // Freed before the memset, which wipes the only pointer to the table.
    delete[] record.streams;
    std::memset(&record, 0, sizeof record);
    formatLongName.clear();
}

void CMediaInfo::CopyFrom(const CMediaInfo& other)
{
    if (this == &other)
        return;
    Clear();
    std::memcpy(&record, &other.record, sizeof record);
    // The memcpy also copied the other object's table pointer. It is dropped before anything is
    // allocated: if new throws, or there are no streams, this object must not free a table it does
    // not own.
    record.streams = nullptr;
    const int count = other.GetStreamCount();
    if (count > 0) {
        record.streams = new STREAMINFO[static_cast<size_t>(count)];
        std::memcpy(record.streams, other.record.streams, sizeof(STREAMINFO) * size_t(count));
    }
    audioStreams = other.audioStreams;
    videoStreams = other.videoStreams;
    firstAudio = other.firstAudio;
    firstVideo = other.firstVideo;
    formatLongName = other.formatLongName;
}

// The stored numbers are positions in the whole stream table, not within one kind. Video, audio,
// audio gives videoStreams {0}, audioStreams {1, 2}, firstVideo 0 and firstAudio 1. Streams of
// other types are in neither list.
void CMediaInfo::IndexStreams()
{
    audioStreams.clear();
    videoStreams.clear();
    firstAudio = -1;
    firstVideo = -1;
    const int count = GetStreamCount();
    for (int i = 0; i < count; ++i) {
        if (record.streams[i].type == VXE_STREAM_AUDIO) {
            audioStreams.append(i);
            if (firstAudio == -1)
                firstAudio = i;
        } else if (record.streams[i].type == VXE_STREAM_VIDEO) {
            videoStreams.append(i);
            if (firstVideo == -1)
                firstVideo = i;
        }
    }
}

int CMediaInfo::GetDurationMs() const
{
    // The fraction is cut off, not rounded: a duration of 1999 gives 1.
    return static_cast<int>(static_cast<double>(record.duration) * 0.001);
}

int CMediaInfo::GetStreamCount() const
{
    // Both the pointer and the count must be good. A record with a count but no table reads as
    // having no streams, which keeps the loops over the table in bounds.
    return record.streams && record.streamCount > 0 ? record.streamCount : 0;
}

const STREAMINFO* CMediaInfo::GetStream(int index) const
{
    if (index < 0 || index >= GetStreamCount())
        return nullptr;
    return &record.streams[index];
}

const STREAMINFO* CMediaInfo::GetFirstAudioStream() const
{
    // Without an audio stream firstAudio is -1, which GetStream answers with null.
    return GetStream(firstAudio);
}

const STREAMINFO* CMediaInfo::GetFirstVideoStream() const
{
    return GetStream(firstVideo);
}

int CMediaInfo::SetStreamTable(MEDIAPROBE* target, int count)
{
    if (!target)
        return -1;
    // The old table must come from new[], as in this method and CopyFrom. The record's streamCount
    // is not touched here.
    delete[] target->streams;
    target->streams = nullptr;
    if (count <= 0)
        return 0;
    // nothrow turns a lack of memory into the -1 result instead of an exception, and the closing
    // parentheses zero the entries.
    target->streams = new (std::nothrow) STREAMINFO[static_cast<size_t>(count)]();
    return target->streams ? 0 : -1;
}

QList<INFOROW> CMediaInfo::GetInformationRows() const
{
    QList<INFOROW> rows;
    rows.append({QCoreApplication::translate("CMediaInfo", "File Size"),
                 FormatGroupedNumber(record.fileSize)});
    rows.append({QCoreApplication::translate("CMediaInfo", "File Format"),
                 formatLongName.isEmpty() ? FixedText(record.formatName, sizeof record.formatName)
                                          : formatLongName});
    rows.append({QCoreApplication::translate("CMediaInfo", "Time Length"),
                 FormatDuration(record.duration, false, true, true)});
    rows.append({QCoreApplication::translate("CMediaInfo", "Bit Rate"),
                 QCoreApplication::translate("CMediaInfo", "%1 kbps").arg(record.bitRate / 1000)});

    const int count = GetStreamCount();
    // Streams are numbered by table position, and other types get no rows, so the numbers can
    // skip: video, subtitle, audio shows #0 and #2.
    for (int n = 0; n < count; ++n) {
        const STREAMINFO& stream = record.streams[n];
        const QString codec = FixedText(stream.codecName, sizeof stream.codecName);
        if (stream.type == VXE_STREAM_VIDEO) {
            rows.append({QCoreApplication::translate("CMediaInfo", "Stream #%1").arg(n),
                         QCoreApplication::translate("CMediaInfo", "Video")});
            rows.append({QCoreApplication::translate("CMediaInfo", "Format"), codec});
            rows.append(
                {QCoreApplication::translate("CMediaInfo", "Size(WxH)"),
                 QStringLiteral("%1 x %2").arg(stream.video.width).arg(stream.video.height)});
            rows.append({QCoreApplication::translate("CMediaInfo", "Frame Rate"),
                         FormatFrameRateNumber(stream.video.frameRateNum, stream.video.frameRateDen,
                                               "%.3f")});
            rows.append({QCoreApplication::translate("CMediaInfo", "Bit Rate"),
                         FormatBitRate(stream.video.bitRate, "%.3f", true, false)});
        } else if (stream.type == VXE_STREAM_AUDIO) {
            rows.append({QCoreApplication::translate("CMediaInfo", "Stream #%1").arg(n),
                         QCoreApplication::translate("CMediaInfo", "Audio")});
            rows.append({QCoreApplication::translate("CMediaInfo", "Format"), codec});
            rows.append({QCoreApplication::translate("CMediaInfo", "Sample Rate"),
                         QString::number(stream.audio.sampleRate)});
            rows.append({QCoreApplication::translate("CMediaInfo", "Bit Rate"),
                         FormatBitRate(stream.audio.bitRate, "%.3f", true, false)});
            rows.append({QCoreApplication::translate("CMediaInfo", "Channels"),
                         ChannelsText(stream.audio.channels)});
        }
    }
    return rows;
}
