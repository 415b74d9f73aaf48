#include "media_input.h"

#include "engine_result.h"
#include "file_ops.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace vexo {
namespace {

// Demuxers refused whatever the file holds. Most read more than the file they are given:
// a file someone sent must never pull in other files or reach the network. These are the
// demuxers of FFmpeg 5.1 that open further resources; the few others able to (image2 for
// numbered pictures, mov for data references) do not with their defaults on a file we
// opened ourselves, and OpenOnlyItself refuses them if they try. Demuxers without a file
// of their own (network inputs, devices) are refused by their flag.
constexpr const char* kRefusedFormats[] = {
    "hls",    // a playlist: opens every segment it lists, local file or URL
    "dash",   // a manifest: opens the segments it names, past any opener we set
    "imf",    // a composition playlist: opens its asset map and the track files
    "concat", // a concatenation script: opens every file it lists
    "sdp",    // a session description: receives the streams it names over RTP/UDP
    "vobsub", // a subtitle index: opens the .sub file beside it, past any opener we set
    "tty",    // plain text: it would turn any .txt or .nfo file into a video
};

std::atomic<int64_t> s_filesOpened{0}; // FilesOpened

bool IsRefusedFormat(const AVInputFormat* format)
{
    if ((format->flags & AVFMT_NOFILE) && std::strcmp(format->name, "image2") != 0)
        return true;
    for (const char* refused : kRefusedFormats) {
        if (std::strcmp(format->name, refused) == 0)
            return true;
    }
    return false;
}

} // namespace

std::string FileNameOf(const std::string& path)
{
    return vexocommon::FileNameOf(path);
}

MediaInput::~MediaInput()
{
    Close();
}

void MediaInput::Close()
{
    if (m_context)
        avformat_close_input(&m_context);
    m_reopenUrl.clear();
    if (m_io && m_ownsUrl) {
        avio_closep(&m_io);
    } else if (m_io) {
        av_freep(&m_io->buffer);
        avio_context_free(&m_io);
    }
}

int MediaInput::Open(const std::string& path, std::string& error, bool analyze)
{
    Close();
    const std::string quoted = "\"" + FileNameOf(path) + "\"";
    const vexocommon::FileStatus info = vexocommon::GetFileStatus(path);
    if (info.error != 0) {
        return Fail(error, AVERROR(info.error),
                    "Cannot open " + quoted + ": " + vexocommon::ErrorText(info.error) + ".");
    }
    if (info.isFolder)
        return Fail(error, AVERROR(EISDIR),
                    "Cannot open " + quoted + ": it is a folder, not a media file.");
    if (info.size == 0)
        return Fail(error, AVERROR_INVALIDDATA, "Cannot read " + quoted + ": the file is empty.");
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVIOContext* io = nullptr;
    const std::string url = "file:" + path;
    const int result = avio_open2(&io, url.c_str(), AVIO_FLAG_READ, nullptr, &options);
    const DictionaryPtr unused(options); // what the call did not take
    if (result < 0)
        return Fail(error, result, "Cannot open " + quoted + ": " + ErrorText(result) + ".");
    s_filesOpened.fetch_add(1, std::memory_order_relaxed);
    const int opened = Demux(io, path, url, error, analyze);
    m_ownsUrl = true;
    return opened;
}

int64_t MediaInput::FilesOpened()
{
    return s_filesOpened.load(std::memory_order_relaxed);
}

int MediaInput::OpenIo(AVIOContext* io, const std::string& name, std::string& error, bool analyze)
{
    return Demux(io, name, std::string(), error, analyze);
}

int MediaInput::Demux(AVIOContext* io, const std::string& name, std::string reopenUrl,
                      std::string& error, bool analyze)
{
    Close();
    m_io = io;
    m_ownsUrl = false;
    const std::string quoted = "\"" + FileNameOf(name) + "\"";
    const AVInputFormat* format = nullptr;
    const int score = av_probe_input_buffer2(m_io, &format, name.c_str(), nullptr, 0, 0);
    // A low score is a guess from a few stray bytes that look like a frame header.
    if (score == kErrorNoMemory)
        return Fail(error, score, "Not enough memory to open " + quoted + ".");
    if (score < 0 || !format || score < AVPROBE_SCORE_RETRY || IsRefusedFormat(format))
        return Fail(error, AVERROR_INVALIDDATA,
                    "Cannot read " + quoted + ": it is not a media file the engine can read.");
    m_context = avformat_alloc_context();
    if (!m_context)
        return Fail(error, kErrorNoMemory, "Not enough memory to open " + quoted + ".");
    m_context->pb = m_io;
    m_context->flags |= AVFMT_FLAG_CUSTOM_IO;
    m_reopenUrl = std::move(reopenUrl);
    m_defaultOpen = m_context->io_open;
    m_context->io_open = OpenOnlyItself;
    m_context->opaque = this;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    int result = avformat_open_input(&m_context, name.c_str(), format, &options);
    const DictionaryPtr unused(options);
    if (result < 0) {
        m_context = nullptr; // freed by avformat_open_input
        return Fail(error, result, "Cannot read " + quoted + ": " + ErrorText(result) + ".");
    }
    if (!analyze)
        return 0;
    result = avformat_find_stream_info(m_context, nullptr);
    if (result < 0)
        return Fail(error, result, "Cannot read " + quoted + ": " + ErrorText(result) + ".");
    return 0;
}

int MediaInput::OpenOnlyItself(AVFormatContext* context, AVIOContext** io, const char* url,
                               int flags, AVDictionary** options)
{
    // A demuxer's nested input may have been given this opener, but it is not ours.
    const auto* self = static_cast<const MediaInput*>(context->opaque);
    if (!self || self->m_context != context || self->m_reopenUrl.empty() || !url || !context->url ||
        std::strcmp(url, context->url) != 0 || (flags & AVIO_FLAG_WRITE))
        return AVERROR(EPERM);
    // the file by the name we opened it with, so no part of it is taken for a protocol
    return self->m_defaultOpen(context, io, self->m_reopenUrl.c_str(), flags, options);
}

int64_t MediaInput::FileSize() const
{
    return m_io ? std::max<int64_t>(avio_size(m_io), 0) : 0;
}

bool MediaInput::IsVideo(const AVStream* stream)
{
    return stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
           !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC) &&
           stream->codecpar->codec_id != AV_CODEC_ID_NONE;
}

bool MediaInput::IsAudio(const AVStream* stream)
{
    return stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO &&
           stream->codecpar->codec_id != AV_CODEC_ID_NONE;
}

} // namespace vexo
