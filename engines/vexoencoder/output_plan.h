#pragma once
// The decisions of one conversion, made from the request and what the input holds before
// anything is opened for writing: the container, the encoders, and for each stream the
// filter chain that brings the decoded frames to what its encoder takes. Pure: no file is
// touched, so every rule here is tested without media.
#include "audio_encoder.h"
#include "av_handles.h"
#include "channel_layout.h"
#include "command_text.h"
#include "hw_encoder.h"
#include "picture_colour.h"
#include "video_orientation.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vexo {

// The decoded picture of the input's video stream.
struct VideoSource
{
    int width = 0;
    int height = 0;
    AVPixelFormat pixelFormat = AV_PIX_FMT_NONE;
    AVRational sampleAspect = {0, 1};
    AVRational timeBase = {1, 25};
    AVRational frameRate = {25, 1};
    Orientation orientation; // turned upright before the crop
    bool interlaced = false; // deinterlaced before anything else
    std::string fileName;    // for messages
    // The file whose subtitle track is drawn into the picture (empty: none), and what
    // takes the frames' timestamps back to the file's own timeline.
    std::string subtitlePath;
    int64_t subtitleShiftUs = 0;
    // A picture subtitle track is drawn in: its pictures, of the output's size, come in
    // on a second source named "subtitles", one with the timestamp of each frame.
    bool subtitlePictures = false;
    // How the values are to be read, and an HDR picture's peak in nits (0: not stated).
    PictureColour colour;
    double peakNits = 0;
};

// What an input stream is before it is decoded: enough to tell whether the output would be
// the same stream, so its packets can be copied.
struct StreamFacts
{
    AVMediaType type = AVMEDIA_TYPE_UNKNOWN;
    AVCodecID codec = AV_CODEC_ID_NONE;
    int profile = FF_PROFILE_UNKNOWN;
    int level = FF_LEVEL_UNKNOWN;
    int64_t bitRate = 0;  // the stream's, else the file's (an upper bound); 0: unknown
    int64_t offsetUs = 0; // the input's -itsoffset
    // The packets carry their presentation times (AVI's B-frames do not).
    bool timestamped = true;
    std::string fileName; // for messages
    // Video.
    int width = 0;
    int height = 0;
    AVPixelFormat pixelFormat = AV_PIX_FMT_NONE;
    AVRational frameRate = {0, 1};
    AVRational sampleAspect = {0, 1};
    int reorderDepth = 0; // 0: no B-frames
    bool deinterlaced = false;
    bool turned = false;
    bool hdr = false;
    // Audio.
    int sampleRate = 0;
    int channels = 0;
};

// Why a stream is copied or converted.
enum class CopyReason {
    Same,          // the output would be the same stream: copied
    Asked,         // the preset copies
    AlwaysConvert, // the user turned copying off
    Clip,          // a clip is cut by converting
    SizeLimit,
    Codec,     // another codec, or a picture output
    Container, // the container cannot hold the stream's codec
    Profile,   // a profile or level the device does not take
    PictureSize,
    FrameRate,
    PixelFormat,
    Crop,
    Filter,  // deinterlaced, turned, tone-mapped, subtitles drawn in, pixels squared
    BitRate, // above (or not known to be within) the rate asked for
    SampleRate,
    Channels,
    Offset, // a replacement track that starts late
};

struct CopyDecision
{
    bool copy = false;
    CopyReason reason = CopyReason::Codec;
};

// The codec name of a stream that is copied ("-vcodec copy", "-acodec copy").
inline constexpr const char* kCopyCodec = "copy";

// The decoded sound of the input's audio stream.
struct AudioSource
{
    int sampleRate = 0;
    AVSampleFormat sampleFormat = AV_SAMPLE_FMT_NONE;
    ChannelLayout layout;
    AVRational timeBase = {1, 44100};
    std::string fileName;
};

// A filter graph: the buffer source's arguments and the chain between source and sink.
struct FilterPlan
{
    std::string sourceArguments;
    std::string chain;
    // GIF: the chain of the first pass, which ends in the clip's one palette; the main
    // chain then takes that palette on a second source named "palette".
    std::string paletteChain;
    // The "subtitles" source's arguments when the chain lays subtitle pictures over the
    // video, and the size those pictures are made at.
    std::string subtitleSourceArguments;
    int subtitleWidth = 0;
    int subtitleHeight = 0;
    // Video: what the filtered picture holds (written into the output), and whether it is
    // the source's HDR picture (its metadata then goes along).
    PictureColour colour;
    bool keepsHdr = false;
};

// The one palette of a GIF comes in on a source of this picture.
inline constexpr const char* kPaletteSourceArguments =
    "video_size=16x16:pix_fmt=bgra:time_base=1/1000:pixel_aspect=1/1";

class OutputPlan
{
public:
    // Chooses the container and the encoders the request asks for (or the container's
    // defaults); a name the engine does not know is a failure with an error text. With
    // -hw the device is asked once, by probe, for an encoder of the video codec.
    int Choose(const EncodeOptions& options, std::string& error,
               const HardwareProbe& probe = ProbeHardwareEncoder);

    const EncodeOptions& Options() const { return m_options; }
    const AVOutputFormat* Format() const { return m_format; }
    bool IsImage() const { return m_isImage; }
    bool WantsVideo() const { return m_wantVideo; }
    bool WantsAudio() const { return m_wantAudio; }
    const AVCodec* VideoCodec() const { return m_videoCodec; }
    // The VAAPI device when the video goes to a hardware encoder, else null.
    AVBufferRef* HardwareDevice() const { return m_hardware.device.get(); }
    bool UsesHardware() const { return m_hardware.codec != nullptr; }
    // The same plan with the software encoder, after the hardware one failed on the file.
    OutputPlan SoftwareOnly(const std::string& reason) const;
    // The video encoder without the hardware (the chosen one when no device is used).
    const AVCodec* SoftwareVideoCodec() const { return m_softwareCodec; }
    // "video encoder: NAME", with ", software: REASON" when hardware was asked for and
    // the software encoder is used.
    std::string EncoderNote() const;
    AVCodecID AudioCodecId() const { return m_audioCodecId; }
    bool GlobalHeader() const { return (m_format->flags & AVFMT_GLOBALHEADER) != 0; }

    // What a size limit leaves room for (size_fit.h): the picture scaled to width x height
    // and the audio at audioBitRate, in place of what the request asked.
    void FitToSize(int width, int height, int64_t audioBitRate);

    // A new instance of the chosen audio encoder (one per attempt), or null with a text.
    std::unique_ptr<AudioEncoder> CreateAudioEncoder(std::string& error) const;

    // The container tags (key, value) the request sets, under this container's names.
    std::vector<std::pair<std::string, std::string>> Tags() const;

    // The video chain: trim, deinterlace, turn upright, crop, scale (with -pad: fitted,
    // black bars, square pixels), subtitle pictures, rate (not for a single picture), pixel
    // format.
    int PlanVideo(const VideoSource& source, bool singlePicture, FilterPlan& plan,
                  AVRational& frameRate, std::string& error) const;
    // The audio chain: trim, resample, and the format, rate and layout the encoder takes.
    int PlanAudio(const AudioSource& source, const AudioEncoder& encoder, FilterPlan& plan,
                  std::string& error) const;

    // The preset copies the video or the audio whatever it is.
    bool CopiesVideo() const { return m_copyVideo; }
    bool CopiesAudio() const { return m_copyAudio; }
    // Whether the stream is copied rather than converted, and why. A stream the preset
    // copies that the container cannot hold is an error, before anything is written.
    int DecideCopy(const StreamFacts& stream, CopyDecision& decision, std::string& error) const;

    // The rate to encode at: the asked one (which the encoder must take), else the input's
    // or the encoder's nearest. 0 with an error text when the asked one is not taken.
    static int ChooseSampleRate(const std::vector<int>& supported, int asked, int input,
                                const std::string& encoderName, std::string& error);
    // The layout to encode: one of the asked number of channels (which the encoder must
    // take), else the input's number, else a down-mix to the most the encoder takes (at
    // most the input's), else the encoder's first. False with an error text when the asked
    // number is not taken.
    static bool ChooseLayout(const std::vector<AVChannelLayout>& supported, int asked,
                             int inputChannels, const std::string& encoderName,
                             ChannelLayout& chosen, std::string& error);

private:
    std::string TrimFilter(bool video) const;
    // For an HDR source: keeps it (the formats cut to those of 10 bits or more) or plans
    // its tone mapping (true); sets the plan's colour either way.
    bool ChooseHdrFormats(const VideoSource& source, bool gif, std::vector<AVPixelFormat>& formats,
                          FilterPlan& plan) const;
    void ChooseHardware(const HardwareProbe& probe);
    CopyReason ConvertReason(const StreamFacts& stream) const;
    CopyReason VideoConvertReason(const StreamFacts& stream) const;
    CopyReason AudioConvertReason(const StreamFacts& stream) const;

    EncodeOptions m_options;
    const AVOutputFormat* m_format = nullptr;
    bool m_isImage = false;
    bool m_wantVideo = false;
    bool m_wantAudio = false;
    const AVCodec* m_videoCodec = nullptr;
    AVCodecID m_audioCodecId = AV_CODEC_ID_NONE;
    const AVCodec* m_softwareCodec = nullptr;
    HardwareEncoder m_hardware; // codec set while the hardware encoder is in use
    bool m_copyVideo = false;
    bool m_copyAudio = false;
};

// Escapes a value for a filter option inside a filter graph description, so no character
// of it (a file name's quote, colon or comma) can end the value or add a filter.
std::string EscapeFilterValue(const std::string& value);

} // namespace vexo
