#pragma once
// The decoder of one input stream: its packets in, its frames out in output time. A frame
// without a timestamp follows the one before it; the end of the last frame is kept, since
// that is where the stream ends.
#include "av_handles.h"

#include <cstdint>
#include <string>

namespace vexo {

struct VideoSource;

class StreamDecoder
{
public:
    // timestampOffset: added to the stream's timestamps, in its time base.
    StreamDecoder(AVStream* stream, int64_t timestampOffset, std::string inputName);
    StreamDecoder(const StreamDecoder&) = delete;
    StreamDecoder& operator=(const StreamDecoder&) = delete;

    // threads: the codec threads (0: automatic). A libav error code with a text.
    int Open(int threads, std::string& error);
    const AVCodecContext* Context() const { return m_context.get(); }
    // The decoders opened in this process, for tests that check what a conversion decodes.
    static int64_t Opened();

    // A packet of the stream; null at its end. A damaged packet is skipped, as players do.
    void Send(const AVPacket* packet);
    // The next frame, its pts in output time: EAGAIN for more packets, other errors at the
    // end or when the decoder gave up.
    int Receive(AVFrame* frame);
    // Where the last frame received ends, in output time (AV_NOPTS_VALUE: none yet).
    int64_t EndTimestamp() const;

    // What the output plan needs to know of the decoded picture (after Open): its size,
    // format, shape, timing and turn; the caller adds what the conversion decides.
    void DescribePicture(VideoSource& source) const;

    // The stream's frame rate when it is plausible, else 25.
    static AVRational InputFrameRate(const AVStream* stream);

private:
    AVStream* const m_stream;
    const int64_t m_timestampOffset;
    const std::string m_inputName; // for messages
    const bool m_video;
    CodecContextPtr m_context;
    int64_t m_nextTimestamp = AV_NOPTS_VALUE; // in the stream's own time
};

} // namespace vexo
