#pragma once
// One stream of a conversion: its decoder, its filter graph and its encoder, fed with the
// input stream's packets and handing the encoded packets to the muxer. A video stream is
// filtered and encoded on a thread of its own while the calling thread reads and decodes;
// the muxer and the progress callback stay on the calling thread. Destroying it stops that
// thread and frees everything it made.
#include "audio_encoder.h"
#include "av_handles.h"
#include "filter_graph.h"
#include "frame_queue.h"
#include "picture_colour.h"
#include "picture_subtitles.h"
#include "stream_decoder.h"
#include "video_encoder.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vexo {

class Muxer;
class OutputPlan;
class ProgressReporter;

class StreamPipeline
{
public:
    // timestampOffset: added to decoded timestamps, in the input stream's time base.
    // maxFrames: the most frames to encode, 0 for no limit.
    StreamPipeline(AVStream* inputStream, size_t inputIndex, int64_t timestampOffset,
                   int maxFrames, std::string inputName, Muxer& muxer,
                   ProgressReporter& progress);
    ~StreamPipeline();
    StreamPipeline(const StreamPipeline&) = delete;
    StreamPipeline& operator=(const StreamPipeline&) = delete;

    // Draws the plan's subtitle track of the file at path into the picture (video only);
    // before Open.
    void BurnSubtitlesFrom(std::string path) { m_subtitlePath = std::move(path); }
    // Lays the pictures of subtitle track `track` (DVD, PGS) of the file at path over the
    // picture (video only); before Open.
    void DrawPictureSubtitles(std::string path, int track);

    // Opens the decoder, builds the filters the plan describes, opens the encoder and adds
    // the output stream to the muxer.
    int Open(const OutputPlan& plan, const VideoRateControl& rate, std::string& error);
    // Before Open: the picture is deinterlaced (the stream says so or it was measured).
    void SetDeinterlace(bool deinterlace) { m_deinterlace = deinterlace; }
    // Before Open, when the first pictures decide how the rest is filtered: opens the
    // decoder alone (Open then keeps it), and decodes a packet into pictures the caller
    // holds until then.
    int OpenDecoder(const OutputPlan& plan, std::string& error);
    void DecodeAhead(const AVPacket* packet, std::vector<FramePtr>& pictures);
    bool Deinterlaced() const { return m_deinterlace; }
    // An HDR source's mastering display and light records (read before Open).
    void SetHdrMetadata(const HdrMetadata& metadata) { m_hdr = metadata; }
    // Before Open of a GIF: the palette the first pass made (the pipeline keeps a reference).
    int SetPalette(const AVFrame* palette);

    // Decodes a packet of the input stream and passes what comes out on; null at the end
    // of the input flushes the decoder and the filters.
    int Decode(const AVPacket* packet, std::string& error);
    // After Open: a frame of the input stream's decoder (timestamps as StreamDecoder gives
    // them; DecodeAhead's pictures too) goes the way Decode's frames go; its data is taken
    // (the frame is left blank).
    int PushFrame(AVFrame* frame, std::string& error);
    // Flushes the encoder (streams still open when their input ended).
    int FinishEncoding(std::string& error);
    // Ends the encoding thread without flushing: the output stops here.
    void Stop();

    bool IsVideo() const { return m_video; }
    size_t InputIndex() const { return m_inputIndex; }
    const AVStream* InputStream() const { return m_inputStream; }
    // No more frames are wanted (end of the input, the trim's end, or the frame limit).
    bool FilterDone() const { return m_filterDone; }
    int64_t PacketsWritten() const { return m_packetsWritten; }

private:
    int BuildGraph(const std::string& sourceArguments, const std::string& chain,
                   const std::vector<FilterGraph::SideSource>& sides, std::string& error);
    int OpenVideo(const OutputPlan& plan, const VideoRateControl& rate, std::string& error);
    int CloseSource(std::string& error);
    int FeedSubtitlePicture(int64_t fileTimestamp, int64_t pts, std::string& error);
    int OpenAudio(const OutputPlan& plan, std::string& error);
    int AddOutputStream(std::string& error);

    int Feed(AVFrame* frame, std::string& error);
    int Drain(std::string& error);
    int Encode(const AVFrame* frame, std::string& error);

    // The encoding thread: frames go to it through m_queue, packets come back through
    // m_encoded and are written on the calling thread.
    void StartWorker();
    void Work();
    int Hand(AVFrame* frame, std::string& error);
    // Ends the stream on the encoding thread, writing its packets until it is done.
    int Settle(std::string& error);
    int WritePackets(std::string& error, bool* finished = nullptr);
    bool Stopping() const;

    AVStream* const m_inputStream;
    const size_t m_inputIndex;
    const int64_t m_timestampOffset;
    const int m_maxFrames;
    const std::string m_inputName; // the input file's name, for messages
    std::string m_outputName;
    std::string m_subtitlePath;
    AVBufferRef* m_hardwareDevice = nullptr; // the plan's, for the upload filter
    int m_threads = 0; // codec threads; 0 = automatic
    const bool m_video;
    Muxer& m_muxer;
    ProgressReporter& m_progress;

    StreamDecoder m_decoder;
    FilterGraph m_graph;
    // Picture subtitles drawn in: their reader, and the graph's side source that takes
    // their pictures.
    std::unique_ptr<PictureSubtitles> m_pictureSubtitles;
    std::optional<size_t> m_subtitleSide;
    FramePtr m_palette; // GIF: the first pass's, fed once to the graph
    bool m_deinterlace = false;
    HdrMetadata m_hdr;
    bool m_keepsHdr = false; // the output holds the source's HDR picture

    std::unique_ptr<StreamEncoder> m_encoder;
    AVRational m_encoderTimeBase = {1, 1};
    AVStream* m_outputStream = nullptr; // owned by the muxer

    bool m_threaded = false; // filtered and encoded on m_worker
    std::unique_ptr<FrameQueue> m_queue;
    PacketQueue m_encoded;
    std::thread m_worker;

    FramePtr m_frame;
    FramePtr m_filtered;
    PacketPtr m_packet;

    int m_framesEncoded = 0;
    int64_t m_packetsWritten = 0;
    bool m_decoderFlushed = false;
    int64_t m_endTimestamp = AV_NOPTS_VALUE; // the decoder's, once flushed
    std::atomic<bool> m_filterDone = false;  // set by the encoding thread
    bool m_encoderDone = false;
};

} // namespace vexo
