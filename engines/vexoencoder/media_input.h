#pragma once
// An opened media file for reading: its own I/O context and demuxer context.
#include "av_handles.h"

#include <string>

namespace vexo {

class MediaInput
{
public:
    MediaInput() = default;
    ~MediaInput();
    MediaInput(const MediaInput&) = delete;
    MediaInput& operator=(const MediaInput&) = delete;

    // Opens a local file. The name is only ever a file name: no protocol prefix in it is
    // honoured, demuxers that open further resources may use local files only, and image
    // sequence patterns are never expanded. 0, or a libav error code with `error` saying
    // why, for a person.
    // Without analysis only the container's header is read: enough to tell which kinds of
    // stream a file has, far cheaper than decoding the first frames of each stream.
    int Open(const std::string& path, std::string& error, bool analyze = true);

    // Opens from an I/O context the caller made (takes ownership); used by the fuzz target.
    int OpenIo(AVIOContext* io, const std::string& name, std::string& error, bool analyze = true);

    AVFormatContext* Context() const { return m_context; }
    int64_t FileSize() const;

    // The stream's kind as the engine reports it: cover images count as "other".
    static bool IsVideo(const AVStream* stream);
    static bool IsAudio(const AVStream* stream);

private:
    void Close();

    AVIOContext* m_io = nullptr;
    bool m_ownsUrl = false; // opened by avio_open2, else made by the caller
    AVFormatContext* m_context = nullptr;
};

// The last component of a path, for messages.
std::string FileNameOf(const std::string& path);

} // namespace vexo
