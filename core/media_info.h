#pragma once
// CMediaInfo: what the encoder engine reported about one media file (its probe record
// with the stream table), plus the indices of the audio and video streams.
#include <QList>
#include <QString>

#include "engines/vexoencoder/vexoencoder.h"

// One row of an information list: a name and its value.
struct INFOROW
{
    QString name;
    QString value;
    friend bool operator==(const INFOROW&, const INFOROW&) = default;
};

class CMediaInfo
{
public:
    CMediaInfo();
    CMediaInfo(const CMediaInfo& other);
    CMediaInfo& operator=(const CMediaInfo& other);
    ~CMediaInfo();

    // Empties the stream lists, frees the stream table and zeroes the record.
    void Clear();
    // A deep copy: the stream table is duplicated, not shared.
    void CopyFrom(const CMediaInfo& other);
    // Fills the stream index lists from the record's stream table.
    void IndexStreams();

    int GetDurationMs() const;
    // The first audio / video stream's record, or null when there is none.
    const STREAMINFO* GetFirstAudioStream() const;
    const STREAMINFO* GetFirstVideoStream() const;
    const STREAMINFO* GetStream(int index) const;
    // The number of entries of the stream table (0 without a table).
    int GetStreamCount() const;

    // The information list the input settings and output properties sheets show:
    // "File Size", "File Format", "Time Length", "Bit Rate", then rows per stream.
    QList<INFOROW> GetInformationRows() const;

    // The engine's stream-table callback: frees the record's old table and stores a
    // zeroed one of count entries (none when count <= 0); -1 without memory.
    static int SetStreamTable(MEDIAPROBE* record, int count);

    MEDIAPROBE record;
    QList<int> audioStreams;
    QList<int> videoStreams;
    int firstAudio = -1;
    int firstVideo = -1;
    // The container's name for people ("MP4 (MPEG-4 Part 14)"); empty when the engine
    // gave none, and the record's demuxer name stands in.
    QString formatLongName;
};
