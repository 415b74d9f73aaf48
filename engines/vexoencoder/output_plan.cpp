#include "output_plan.h"

#include "codec_names.h"
#include "engine_result.h"
#include "media_input.h"
#include "picture_subtitles.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace vexo {
namespace {

// Formats that take no video unless a video codec is named (MP3's default video codec is
// a cover picture).
bool IsAudioOnlyFormat(const AVOutputFormat* format)
{
    return format->video_codec == AV_CODEC_ID_NONE || std::strcmp(format->name, "mp3") == 0;
}

bool IsMp4Family(const AVOutputFormat* format)
{
    return std::strcmp(format->name, "mp4") == 0 || std::strcmp(format->name, "psp") == 0 ||
           std::strcmp(format->name, "ipod") == 0;
}

// Formats whose "author" tag is called that; the others know it as the artist.
bool UsesAuthorTag(const AVOutputFormat* format)
{
    return std::strcmp(format->name, "asf") == 0 || std::strcmp(format->name, "3gp") == 0 ||
           std::strcmp(format->name, "3g2") == 0;
}

// The highest sample of a down-mix (-0.1 dBFS).
constexpr const char* kDownMixLimit = "0.989";

std::string RationalText(AVRational value)
{
    return std::to_string(value.num) + "/" + std::to_string(value.den);
}

std::string SecondsText(int64_t microseconds)
{
    return std::to_string(microseconds / 1000000) + "." +
           std::to_string(1000000 + microseconds % 1000000).substr(1);
}

// Codecs whose stream says nothing of the pixel shape (only some containers do).
bool CodecCarriesPixelShape(AVCodecID codec)
{
    return codec != AV_CODEC_ID_VP8 && codec != AV_CODEC_ID_VP9 && codec != AV_CODEC_ID_AV1 &&
           codec != AV_CODEC_ID_FLV1;
}

// Containers that say it for any codec.
bool ContainerCarriesPixelShape(const AVOutputFormat* format)
{
    return std::strcmp(format->name, "flv") != 0 && std::strcmp(format->name, "swf") != 0;
}

// The container's name in a message.
std::string ContainerName(const AVOutputFormat* format)
{
    if (std::strcmp(format->name, "matroska") == 0)
        return "MKV";
    if (std::strcmp(format->name, "adts") == 0)
        return "AAC";
    std::string name = format->name;
    for (char& c : name)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

// A codec's name in a message: "PCM" for the plain sample formats.
std::string CodecName(AVCodecID codec)
{
    std::string name = avcodec_get_name(codec);
    if (name.rfind("pcm_", 0) == 0)
        return "PCM";
    for (char& c : name)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

} // namespace

int OutputPlan::Choose(const EncodeOptions& options, std::string& error, const HardwareProbe& probe)
{
    m_options = options;
    if (!m_options.format.empty()) {
        const std::string muxer = MuxerNameFor(m_options.format);
        m_format = av_guess_format(muxer.c_str(), nullptr, nullptr);
        if (!m_format)
            return Fail(error, AVERROR_MUXER_NOT_FOUND,
                        "The output format \"" + m_options.format +
                            "\" is not known to the engine.");
    } else {
        m_format = av_guess_format(nullptr, m_options.outputPath.c_str(), nullptr);
        if (!m_format)
            return Fail(error, AVERROR_MUXER_NOT_FOUND,
                        "Cannot tell the output format from the name \"" +
                            FileNameOf(m_options.outputPath) + "\"; name a format.");
    }
    m_isImage = std::strcmp(m_format->name, "image2") == 0;

    m_videoCodec = nullptr;
    m_wantVideo = !m_options.noVideo;
    m_copyVideo = m_wantVideo && !m_isImage && m_options.videoCodec == kCopyCodec;
    if (m_copyVideo) {
        // no encoder: the packets go as they are
    } else if (m_wantVideo && m_options.videoCodecGiven && !m_options.videoCodec.empty()) {
        const std::string missing = MissingEncoderReason(m_options.videoCodec);
        if (!missing.empty())
            return Fail(error, AVERROR_ENCODER_NOT_FOUND, missing);
        m_videoCodec = avcodec_find_encoder_by_name(EncoderNameFor(m_options.videoCodec).c_str());
        if (!m_videoCodec || m_videoCodec->type != AVMEDIA_TYPE_VIDEO)
            return Fail(error, AVERROR_ENCODER_NOT_FOUND,
                        "The video codec \"" + m_options.videoCodec +
                            "\" is not known to the engine.");
    } else if (m_wantVideo) {
        const AVCodecID id = m_isImage                     ? AV_CODEC_ID_PNG
                             : IsAudioOnlyFormat(m_format) ? AV_CODEC_ID_NONE
                                                           : m_format->video_codec;
        m_wantVideo = id != AV_CODEC_ID_NONE;
        if (m_wantVideo && !(m_videoCodec = avcodec_find_encoder(id)))
            return Fail(error, AVERROR_ENCODER_NOT_FOUND,
                        "No video encoder is available for the format \"" +
                            std::string(m_format->name) + "\".");
    }

    m_wantAudio = !m_options.noAudio && !m_isImage &&
                  (!m_options.audioCodec.empty() || m_format->audio_codec != AV_CODEC_ID_NONE);
    m_audioCodecId = AV_CODEC_ID_NONE;
    m_copyAudio = m_wantAudio && m_options.audioCodec == kCopyCodec;
    if (m_wantAudio && !m_copyAudio) {
        const auto encoder = CreateAudioEncoder(error);
        if (!encoder)
            return AVERROR_ENCODER_NOT_FOUND;
        m_audioCodecId = encoder->Id();
    }

    // Copied packets are the input's: what would change them needs converting.
    if ((m_copyVideo || m_copyAudio) &&
        (m_options.startUs > 0 || m_options.durationUs > 0 || m_options.maxSize > 0 ||
         (m_copyVideo &&
          (m_options.cropLeft > 0 || m_options.cropTop > 0 || m_options.cropRight > 0 ||
           m_options.cropBottom > 0 || m_options.burnSubtitles >= 0))))
        return Fail(error, AVERROR(EINVAL),
                    "A clip, a crop, a size limit or drawn-in subtitles need converting: choose "
                    "a preset that converts.");

    ChooseHardware(probe);

    // An MP4 whose codecs MP4 cannot carry (H.263, AMR) is written as 3GP, the member of
    // the same file family that can.
    if (IsMp4Family(m_format)) {
        const bool videoFits =
            !m_wantVideo || m_copyVideo ||
            avformat_query_codec(m_format, m_videoCodec->id, FF_COMPLIANCE_NORMAL) == 1;
        const bool audioFits =
            !m_wantAudio || m_copyAudio ||
            avformat_query_codec(m_format, m_audioCodecId, FF_COMPLIANCE_NORMAL) == 1;
        if (!videoFits || !audioFits) {
            if (const AVOutputFormat* family = av_guess_format("3gp", nullptr, nullptr))
                m_format = family;
        }
    }
    return 0;
}

void OutputPlan::ChooseHardware(const HardwareProbe& probe)
{
    m_softwareCodec = m_videoCodec;
    m_hardware = {};
    if (!m_options.hardware || !m_wantVideo || !m_videoCodec)
        return;
    m_hardware = probe(m_videoCodec->id, m_options.hardwareDevice);
    if (m_hardware.codec)
        m_videoCodec = m_hardware.codec;
}

OutputPlan OutputPlan::SoftwareOnly(const std::string& reason) const
{
    OutputPlan software = *this;
    software.m_videoCodec = m_softwareCodec;
    software.m_hardware = {};
    software.m_hardware.reason = reason;
    return software;
}

std::string OutputPlan::EncoderNote() const
{
    if (!m_videoCodec)
        return {};
    std::string note = "video encoder: " + std::string(m_videoCodec->name);
    if (m_options.hardware && !m_hardware.codec)
        note += ", software: " + m_hardware.reason;
    return note;
}

std::string EscapeFilterValue(const std::string& value)
{
    // Two levels: the graph parser takes one backslash away, the option parser the other.
    const auto escape = [](const std::string& text) {
        std::string escaped;
        for (char c : text) {
            if (std::strchr("\\':=,;[] \t\n\r", c) && c != '\0')
                escaped += '\\';
            escaped += c;
        }
        return escaped;
    };
    return escape(escape(value));
}

std::unique_ptr<AudioEncoder> OutputPlan::CreateAudioEncoder(std::string& error) const
{
    return vexo::CreateAudioEncoder(m_options.audioCodec, m_format->audio_codec, error);
}

std::vector<std::pair<std::string, std::string>> OutputPlan::Tags() const
{
    std::vector<std::pair<std::string, std::string>> tags;
    const auto add = [&tags](const char* key, const std::string& value) {
        if (!value.empty())
            tags.emplace_back(key, value);
    };
    add("title", m_options.title);
    add(UsesAuthorTag(m_format) ? "author" : "artist", m_options.author);
    add("copyright", m_options.copyright);
    add("comment", m_options.comment);
    add("album", m_options.album);
    if (m_options.year > 0)
        add("date", std::to_string(m_options.year));
    if (m_options.track >= 0)
        add("track", std::to_string(m_options.track));
    return tags;
}

std::string OutputPlan::TrimFilter(bool video) const
{
    if (m_options.startUs <= 0 && m_options.durationUs <= 0)
        return {};
    std::string trim = video ? "trim=start=0" : "atrim=start=0";
    if (m_options.durationUs > 0)
        trim += ":end=" + SecondsText(m_options.durationUs);
    return trim + ",";
}

int OutputPlan::PlanVideo(const VideoSource& source, bool singlePicture, FilterPlan& plan,
                          AVRational& frameRate, std::string& error) const
{
    const std::string file = "\"" + source.fileName + "\"";
    if (source.width <= 0 || source.height <= 0 || source.pixelFormat == AV_PIX_FMT_NONE)
        return Fail(error, AVERROR_INVALIDDATA,
                    "The picture size of " + file + " is unknown; the file may be damaged.");

    // The picture upright, then the crop margins off (they were chosen on the upright
    // picture), then the scale.
    const bool turned = source.orientation.SwapsSides();
    const int uprightWidth = turned ? source.height : source.width;
    const int uprightHeight = turned ? source.width : source.height;
    const int64_t croppedWidth = int64_t(uprightWidth) - m_options.cropLeft - m_options.cropRight;
    const int64_t croppedHeight =
        int64_t(uprightHeight) - m_options.cropTop - m_options.cropBottom;
    const std::string size = std::to_string(uprightWidth) + "x" + std::to_string(uprightHeight);
    if (uprightWidth < 2 || uprightHeight < 2)
        return Fail(error, AVERROR(EINVAL),
                    "The picture of " + file + " is too small to convert: " + size + ".");
    if (croppedWidth < 2 || croppedHeight < 2)
        return Fail(error, AVERROR(EINVAL),
                    "The crop margins are larger than the picture of " + file + " (" + size + ").");

    // Pixel formats the encoder takes: an asked-for one when the encoder has it, else the
    // encoder's nearest, else all of them for the filters to choose from.
    const AVCodec* codec = m_videoCodec;
    const bool gif = codec->id == AV_CODEC_ID_GIF;
    std::vector<AVPixelFormat> formats;
    for (const AVPixelFormat* f = codec->pix_fmts; f && *f != AV_PIX_FMT_NONE; ++f)
        formats.push_back(*f);
    if (!m_options.pixelFormat.empty() && !gif) {
        const AVPixelFormat wanted = av_get_pix_fmt(m_options.pixelFormat.c_str());
        if (wanted == AV_PIX_FMT_NONE)
            return Fail(error, AVERROR(EINVAL),
                        "The pixel format \"" + m_options.pixelFormat +
                            "\" is not known to the engine.");
        if (formats.empty() || std::find(formats.begin(), formats.end(), wanted) != formats.end()) {
            formats = {wanted};
        } else {
            formats.push_back(AV_PIX_FMT_NONE);
            formats = {avcodec_find_best_pix_fmt_of_list(formats.data(), wanted, 0, nullptr)};
        }
    }
    // H.264 of more than 8 bits (a phone's 10-bit HDR recording, say) plays on few phones,
    // televisions or browsers: unless asked for, the picture keeps 8 bits.
    if (m_options.pixelFormat.empty() && codec->id == AV_CODEC_ID_H264 && !gif) {
        std::erase_if(formats, [](AVPixelFormat format) {
            const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
            return !descriptor || descriptor->comp[0].depth > 8;
        });
    }
    // A device's H.264 profile (baseline, main, high) codes 8-bit 4:2:0 pictures only, so a
    // 4:4:4 source (a screen recording, say) is converted to that, not refused.
    if (!m_options.videoProfile.empty() && !gif)
        formats = {AV_PIX_FMT_YUV420P};
    if (gif)
        formats = {AV_PIX_FMT_PAL8};
    if (UsesHardware())
        formats = {AV_PIX_FMT_NV12}; // uploaded to the device after the filters
    if (formats.empty())
        formats = {AV_PIX_FMT_YUV420P};
    const bool toneMaps = ChooseHdrFormats(source, gif, formats, plan);

    int width = m_options.width > 0 ? m_options.width : int(croppedWidth);
    int height = m_options.height > 0 ? m_options.height : int(croppedHeight);
    int step = 1; // what every side is a multiple of
    if (const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(formats[0])) {
        // Subsampled chroma needs even sides.
        if (descriptor->log2_chroma_w > 0 || descriptor->log2_chroma_h > 0)
            step = 2;
        if (descriptor->log2_chroma_w > 0)
            width &= ~1;
        if (descriptor->log2_chroma_h > 0)
            height &= ~1;
    }
    // Fitted inside the size, the picture keeps the shape it is shown with: with -pad in
    // black bars, and for a codec that cannot say its pixels are not square as the size
    // of the picture itself (else a 4:3 or portrait picture is shown stretched). Without a
    // size, such pixels are made square where neither codec nor container can say them.
    int pictureWidth = width, pictureHeight = height;
    AVRational pixel = source.sampleAspect.num > 0 && source.sampleAspect.den > 0
                           ? source.sampleAspect
                           : AVRational{1, 1};
    if (turned)
        std::swap(pixel.num, pixel.den);
    const double shape = double(croppedWidth) * pixel.num / (double(croppedHeight) * pixel.den);
    const auto fit = [step](double side, int most) {
        return std::clamp(int(std::lround(side / step)) * step, step, most);
    };
    const bool sized = m_options.width > 0 && m_options.height > 0;
    const bool unsized = m_options.width <= 0 && m_options.height <= 0;
    const bool squareOnly = !m_options.pad && !CodecCarriesPixelShape(codec->id) &&
                            (sized || (unsized && !ContainerCarriesPixelShape(m_format) &&
                                       av_cmp_q(pixel, {1, 1}) != 0));
    if (squareOnly && unsized) {
        width = pictureWidth = fit(height * shape, std::numeric_limits<int>::max());
    } else if (sized && (m_options.pad || squareOnly)) {
        if (shape * height >= width)
            pictureHeight = fit(width / shape, height);
        else
            pictureWidth = fit(height * shape, width);
        if (squareOnly) {
            width = pictureWidth;
            height = pictureHeight;
        }
    }

    AVRational rate = m_options.frameRateNum > 0
                          ? AVRational{m_options.frameRateNum, m_options.frameRateDen}
                          : source.frameRate;
    if (codec->supported_framerates)
        rate = codec->supported_framerates[av_find_nearest_q_idx(rate, codec->supported_framerates)];
    av_reduce(&rate.num, &rate.den, rate.num, rate.den, 65535);
    if (rate.num <= 0 || rate.den <= 0)
        rate = {25, 1};
    frameRate = rate;

    const AVRational aspect =
        source.sampleAspect.num > 0 ? source.sampleAspect : AVRational{1, 1};
    plan.sourceArguments = "video_size=" + std::to_string(source.width) + "x" +
                           std::to_string(source.height) +
                           ":pix_fmt=" + std::to_string(int(source.pixelFormat)) +
                           ":time_base=" + RationalText(source.timeBase) +
                           ":pixel_aspect=" + RationalText(aspect) +
                           ":frame_rate=" + RationalText(source.frameRate);

    // Fields are rows of the stored picture: they are joined before anything moves them.
    std::string upright;
    if (source.interlaced)
        upright += "yadif=mode=send_frame:parity=auto:deint=all,";
    upright += OrientationFilters(source.orientation);
    std::string chain;
    if (!source.subtitlePath.empty()) {
        // The subtitle renderer reads the events on the file's own timeline, and draws
        // them on the upright picture.
        const int64_t shiftUs = source.subtitleShiftUs;
        const std::string shift = SecondsText(shiftUs < 0 ? -shiftUs : shiftUs);
        const char* forward = shiftUs < 0 ? "-" : "+";
        const char* back = shiftUs < 0 ? "+" : "-";
        chain += std::string("setpts=PTS") + forward + shift + "/TB," + upright +
                 "subtitles=filename=" + EscapeFilterValue("file:" + source.subtitlePath) +
                 ":si=" + std::to_string(m_options.burnSubtitles) + ",setpts=PTS" + back +
                 shift + "/TB,";
        chain += TrimFilter(true);
    } else {
        chain = TrimFilter(true) + upright;
    }
    if (croppedWidth != uprightWidth || croppedHeight != uprightHeight)
        chain += "crop=w=" + std::to_string(croppedWidth) + ":h=" + std::to_string(croppedHeight) +
                 ":x=" + std::to_string(m_options.cropLeft) +
                 ":y=" + std::to_string(m_options.cropTop) + ":exact=1,";
    chain += "scale=w=" + std::to_string(pictureWidth) + ":h=" + std::to_string(pictureHeight) +
             ":flags=bicubic";
    if (m_options.pad && m_options.width > 0 && m_options.height > 0) {
        if (pictureWidth != width || pictureHeight != height)
            chain += ",pad=w=" + std::to_string(width) + ":h=" + std::to_string(height) +
                     ":x=" + std::to_string((width - pictureWidth) / 2 / step * step) +
                     ":y=" + std::to_string((height - pictureHeight) / 2 / step * step) +
                     ":color=black";
        chain += ",setsar=sar=1";
    } else if (squareOnly) {
        chain += ",setsar=sar=1";
    }
    // A grab takes the first frame at its time as it is; the rate filter would pick the
    // last frame that rounds to the first output slot instead.
    std::string rateFilter =
        singlePicture ? std::string() : ",fps=fps=" + RationalText(rate) + ":start_time=0";
    // On the scaled picture: fewer pixels to map.
    if (toneMaps)
        chain += "," + ToneMapFilters(source.colour, source.peakNits);
    // The rate filter rounds a frame that falls between two slots to the nearer one, so a
    // clip starting between frames would end one slot late: its end is cut on the slots.
    if (!singlePicture && m_options.durationUs > 0)
        rateFilter += ",trim=end=" + SecondsText(m_options.durationUs);
    // Picture subtitles are laid over the scaled picture: they are as sharp as the output
    // allows, and a crop cannot cut them off.
    const std::string picture = chain;
    if (source.subtitlePictures) {
        chain = "[in]" + chain +
                "[picture];[picture][subtitles]overlay=x=0:y=0:eof_action=pass:format=auto";
        plan.subtitleWidth = width;
        plan.subtitleHeight = height;
        plan.subtitleSourceArguments =
            "video_size=" + std::to_string(width) + "x" + std::to_string(height) +
            ":pix_fmt=" + std::to_string(int(PictureSubtitles::kPixelFormat)) +
            ":time_base=" + RationalText(source.timeBase) + ":pixel_aspect=1/1";
    }
    chain += rateFilter;
    if (gif) {
        // One palette for the whole clip, made by a first pass over it, keeps both the file
        // small and the memory flat; only the changed rectangle of a frame is written. The
        // palette pass has no subtitles.
        plan.paletteChain = picture + rateFilter + ",palettegen=stats_mode=full";
        chain = (source.subtitlePictures ? "" : "[in]") + chain +
                "[frames];[frames][palette]paletteuse=dither=sierra2_4a:diff_mode=rectangle[out]";
    } else {
        chain += ",format=pix_fmts=";
        for (size_t i = 0; i < formats.size(); ++i)
            chain += (i ? "|" : "") + std::string(av_get_pix_fmt_name(formats[i]));
        if (UsesHardware())
            chain += ",hwupload";
    }
    plan.chain = std::move(chain);
    return 0;
}

bool OutputPlan::ChooseHdrFormats(const VideoSource& source, bool gif,
                                  std::vector<AVPixelFormat>& formats, FilterPlan& plan) const
{
    plan.colour = source.colour;
    plan.keepsHdr = false;
    if (!IsHdrTransfer(source.colour.transfer) || gif)
        return false;
    // An HDR picture stays HDR where the output holds it at 10 bits or more; elsewhere it
    // is tone-mapped to SDR BT.709.
    std::vector<AVPixelFormat> deep = formats;
    std::erase_if(deep, [](AVPixelFormat format) { return !IsDeepYuv(format); });
    plan.keepsHdr = !m_options.toneMap && !UsesHardware() && CodecHoldsHdr(m_videoCodec->id) &&
                    ContainerHoldsHdr(m_format) && !deep.empty();
    if (plan.keepsHdr)
        formats = std::move(deep);
    else
        plan.colour = ToneMappedColour();
    // One format, the nearest to the source's, so that the last filter writes it (a
    // 4:4:4 picture would otherwise be the nearest to the tone curve's RGB).
    formats.push_back(AV_PIX_FMT_NONE);
    formats = {avcodec_find_best_pix_fmt_of_list(formats.data(), source.pixelFormat, 0, nullptr)};
    return !plan.keepsHdr;
}

int OutputPlan::ChooseSampleRate(const std::vector<int>& supported, int asked, int input,
                                 const std::string& encoderName, std::string& error)
{
    const int rate = asked > 0 ? asked : input;
    if (supported.empty() || std::find(supported.begin(), supported.end(), rate) != supported.end())
        return rate;
    if (asked > 0) {
        Fail(error, 0,
             "The audio codec \"" + encoderName + "\" cannot use " + std::to_string(rate) +
                 " Hz.");
        return 0;
    }
    int nearest = supported[0];
    for (int candidate : supported) {
        if (std::abs(int64_t(candidate) - rate) < std::abs(int64_t(nearest) - rate))
            nearest = candidate;
    }
    return nearest;
}

bool OutputPlan::ChooseLayout(const std::vector<AVChannelLayout>& supported, int asked,
                              int inputChannels, const std::string& encoderName,
                              ChannelLayout& chosen, std::string& error)
{
    const int wanted = asked > 0 ? asked : inputChannels;
    if (supported.empty()) {
        chosen = ChannelLayout::Default(wanted);
        return true;
    }
    for (const AVChannelLayout& candidate : supported) {
        if (candidate.nb_channels == wanted)
            return chosen.Assign(candidate);
    }
    if (asked > 0) {
        Fail(error, 0,
             "The audio codec \"" + encoderName + "\" cannot use " + std::to_string(wanted) +
                 " channels.");
        return false;
    }
    // A down-mix keeps as many channels as the encoder takes: 5.1 into stereo, not mono.
    const AVChannelLayout* best = nullptr;
    for (const AVChannelLayout& candidate : supported) {
        if (candidate.nb_channels <= wanted &&
            (!best || candidate.nb_channels > best->nb_channels))
            best = &candidate;
    }
    return chosen.Assign(best ? *best : supported[0]);
}

int OutputPlan::PlanAudio(const AudioSource& source, const AudioEncoder& encoder,
                          FilterPlan& plan, std::string& error) const
{
    if (source.sampleRate <= 0 || source.layout.Channels() <= 0 ||
        source.sampleFormat == AV_SAMPLE_FMT_NONE)
        return Fail(error, AVERROR_INVALIDDATA,
                    "The audio format of \"" + source.fileName +
                        "\" is unknown; the file may be damaged.");
    const int rate = ChooseSampleRate(encoder.SampleRates(), m_options.sampleRate,
                                      source.sampleRate, encoder.Name(), error);
    if (rate <= 0)
        return AVERROR(EINVAL);
    ChannelLayout layout;
    if (!ChooseLayout(encoder.Layouts(), m_options.channels, source.layout.Channels(),
                      encoder.Name(), layout, error))
        return error.empty() ? kErrorNoMemory : AVERROR(EINVAL);

    std::string formats;
    for (AVSampleFormat format : encoder.SampleFormats())
        formats += (formats.empty() ? "" : "|") + std::string(av_get_sample_fmt_name(format));

    plan.sourceArguments = "time_base=" + RationalText(source.timeBase) +
                           ":sample_rate=" + std::to_string(source.sampleRate) +
                           ":sample_fmt=" + av_get_sample_fmt_name(source.sampleFormat) +
                           ":channel_layout=" + source.layout.Text();
    // first_pts=0 pads a late start (an offset replacement track) with silence.
    plan.chain = TrimFilter(false) + "aresample=first_pts=0,";
    // A down-mix is done in floating point, where the mix keeps its level (mixed straight
    // into integer samples it is scaled down to fit, 8 to 14 dB quieter); the limiter then
    // keeps the peaks of the sum from clipping.
    if (layout.Channels() < source.layout.Channels())
        plan.chain += "aformat=sample_fmts=fltp:channel_layouts=" + layout.Text() +
                      ",alimiter=limit=" + kDownMixLimit + ":level=0:latency=1,";
    plan.chain += "aformat=";
    if (!formats.empty())
        plan.chain += "sample_fmts=" + formats + ":";
    plan.chain += "sample_rates=" + std::to_string(rate) + ":channel_layouts=" + layout.Text();
    return 0;
}

int OutputPlan::DecideCopy(const StreamFacts& stream, CopyDecision& decision,
                           std::string& error) const
{
    const bool video = stream.type == AVMEDIA_TYPE_VIDEO;
    const bool asked = video ? m_copyVideo : m_copyAudio;
    // A container with no table of codecs holds its own codec only.
    const int held = avformat_query_codec(m_format, stream.codec, FF_COMPLIANCE_NORMAL);
    const AVCodecID own = video ? m_format->video_codec : m_format->audio_codec;
    const bool holds = held == 1 || (held < 0 && stream.codec == own);
    if (asked) {
        if (!holds)
            return Fail(error, AVERROR(EINVAL),
                        ContainerName(m_format) + " cannot hold the " + CodecName(stream.codec) +
                            (video ? " video" : " audio") + " of \"" + stream.fileName +
                            "\": choose " +
                            (std::strcmp(m_format->name, "matroska") == 0 ? "" : "MKV, or ") +
                            "a preset that converts.");
        decision = {true, CopyReason::Asked};
        return 0;
    }
    decision.reason = ConvertReason(stream);
    // Unasked, packets are copied only between containers known to keep their times and
    // rates as they are (some derive the frame rate from the time base, or need times
    // AVI does not give).
    static const char* const kCopying[] = {"mp4",  "mov", "ipod", "matroska", "webm",
                                           "adts", "mp3", "flac", "opus",     "ogg"};
    const bool known =
        std::any_of(std::begin(kCopying), std::end(kCopying),
                    [this](const char* name) { return std::strcmp(m_format->name, name) == 0; });
    if (decision.reason == CopyReason::Same && (!holds || !known || (video && !stream.timestamped)))
        decision.reason = CopyReason::Container;
    decision.copy = decision.reason == CopyReason::Same;
    return 0;
}

CopyReason OutputPlan::ConvertReason(const StreamFacts& stream) const
{
    if (m_options.alwaysConvert)
        return CopyReason::AlwaysConvert;
    if (m_isImage)
        return CopyReason::Codec;
    if (m_options.startUs > 0 || m_options.durationUs > 0)
        return CopyReason::Clip;
    if (m_options.maxSize > 0)
        return CopyReason::SizeLimit;
    if (stream.offsetUs != 0)
        return CopyReason::Offset;
    if (stream.type == AVMEDIA_TYPE_VIDEO)
        return VideoConvertReason(stream);
    if (stream.type == AVMEDIA_TYPE_AUDIO)
        return AudioConvertReason(stream);
    return CopyReason::Codec;
}

CopyReason OutputPlan::VideoConvertReason(const StreamFacts& stream) const
{
    const AVCodec* codec = m_softwareCodec;
    if (!codec || codec->id != stream.codec || codec->id == AV_CODEC_ID_GIF)
        return CopyReason::Codec;
    // What a device's decoder takes: the encoder would be held to it.
    if (!m_options.videoProfile.empty()) {
        const int profile = stream.profile & ~FF_PROFILE_H264_CONSTRAINED;
        const int most = m_options.videoProfile == "baseline" ? FF_PROFILE_H264_BASELINE
                         : m_options.videoProfile == "main"   ? FF_PROFILE_H264_MAIN
                                                              : FF_PROFILE_H264_HIGH;
        if (stream.codec != AV_CODEC_ID_H264 || stream.profile == FF_PROFILE_UNKNOWN ||
            (profile != FF_PROFILE_H264_BASELINE && profile != FF_PROFILE_H264_MAIN &&
             profile != FF_PROFILE_H264_HIGH) ||
            profile > most)
            return CopyReason::Profile;
    }
    if (m_options.videoLevel > 0 && (stream.level == FF_LEVEL_UNKNOWN || stream.level <= 0 ||
                                     stream.level > m_options.videoLevel))
        return CopyReason::Profile;
    if (m_options.maxBFrames == 0 && stream.reorderDepth > 0)
        return CopyReason::Profile;
    if (m_options.cropLeft > 0 || m_options.cropTop > 0 || m_options.cropRight > 0 ||
        m_options.cropBottom > 0)
        return CopyReason::Crop;
    if (stream.deinterlaced || stream.turned || m_options.burnSubtitles >= 0 ||
        (stream.hdr && (m_options.toneMap || !ContainerHoldsHdr(m_format))))
        return CopyReason::Filter;
    const bool square = stream.sampleAspect.num <= 0 || av_cmp_q(stream.sampleAspect, {1, 1}) == 0;
    if (!square && !CodecCarriesPixelShape(stream.codec) && !ContainerCarriesPixelShape(m_format))
        return CopyReason::Filter;
    if (m_options.width > 0 && m_options.height > 0 &&
        (m_options.width != stream.width || m_options.height != stream.height))
        return CopyReason::PictureSize;
    if (m_options.frameRateNum > 0 &&
        (stream.frameRate.num <= 0 || stream.frameRate.den <= 0 ||
         av_cmp_q({m_options.frameRateNum, m_options.frameRateDen}, stream.frameRate) != 0))
        return CopyReason::FrameRate;
    if (codec->supported_framerates) {
        bool listed = false;
        for (const AVRational* rate = codec->supported_framerates; rate->num; ++rate)
            listed = listed || av_cmp_q(*rate, stream.frameRate) == 0;
        if (!listed)
            return CopyReason::FrameRate;
    }
    // The pixel format the conversion would write: the asked one, 4:2:0 for a device's
    // profile, no more than 8 bits for H.264, and one the encoder takes.
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(stream.pixelFormat);
    if (!descriptor)
        return CopyReason::PixelFormat;
    if (!m_options.pixelFormat.empty() &&
        av_get_pix_fmt(m_options.pixelFormat.c_str()) != stream.pixelFormat)
        return CopyReason::PixelFormat;
    if (!m_options.videoProfile.empty() && stream.pixelFormat != AV_PIX_FMT_YUV420P &&
        stream.pixelFormat != AV_PIX_FMT_YUVJ420P)
        return CopyReason::PixelFormat;
    if (m_options.pixelFormat.empty() && stream.codec == AV_CODEC_ID_H264 &&
        descriptor->comp[0].depth > 8)
        return CopyReason::PixelFormat;
    if (codec->pix_fmts) {
        bool listed = false;
        for (const AVPixelFormat* format = codec->pix_fmts; *format != AV_PIX_FMT_NONE; ++format)
            listed = listed || *format == stream.pixelFormat;
        if (!listed)
            return CopyReason::PixelFormat;
    }
    const int64_t most = m_options.videoBitRate > 0 && m_options.maxRate > 0
                             ? std::min(m_options.videoBitRate, m_options.maxRate)
                             : std::max(m_options.videoBitRate, m_options.maxRate);
    if (most > 0 && (stream.bitRate <= 0 || stream.bitRate > most))
        return CopyReason::BitRate;
    return CopyReason::Same;
}

CopyReason OutputPlan::AudioConvertReason(const StreamFacts& stream) const
{
    if (m_audioCodecId != stream.codec)
        return CopyReason::Codec;
    // The encoder writes plain (low complexity) AAC, the profile every player takes.
    if (stream.codec == AV_CODEC_ID_AAC && stream.profile != FF_PROFILE_AAC_LOW)
        return CopyReason::Profile;
    if (m_options.sampleRate > 0 && m_options.sampleRate != stream.sampleRate)
        return CopyReason::SampleRate;
    if (m_options.channels > 0 && m_options.channels != stream.channels)
        return CopyReason::Channels;
    if (m_options.audioBitRate > 0 &&
        (stream.bitRate <= 0 || stream.bitRate > m_options.audioBitRate))
        return CopyReason::BitRate;
    return CopyReason::Same;
}

void OutputPlan::FitToSize(int width, int height, int64_t audioBitRate)
{
    // An asked size shrinks as a whole, so a padded picture keeps its bars' proportions.
    m_options.width = width;
    m_options.height = height;
    if (audioBitRate > 0)
        m_options.audioBitRate = audioBitRate;
}

} // namespace vexo
