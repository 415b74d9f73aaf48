#pragma once
// An opened media file for reading: its own I/O context and demuxer context.
#include "av_handles.h"

#include <cstdint>
#include <string>

namespace vexo {

class MediaInput
{
public:
    MediaInput() = default;
    ~MediaInput();
    MediaInput(const MediaInput&) = delete;
    MediaInput& operator=(const MediaInput&) = delete;

    // Opens a local file, and only that file: no protocol prefix in the name is honoured,
    // image sequence patterns are never expanded, the formats that read other files or the
    // network (playlists, manifests, session descriptions, concatenation scripts) are
    // refused as no media, and any other file a demuxer asks for is refused. 0, or a libav
    // error code with `error` saying why, for a person.
    // Without analysis only the container's header is read: enough to tell which kinds of
    // stream a file has, far cheaper than decoding the first frames of each stream.
    int Open(const std::string& path, std::string& error, bool analyze = true);

    // Opens from an I/O context the caller made (takes ownership); used by the fuzz target.
    // Nothing else is opened, not even the name again.
    int OpenIo(AVIOContext* io, const std::string& name, std::string& error, bool analyze = true);

    AVFormatContext* Context() const { return m_context; }
    // The files opened in this process, for tests that check what a conversion reads.
    static int64_t FilesOpened();
    int64_t FileSize() const;

    // The stream's kind as the engine reports it: cover images count as "other".
    static bool IsVideo(const AVStream* stream);
    static bool IsAudio(const AVStream* stream);

private:
    void Close();
    int Demux(AVIOContext* io, const std::string& name, std::string reopenUrl, std::string& error,
              bool analyze);
    // The demuxer's way to open a further resource: only the file itself again.
    static int OpenOnlyItself(AVFormatContext* context, AVIOContext** io, const char* url,
                              int flags, AVDictionary** options);

    AVIOContext* m_io = nullptr;
    bool m_ownsUrl = false; // opened by avio_open2, else made by the caller
    AVFormatContext* m_context = nullptr;
    // The file as a URL for a demuxer that opens its own file again ("" for none), and
    // libav's own opener that does it.
    std::string m_reopenUrl;
    decltype(AVFormatContext::io_open) m_defaultOpen = nullptr;
};

// The last component of a path, for messages.
std::string FileNameOf(const std::string& path);

} // namespace vexo
