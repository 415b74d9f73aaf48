#include "media_input.h"

#include "engine_result.h"
#include "file_ops.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vexo {
namespace {

// Formats that a converter should not take as media: the text "video" demuxer would
// turn any .txt or .nfo file into a video stream.
bool IsRejectedFormat(const AVInputFormat* format)
{
    return std::strcmp(format->name, "tty") == 0;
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
    const int opened = OpenIo(io, path, error, analyze);
    m_ownsUrl = true;
    return opened;
}

int MediaInput::OpenIo(AVIOContext* io, const std::string& name, std::string& error, bool analyze)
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
    if (score < 0 || !format || score < AVPROBE_SCORE_RETRY || IsRejectedFormat(format))
        return Fail(error, AVERROR_INVALIDDATA,
                    "Cannot read " + quoted + ": it is not a media file the engine knows.");
    m_context = avformat_alloc_context();
    if (!m_context)
        return Fail(error, kErrorNoMemory, "Not enough memory to open " + quoted + ".");
    m_context->pb = m_io;
    m_context->flags |= AVFMT_FLAG_CUSTOM_IO;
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
