#pragma once
// A picture subtitle track (DVD, PGS) drawn into the video: the track is read from an
// input of its own, one event ahead of the pictures, and each event becomes a transparent
// picture of the output's size with the event's bitmaps on it, which the filter graph lays
// over the video frames of its display time.
#include "av_handles.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vexo {

class MediaInput;

class PictureSubtitles
{
public:
    // track: the file's subtitle track, counted among its subtitle tracks from 0.
    PictureSubtitles(std::string path, int track);
    ~PictureSubtitles();
    PictureSubtitles(const PictureSubtitles&) = delete;
    PictureSubtitles& operator=(const PictureSubtitles&) = delete;

    // Opens the track. fromUs: the file time the conversion starts at. The bitmaps are
    // placed on a canvas of the track's own size, or of videoWidth x videoHeight (the
    // picture as stored) when the track does not say; that canvas is scaled to
    // width x height, the output picture.
    int Open(int64_t fromUs, int videoWidth, int videoHeight, int width, int height,
             std::string& error);

    // The picture to lay over the video frame at file time atUs: the event shown then, or
    // a transparent one. Owned here and kept until the event changes: make a reference.
    // Null only when memory ran out.
    const AVFrame* PictureAt(int64_t atUs);

    // The canvas pictures are handed in as this pixel format.
    static constexpr AVPixelFormat kPixelFormat = AV_PIX_FMT_YUVA420P;

private:
    struct Event
    {
        AVSubtitle subtitle = {};
        bool loaded = false;
        int64_t startUs = 0;
        int64_t endUs = 0; // INT64_MAX: until the next event
        int canvasWidth = 0, canvasHeight = 0;
    };

    bool ReadEvent(Event& event);
    static void Clear(Event& event);
    bool Render(const Event& event);

    const std::string m_path;
    const int m_track;
    std::unique_ptr<MediaInput> m_input;
    AVStream* m_stream = nullptr;
    CodecContextPtr m_decoder;
    PacketPtr m_packet;
    int m_videoWidth = 0, m_videoHeight = 0;
    int m_width = 0, m_height = 0;
    bool m_ended = false;

    Event m_current;
    Event m_next;
    bool m_pictureValid = false; // m_picture shows m_current
    FramePtr m_picture;
    FramePtr m_blank;
    ScalerPtr m_scaler;
};

} // namespace vexo
