#pragma once
// Audio encoders behind one small interface: FFmpeg's own (FfmpegAudioEncoder), and the
// AMR encoders of opencore-amrnb and vo-amrwbenc (AmrEncoder), which Debian's FFmpeg does
// not include.
#include "stream_encoder.h"

#include <memory>
#include <string>
#include <vector>

namespace vexo {

struct AudioEncoderSettings
{
    int sampleRate = 0;
    AVChannelLayout layout = {}; // not owned: the caller keeps it alive while opening
    AVSampleFormat sampleFormat = AV_SAMPLE_FMT_NONE;
    int64_t bitRate = 0; // 0: the encoder's default
    bool globalHeader = false;
};

class AudioEncoder : public StreamEncoder
{
public:
    virtual AVCodecID Id() const = 0;
    virtual std::string Name() const = 0;

    // Sample formats, rates and layouts the encoder accepts; empty when any will do.
    virtual std::vector<AVSampleFormat> SampleFormats() const = 0;
    virtual std::vector<int> SampleRates() const = 0;
    virtual std::vector<AVChannelLayout> Layouts() const = 0;

    // 0, or a libav error code with a text for a person.
    virtual int Open(const AudioEncoderSettings& settings, std::string& error) = 0;
    // Samples per frame the encoder needs (0: any number).
    virtual int FrameSize() const = 0;
};

// Finds the encoder for an engine codec name ("libfaac", "libamr_nb", "vorbis", ...) or a
// codec id; null with an error text when there is none.
std::unique_ptr<AudioEncoder> CreateAudioEncoder(const std::string& engineName, AVCodecID id,
                                                 std::string& error);

} // namespace vexo
