/*
 * Turns one bitmap subtitle track into frames to lay over a video, pulled by the time of each
 * video frame. Open picks the stream, opens its decoder, prepares a blank frame and seeks; it has
 * to succeed before PictureAt is called. PictureAt moves events from ReadEvent through two slots,
 * the current event and the one read ahead, and has Render draw the current one only when it is
 * first shown. Reading runs forward only, so the times asked for must not go down.
 */
#include "picture_subtitles.h"

#include "engine_result.h"
#include "media_input.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

namespace vexo {
namespace {

// How far before the start an event may have begun and still be on screen at the start.
constexpr int64_t kLookBackUs = 60 * int64_t(AV_TIME_BASE);

} // namespace

PictureSubtitles::PictureSubtitles(std::string path, int track)
    : m_path(std::move(path)), m_track(track)
{}

PictureSubtitles::~PictureSubtitles()
{
    Clear(m_current);
    Clear(m_next);
}

// Frees the bitmaps only of an event that decoded, then resets every field, so clearing the same
// event twice frees them once.
void PictureSubtitles::Clear(Event& event)
{
    if (event.loaded)
        avsubtitle_free(&event.subtitle);
    event = Event();
}

int PictureSubtitles::Open(int64_t fromUs, int videoWidth, int videoHeight, int width, int height,
                           std::string& error)
{
    m_videoWidth = videoWidth;
    m_videoHeight = videoHeight;
    m_width = width;
    m_height = height;
    const std::string file = "\"" + FileNameOf(m_path) + "\"";
    m_input = std::make_unique<MediaInput>();
    int result = m_input->Open(m_path, error);
    if (result < 0)
        return result;
    AVFormatContext* context = m_input->Context();
    int number = -1;
    // The number goes up only on subtitle streams, since the type is tested first. With video,
    // audio, subtitle, subtitle and track 1, it reaches 0 at stream 2 and 1 at stream 3, which is
    // taken.
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        AVStream* stream = context->streams[i];
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE && ++number == m_track)
            m_stream = stream;
        else
            stream->discard = AVDISCARD_ALL; // only the track's packets are read
    }
    if (!m_stream)
        return Fail(error, AVERROR_STREAM_NOT_FOUND,
                    file + " has no subtitle track " + std::to_string(m_track) + ".");

    const AVCodecParameters* parameters = m_stream->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    if (!codec)
        return Fail(error, AVERROR_DECODER_NOT_FOUND,
                    "The subtitles of " + file + " (" + avcodec_get_name(parameters->codec_id) +
                        ") cannot be decoded.");
    m_decoder.reset(avcodec_alloc_context3(codec));
    m_packet.reset(av_packet_alloc());
    m_blank.reset(av_frame_alloc());
    if (!m_decoder || !m_packet || !m_blank)
        return Fail(error, kErrorNoMemory, "Not enough memory for the subtitles.");
    result = avcodec_parameters_to_context(m_decoder.get(), parameters);
    if (result >= 0) {
        // Packet times are in the stream's units; the decoder needs that unit to convert them, so
        // it is set before opening.
        m_decoder->pkt_timebase = m_stream->time_base;
        result = avcodec_open2(m_decoder.get(), codec, nullptr);
    }
    if (result < 0)
        return Fail(error, result,
                    "Cannot decode the subtitles of " + file + ": " + ErrorText(result) + ".");

    // Nothing shows between the events.
    m_blank->format = kPixelFormat;
    m_blank->width = m_width;
    m_blank->height = m_height;
    result = av_frame_get_buffer(m_blank.get(), 0);
    if (result < 0)
        return Fail(error, result, "Not enough memory for the subtitles.");
    // Chroma planes have half the rows, rounded up: a height of 1081 needs 541.
    const int chromaHeight = (m_height + 1) / 2;
    // Luma 16 with chroma 128 is black in limited range, and an alpha plane of 0 makes it fully
    // transparent.
    std::memset(m_blank->data[0], 16, size_t(m_blank->linesize[0]) * size_t(m_height));
    std::memset(m_blank->data[1], 128, size_t(m_blank->linesize[1]) * size_t(chromaHeight));
    std::memset(m_blank->data[2], 128, size_t(m_blank->linesize[2]) * size_t(chromaHeight));
    std::memset(m_blank->data[3], 0, size_t(m_blank->linesize[3]) * size_t(m_height));

    // An event on screen at the start began before it: reading starts a while earlier.
    const int64_t start = context->start_time != AV_NOPTS_VALUE ? context->start_time : 0;
    // Starting at 90 s, reading begins at 30 s or earlier, because the target is also the upper
    // bound of the seek. Starting at 40 s gives -20 s, so there is no seek and the file is read
    // from its beginning.
    const int64_t target = fromUs - kLookBackUs;
    if (target > start)
        avformat_seek_file(context, -1, INT64_MIN, target, target, 0);
    return 0;
}

// Reads on until one event decodes, and returns false once the input has ended. The ended flag
// stays set, so later calls return at once.
bool PictureSubtitles::ReadEvent(Event& event)
{
    Clear(event);
    while (!m_ended) {
        const int read = av_read_frame(m_input->Context(), m_packet.get());
        if (read == AVERROR(EAGAIN))
            continue;
        if (read < 0) {
            m_ended = true; // the end, or a damaged rest: the events read so far stay
            break;
        }
        const AVPacket* packet = m_packet.get();
        int got = 0;
        // A damaged event is skipped, as players do.
        if (packet->stream_index == m_stream->index && packet->pts != AV_NOPTS_VALUE &&
            avcodec_decode_subtitle2(m_decoder.get(), &event.subtitle, &got, m_packet.get()) >= 0 &&
            got) {
            const int64_t packetUs = av_rescale_q(packet->pts, m_stream->time_base, AV_TIME_BASE_Q);
            const AVSubtitle& subtitle = event.subtitle;
            event.loaded = true;
            // Display times are milliseconds after the packet's time. A packet at 10 s with start
            // 500 and end 3000 shows from 10.5 s to 13 s. Without a usable end, a packet duration
            // of 2 s ends it at 12 s, counted from the packet and not from the start.
            event.startUs = packetUs + int64_t(subtitle.start_display_time) * 1000;
            if (subtitle.end_display_time != UINT32_MAX &&
                subtitle.end_display_time > subtitle.start_display_time)
                event.endUs = packetUs + int64_t(subtitle.end_display_time) * 1000;
            else if (packet->duration > 0)
                event.endUs =
                    packetUs + av_rescale_q(packet->duration, m_stream->time_base, AV_TIME_BASE_Q);
            else
                event.endUs = INT64_MAX; // PGS: shown until the next event replaces it
            // The size the bitmaps are placed on, when the track says (PGS says it with
            // its first event).
            event.canvasWidth = m_decoder->width;
            event.canvasHeight = m_decoder->height;
        }
        av_packet_unref(m_packet.get());
        if (event.loaded)
            return true;
    }
    return false;
}

const AVFrame* PictureSubtitles::PictureAt(int64_t atUs)
{
    // Reached with an empty slot on the first call, and again after the last event, when ReadEvent
    // has nothing left to do.
    if (!m_next.loaded)
        ReadEvent(m_next);
    // Each event replaces the one before it on screen.
    while (m_next.loaded && m_next.startUs <= atUs) {
        Clear(m_current);
        m_current = m_next;
        // A plain reset and not Clear: both slots hold the same bitmap pointers after the copy,
        // and Clear would free those m_current now uses.
        m_next = Event(); // m_current owns the bitmaps now
        m_pictureValid = false;
        ReadEvent(m_next);
    }
    // An event without rectangles wipes the screen, as PGS does: it has replaced the previous one
    // and the blank frame is returned. The end time itself no longer shows the event.
    const bool shows =
        m_current.loaded && atUs < m_current.endUs && m_current.subtitle.num_rects > 0;
    if (!shows)
        return m_blank.get();
    // Drawn once per event, then reused for all frames it covers. After a failed Render the flag
    // stays false, so the next call tries again.
    if (!m_pictureValid) {
        if (!Render(m_current))
            return nullptr;
        m_pictureValid = true;
    }
    return m_picture.get();
}

bool PictureSubtitles::Render(const Event& event)
{
    int canvasWidth = event.canvasWidth > 0 ? event.canvasWidth : m_videoWidth;
    int canvasHeight = event.canvasHeight > 0 ? event.canvasHeight : m_videoHeight;
    if (canvasWidth <= 0 || canvasHeight <= 0) {
        canvasWidth = m_width;
        canvasHeight = m_height;
    }
    // The bitmaps on a transparent canvas of the track's size, as 32-bit pixels in the
    // palette's own layout (0xAARRGGBB), then the whole canvas scaled to the picture.
    const FramePtr canvas(av_frame_alloc());
    if (!canvas)
        return false;
    canvas->format = AV_PIX_FMT_RGB32;
    canvas->width = canvasWidth;
    canvas->height = canvasHeight;
    if (av_frame_get_buffer(canvas.get(), 0) < 0)
        return false;
    // A new frame buffer is not zeroed, and its rows may be longer than the visible pixels, so
    // each row is cleared from its own start.
    for (int y = 0; y < canvasHeight; ++y)
        std::memset(canvas->data[0] + ptrdiff_t(y) * canvas->linesize[0], 0,
                    size_t(canvasWidth) * 4);
    for (unsigned i = 0; i < event.subtitle.num_rects; ++i) {
        const AVSubtitleRect* rect = event.subtitle.rects[i];
        // For a bitmap, data[0] holds one palette index per pixel and data[1] the palette.
        if (rect->type != SUBTITLE_BITMAP || !rect->data[0] || !rect->data[1])
            continue;
        const auto* palette = reinterpret_cast<const uint32_t*>(rect->data[1]);
        const int colours = std::clamp(rect->nb_colors, 0, 256);
        // Clips the rectangle to the canvas. With x = -10 and w = 100, columns 0 to 89 are drawn,
        // from source columns 10 to 99.
        const int left = std::max(rect->x, 0);
        const int right = std::min(rect->x + rect->w, canvasWidth);
        const int top = std::max(rect->y, 0);
        const int bottom = std::min(rect->y + rect->h, canvasHeight);
        for (int y = top; y < bottom; ++y) {
            const uint8_t* source = rect->data[0] + ptrdiff_t(y - rect->y) * rect->linesize[0];
            auto* target =
                reinterpret_cast<uint32_t*>(canvas->data[0] + ptrdiff_t(y) * canvas->linesize[0]);
            for (int x = left; x < right; ++x) {
                const uint8_t index = source[x - rect->x];
                // An index beyond the palette leaves the pixel as it was. Pixels are copied, not
                // blended, so a later rectangle overwrites an earlier one where they overlap.
                if (index < colours)
                    target[x] = palette[index];
            }
        }
    }

    // The call either returns the old context or frees it and makes another, so ownership is
    // released first to avoid freeing it twice.
    m_scaler.reset(sws_getCachedContext(m_scaler.release(), canvasWidth, canvasHeight,
                                        AV_PIX_FMT_RGB32, m_width, m_height, kPixelFormat,
                                        SWS_BICUBIC, nullptr, nullptr, nullptr));
    // A new picture each time: frames in the filters may still hold the last one.
    FramePtr picture(av_frame_alloc());
    if (!m_scaler || !picture)
        return false;
    picture->format = kPixelFormat;
    picture->width = m_width;
    picture->height = m_height;
    if (av_frame_get_buffer(picture.get(), 0) < 0)
        return false;
    sws_scale(m_scaler.get(), canvas->data, canvas->linesize, 0, canvasHeight, picture->data,
              picture->linesize);
    // Replaced only after everything succeeded.
    m_picture = std::move(picture);
    return true;
}

} // namespace vexo
