/*
 * Answers questions about a media file without converting it: which kinds of stream it holds, a
 * full record of its tags and streams, and the long name of its container. The first two open a
 * MediaInput for the length of the call. The kinds query skips analysis and may read some packets
 * instead; the full probe analyses the streams and fills the caller's record. Texts reach their
 * fixed fields through one bounded copy, and bit rates and picture sizes are clamped to 32 bits.
 * No state is kept between calls.
 */
#include "media_probe.h"

#include "engine_result.h"
#include "video_orientation.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
}

#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

namespace vexo {
namespace {

// A crafted file can claim any number of streams; the table never grows past this.
constexpr unsigned kMaxStreams = 4096;
// How many packets a capability query reads at most from a file without a stream header.
constexpr int kCapsPacketLimit = 200;

// Narrows a libav number to the range 0 to INT32_MAX: -5 gives 0 and 3000000000 gives 2147483647,
// so a wild value cannot wrap to a negative one.
int32_t ClampToInt(int64_t value)
{
    if (value < 0)
        return 0;
    return value > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                       : int32_t(value);
}

const char* ContainerTag(const AVFormatContext* context, const char* key)
{
    const AVDictionaryEntry* entry = av_dict_get(context->metadata, key, nullptr, 0);
    return entry ? entry->value : nullptr;
}

// The container's tag, else the first stream's that has one (some formats keep the file's
// tags on its streams).
const char* FindTag(const AVFormatContext* context, const char* key)
{
    if (const char* value = ContainerTag(context, key))
        return value;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        if (const AVDictionaryEntry* entry =
                av_dict_get(context->streams[i]->metadata, key, nullptr, 0))
            return entry->value;
    }
    return nullptr;
}

// The order of the keys outranks the place of the tag: with {"author", "artist"}, an author on a
// stream wins over an artist on the container.
const char* FindFirstTag(const AVFormatContext* context, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        if (const char* value = FindTag(context, key))
            return value;
    }
    return nullptr;
}

// The leading number of a tag such as "2009-05-01" or "3/12"; fallback when there is none.
int LeadingNumber(const char* text, int fallback)
{
    if (!text)
        return fallback;
    while (*text == ' ')
        ++text;
    if (*text < '0' || *text > '9')
        return fallback;
    long value = 0;
    // The bound is tested before each digit, so the largest result is 99999999 * 10 + 9 =
    // 999999999, which fits an int; further digits are ignored.
    for (; *text >= '0' && *text <= '9' && value < 100000000; ++text)
        value = value * 10 + (*text - '0');
    return int(value);
}

// Prefers the average rate and falls back to libav's guessed base rate; {0, 0} means that neither
// is known.
AVRational StreamFrameRate(const AVStream* stream)
{
    AVRational rate = stream->avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0)
        rate = stream->r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0)
        return {0, 0};
    av_reduce(&rate.num, &rate.den, rate.num, rate.den, std::numeric_limits<int32_t>::max());
    return rate;
}

} // namespace

void CopyText(char* field, size_t fieldSize, const char* text)
{
    if (fieldSize == 0)
        return;
    size_t length = text ? std::strlen(text) : 0;
    // A text as long as the field is cut too, since the terminator needs a byte. With a field of 4
    // and the bytes 61 62 C3 A9, length becomes 3; text[3] is a continuation byte, so it drops to
    // 2, where C3 starts a character, and "ab" is kept.
    if (length >= fieldSize) {
        length = fieldSize - 1;
        // Step back over UTF-8 continuation bytes so no character is cut in half.
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length;
    }
    if (length)
        std::memcpy(field, text, length);
    field[length] = '\0';
}

// Expects an input that was opened successfully, as the context is used unchecked. The texts are
// copied, so the record does not depend on the input afterwards. The file's own fields are filled
// before the table is asked for, so they are set even when that fails.
int FillProbe(const MediaInput& input, MEDIAPROBE* record, STREAMTABLEPROC setStreamTable)
{
    const AVFormatContext* context = input.Context();
    CopyText(record->formatName, sizeof record->formatName, context->iformat->name);
    record->fileSize = input.FileSize();
    // An unknown duration is a negative value in libav and is reported as 0.
    record->duration = context->duration > 0 ? context->duration : 0;
    record->bitRate = ClampToInt(context->bit_rate);

    // A stream's title names that track ("Surround FR"), not the file, except in a file of
    // one stream whose tags sit on it (Ogg's comments).
    CopyText(record->title, sizeof record->title,
             context->nb_streams == 1 ? FindTag(context, "title") : ContainerTag(context, "title"));
    CopyText(record->author, sizeof record->author, FindFirstTag(context, {"author", "artist"}));
    CopyText(record->copyright, sizeof record->copyright, FindTag(context, "copyright"));
    CopyText(record->comment, sizeof record->comment,
             FindFirstTag(context, {"comment", "description"}));
    CopyText(record->album, sizeof record->album, FindTag(context, "album"));
    CopyText(record->extraTag, sizeof record->extraTag, FindTag(context, "genre"));
    record->year = LeadingNumber(FindFirstTag(context, {"date", "year"}), 0);
    // A missing track is -1, which keeps it apart from a track numbered 0; "3/12" gives 3.
    record->track = LeadingNumber(FindTag(context, "track"), -1);

    const int count = int(std::min(context->nb_streams, kMaxStreams));
    record->streamCount = 0;
    // The callback is to put room for count entries into record->streams. It is called for a count
    // of 0 too, and any result but 0 is reported as lack of memory.
    if (setStreamTable) {
        if (setStreamTable(record, count) != 0)
            return kErrorNoMemory;
        if (count > 0 && !record->streams)
            return kErrorNoMemory;
    }
    // Without a table the call still succeeds, with the file's fields filled and streamCount left
    // at 0, so the count never promises entries that are not there.
    if (!record->streams)
        return 0;
    record->streamCount = count;
    for (int i = 0; i < count; ++i) {
        const AVStream* stream = context->streams[i];
        const AVCodecParameters* parameters = stream->codecpar;
        STREAMINFO& info = record->streams[i];
        CopyText(info.codecName, sizeof info.codecName, avcodec_get_name(parameters->codec_id));
        // "und" is the containers' way of saying none
        const AVDictionaryEntry* language = av_dict_get(stream->metadata, "language", nullptr, 0);
        // Without a usable language the field is not written and keeps what the table held before.
        if (language && strcmp(language->value, "und") != 0)
            CopyText(info.language, sizeof info.language, language->value);
        if (MediaInput::IsVideo(stream)) {
            info.type = VXE_STREAM_VIDEO;
            const AVRational rate = StreamFrameRate(stream);
            info.video.frameRateNum = rate.num;
            info.video.frameRateDen = rate.den;
            info.video.bitRate = ClampToInt(parameters->bit_rate);
            info.video.width = ClampToInt(parameters->width);
            info.video.height = ClampToInt(parameters->height);
            // The size as shown: a portrait phone clip is reported portrait.
            if (StreamOrientation(stream).SwapsSides())
                std::swap(info.video.width, info.video.height);
        } else if (MediaInput::IsAudio(stream)) {
            info.type = VXE_STREAM_AUDIO;
            info.audio.sampleRate = ClampToInt(parameters->sample_rate);
            info.audio.bitRate = ClampToInt(parameters->bit_rate);
            info.audio.channels = ClampToInt(parameters->ch_layout.nb_channels);
        } else if (parameters->codec_type == AVMEDIA_TYPE_SUBTITLE) {
            info.type = VXE_STREAM_SUBTITLE;
        } else {
            info.type = VXE_STREAM_OTHER;
        }
    }
    return 0;
}

// Only the error code goes back to the caller; the text that Open wrote for a person is dropped
// here.
int ProbeFile(const char* path, const PROBEREQUEST* request)
{
    if (!path || !request || !request->record)
        return kErrorInvalidRequest;
    MediaInput input;
    std::string error;
    if (const int result = input.Open(path, error); result < 0)
        return result;
    return FillProbe(input, request->record, request->setStreamTable);
}

int DescribeFormat(const char* path, FORMATNAMEREQUEST* request)
{
    if (!request || !request->formatName || !*request->formatName)
        return kErrorInvalidRequest;
    // any one name of the list finds the demuxer that has them all
    const std::string list = request->formatName;
    // A list such as "mov,mp4,m4a" is looked up as "mov". A name without a comma is used whole,
    // since find then returns npos.
    const AVInputFormat* demuxer = av_find_input_format(list.substr(0, list.find(',')).c_str());
    if (!demuxer)
        return kErrorInvalidRequest;
    const char* longName = demuxer->long_name ? demuxer->long_name : demuxer->name;
    // A demuxer with several names serves several containers, so the path's extension narrows it
    // down: for "clip.mp4" the guessed muxer "mp4" is in the demuxer's list, and its long name is
    // taken. A muxer outside the list is ignored, so a wrong extension cannot rename the format.
    // The path is only a name here; nothing is opened.
    if (path && std::strchr(demuxer->name, ',')) {
        const AVOutputFormat* muxer = av_guess_format(nullptr, path, nullptr);
        if (muxer && muxer->long_name && av_match_name(muxer->name, demuxer->name))
            longName = muxer->long_name;
    }
    CopyText(request->longName, sizeof request->longName, longName);
    return 0;
}

// Moves the read position of the input when packets are read, so a caller that goes on to demux it
// does not start at the first packet.
int StreamKinds(MediaInput& input)
{
    AVFormatContext* context = input.Context();
    const auto kindsFound = [context] {
        int bits = 0;
        for (unsigned i = 0; i < context->nb_streams; ++i) {
            if (MediaInput::IsAudio(context->streams[i]))
                bits |= VXE_CAPS_AUDIO;
            if (MediaInput::IsVideo(context->streams[i]))
                bits |= VXE_CAPS_VIDEO;
        }
        return bits;
    };
    int bits = kindsFound();
    // Containers without a stream header (FLV, MPEG program streams) announce their
    // streams with the first packets: read a few, without decoding them.
    if (context->ctx_flags & AVFMTCTX_NOHEADER) {
        const PacketPtr packet(av_packet_alloc());
        if (!packet)
            return bits;
        // Stops early once both kinds are found; a file with audio alone is read up to the packet
        // limit or its end.
        for (int count = 0; count < kCapsPacketLimit && bits != (VXE_CAPS_AUDIO | VXE_CAPS_VIDEO);
             ++count) {
            // The end of the file and a read error are treated alike: what was found so far is the
            // answer.
            if (av_read_frame(context, packet.get()) < 0)
                break;
            av_packet_unref(packet.get());
            // Reading a packet may have added streams to the context, so all of them are looked at
            // again.
            bits = kindsFound();
        }
    }
    return bits;
}

// caps is written only on success; on failure it keeps its old value.
int QueryFileCaps(const char* path, int* caps)
{
    if (!path || !caps)
        return kErrorInvalidRequest;
    MediaInput input;
    std::string error;
    if (const int result = input.Open(path, error, false); result < 0)
        return result;
    *caps = StreamKinds(input);
    return 0;
}

} // namespace vexo
