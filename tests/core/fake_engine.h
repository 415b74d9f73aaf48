/*
 * Lets code that needs an encoder engine run without the real library. A test lists its files in a
 * map, and capability and probe calls look them up by path, with a default for unlisted files that
 * exist on disk. The stream builders supply the records from which FillInfo makes a probe result.
 * Conversions are first recorded under a lock, then answered by the test's own function or by
 * writing a small file.
 */
#pragma once
// A stand-in for the encoder engine: files it "knows" by path, with capability bits and
// a probe record; conversions are recorded and write a small output file.
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include <QFile>
#include <QFileInfo>
#include <QString>

#include "core/encode_args.h"
#include "core/encoder_engine.h"
#include "core/file_system.h"
#include "core/media_info.h"

inline STREAMINFO VideoStream(const char* codec, int num, int den, int bitRate, int width,
                              int height)
{
    // The record is cleared first, so fields not set here are 0. Copying at most one byte less
    // than the field's size keeps the last byte 0, and a long codec name is cut but still
    // terminated.
    STREAMINFO stream;
    std::memset(&stream, 0, sizeof stream);
    stream.type = VXE_STREAM_VIDEO;
    std::strncpy(stream.codecName, codec, sizeof stream.codecName - 1);
    stream.video.frameRateNum = num;
    stream.video.frameRateDen = den;
    stream.video.bitRate = bitRate;
    stream.video.width = width;
    stream.video.height = height;
    return stream;
}

inline STREAMINFO AudioStream(const char* codec, int sampleRate, int bitRate, int channels)
{
    STREAMINFO stream;
    std::memset(&stream, 0, sizeof stream);
    stream.type = VXE_STREAM_AUDIO;
    std::strncpy(stream.codecName, codec, sizeof stream.codecName - 1);
    stream.audio.sampleRate = sampleRate;
    stream.audio.bitRate = bitRate;
    stream.audio.channels = channels;
    return stream;
}

inline STREAMINFO DataStream()
{
    STREAMINFO stream;
    std::memset(&stream, 0, sizeof stream);
    stream.type = VXE_STREAM_OTHER;
    std::strncpy(stream.codecName, "bin_data", sizeof stream.codecName - 1);
    return stream;
}

// A media information as the engine's probe would leave it.
inline void FillInfo(CMediaInfo& info, int64_t durationUs, const std::vector<STREAMINFO>& streams)
{
    info.Clear();
    std::strncpy(info.record.formatName, "flv", sizeof info.record.formatName - 1);
    info.record.duration = durationUs;
    info.record.fileSize = 1234567;
    info.record.bitRate = 96000;
    // The table has to exist before the loop below writes into it. Indexing comes last, when the
    // count and all streams are in place.
    CMediaInfo::SetStreamTable(&info.record, static_cast<int>(streams.size()));
    info.record.streamCount = static_cast<int>(streams.size());
    for (size_t i = 0; i < streams.size(); ++i)
        info.record.streams[i] = streams[i];
    info.IndexStreams();
}

inline std::vector<STREAMINFO> PlainStreams()
{
    return {VideoStream("flv1", 25, 1, 500000, 320, 240), AudioStream("mp3", 44100, 64000, 2)};
}

struct FakeFile
{
    int caps = VXE_CAPS_VIDEO | VXE_CAPS_AUDIO;
    // The value is in microseconds, so 10'000'000 is 10 s.
    int64_t durationUs = 10'000'000;
    std::vector<STREAMINFO> streams = PlainStreams();
    // The file keeps its capabilities but Probe returns 0 for it, so a test can have a file that
    // is accepted at first and fails later.
    bool probeFails = false;
    // The text is not copied, so it has to outlive the entry, as a string literal does.
    const char* title = "";
};

class FakeEncoderEngine : public CEncoderEngine
{
public:
    // Files the engine does not know get these values when they exist on disk.
    FakeFile defaultFile;
    std::map<QString, FakeFile> files;
    bool available = true;
    std::vector<QString> commands;
    std::vector<CEncodeArgs> conversions;
    int probeCount = 0;
    // Replaces the default conversion (which writes the output and returns 0).
    std::function<int(const CEncodeArgs&, CConvertListener*)> onConvert;
    std::mutex convertLock;

    // An entry in the map wins even when no such file exists on disk. A folder or a missing path
    // without an entry gives null. The pointer leads into the map or to defaultFile, so it is
    // valid only as long as that entry is.
    const FakeFile* Find(const QString& path) const
    {
        const auto it = files.find(path);
        if (it != files.end())
            return &it->second;
        // by the bytes of the name, as the real engine opens it
        return GetFileKind(path) == EFileKind::File ? &defaultFile : nullptr;
    }

    int GetFileCaps(const QString& path) override
    {
        if (!available)
            return -1;
        const FakeFile* file = Find(path);
        return file ? file->caps : 0;
    }

    int Probe(const QString& path, CMediaInfo& info) override
    {
        // The count goes up before the checks, so failed probes are included.
        ++probeCount;
        if (!available)
            return -1;
        // Clearing comes after the availability check: without an engine info stays untouched,
        // while for an unknown file it ends up empty.
        info.Clear();
        const FakeFile* file = Find(path);
        if (!file || file->probeFails)
            return 0;
        FillInfo(info, file->durationUs, file->streams);
        // The title has to be set after FillInfo, which starts by clearing the record.
        std::strncpy(info.record.title, file->title, sizeof info.record.title - 1);
        return 1;
    }

    int Convert(const CEncodeArgs& args, CConvertListener* listener) override
    {
        QString text;
        BuildCommandLine(args, text);
        {
            // parallel runs convert on several threads
            std::lock_guard lock(convertLock);
            commands.push_back(text);
            conversions.push_back(args);
        }
        if (!available)
            return ENGINE_E_NOTLOADED;
        // The lock is already released here, so a test's function may block or overlap with
        // another conversion. The call has been recorded by then, whatever result follows.
        if (onConvert)
            return onConvert(args, listener);
        QFile output(args.outputPath);
        if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return -1;
        output.write("converted");
        return 0;
    }
};
