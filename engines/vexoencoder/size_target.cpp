#include "size_target.h"

#include "codec_names.h"
#include "engine_result.h"
#include "file_ops.h"
#include "media_input.h"
#include "output_plan.h"
#include "size_budget.h"
#include "size_fit.h"
#include "video_orientation.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace vexo {
namespace {

// Rates of the audio encoders when the request names none.
constexpr int64_t kUsualAudioBitRate = 128000;
constexpr int64_t kAmrNbBitRate = 12200;
constexpr int64_t kAmrWbBitRate = 23850;
constexpr int kUsualSampleRate = 44100;
constexpr int kUsualChannels = 2;

using vexocommon::KilobytesText;

std::string TimeText(int64_t ms)
{
    const int64_t tenths = ms / 100;
    const int64_t seconds = tenths / 10;
    return std::to_string(seconds / 60) + ":" + (seconds % 60 < 10 ? "0" : "") +
           std::to_string(seconds % 60) + "." + std::to_string(tenths % 10);
}

} // namespace

int64_t SizeTarget::AudioBitRateOf(const OutputPlan& plan)
{
    if (!plan.WantsAudio())
        return 0;
    const EncodeOptions& options = plan.Options();
    const int64_t rate = options.sampleRate > 0 ? options.sampleRate : kUsualSampleRate;
    const int64_t channels = options.channels > 0 ? options.channels : kUsualChannels;
    const int bits = av_get_bits_per_sample(plan.AudioCodecId());
    if (bits > 0)
        return bits * rate * channels;
    if (IsAmrNbName(options.audioCodec) || plan.AudioCodecId() == AV_CODEC_ID_AMR_NB)
        return options.audioBitRate > 0 ? options.audioBitRate : kAmrNbBitRate;
    if (IsAmrWbName(options.audioCodec) || plan.AudioCodecId() == AV_CODEC_ID_AMR_WB)
        return options.audioBitRate > 0 ? options.audioBitRate : kAmrWbBitRate;
    return options.audioBitRate > 0 ? options.audioBitRate : kUsualAudioBitRate;
}

bool SizeTarget::KeepsToBitRate(const AVCodec* codec)
{
    if (!codec)
        return false;
    switch (codec->id) {
    case AV_CODEC_ID_GIF:
    case AV_CODEC_ID_PNG:
    case AV_CODEC_ID_RAWVIDEO:
    case AV_CODEC_ID_BMP:
        return false;
    default:
        return true;
    }
}

PresetPicture PresetPictureOf(const EncodeOptions& options, const AVStream* video)
{
    PresetPicture picture;
    if (options.frameRateNum > 0 && options.frameRateDen > 0)
        picture.frameRate = double(options.frameRateNum) / options.frameRateDen;
    else if (video && video->avg_frame_rate.num > 0 && video->avg_frame_rate.den > 0)
        picture.frameRate = av_q2d(video->avg_frame_rate);
    else if (video && video->r_frame_rate.num > 0 && video->r_frame_rate.den > 0)
        picture.frameRate = av_q2d(video->r_frame_rate);
    if (options.width > 0 && options.height > 0) {
        picture.width = options.width;
        picture.height = options.height;
    } else if (video && video->codecpar->width > 0 && video->codecpar->height > 0) {
        const bool turned = StreamOrientation(video).SwapsSides();
        const int width = turned ? video->codecpar->height : video->codecpar->width;
        const int height = turned ? video->codecpar->width : video->codecpar->height;
        picture.width = std::max(width - options.cropLeft - options.cropRight, 0);
        picture.height = std::max(height - options.cropTop - options.cropBottom, 0);
    }
    return picture;
}

int SizeTarget::Plan(const OutputPlan& plan, int64_t durationUs, const PresetPicture& picture,
                     std::string& error)
{
    const EncodeOptions& options = plan.Options();
    m_maxSize = options.maxSize;
    m_askedVideoBitRate = options.videoBitRate;
    m_durationUs = durationUs;
    m_audioBitRate = AudioBitRateOf(plan);
    m_videoBitRate = 0;
    m_plannedVideoBitRate = 0;
    m_fit = {};
    if (m_maxSize <= 0 || durationUs <= 0)
        return 0;

    vexocommon::SizeFitInput fitInput;
    vexocommon::SizeBudgetInput& input = fitInput.budget;
    input.maxSize = m_maxSize;
    input.durationUs = durationUs;
    input.container = plan.Format()->name;
    input.hasVideo = plan.WantsVideo() && KeepsToBitRate(plan.VideoCodec());
    input.frameRate = options.frameRateNum > 0 ? double(options.frameRateNum) / options.frameRateDen
                      : picture.frameRate > 0  ? picture.frameRate
                                               : 25.0;
    input.hasAudio = plan.WantsAudio();
    input.audioBitRate = m_audioBitRate;
    if (input.hasVideo) {
        fitInput.width = picture.width;
        fitInput.height = picture.height;
        fitInput.videoEncoder = plan.VideoCodec()->name;
    }
    if (input.hasAudio)
        fitInput.audioEncoder = avcodec_get_name(plan.AudioCodecId());
    fitInput.channels = options.channels > 0 ? options.channels : kUsualChannels;
    m_fitInput = fitInput;
    m_fit = vexocommon::FitToSizeLimit(fitInput);
    if (m_fit.budget.refused)
        return Fail(error, AVERROR(EFBIG),
                    "The size limit of " + KilobytesText(m_maxSize) + " is too small for \"" +
                        FileNameOf(options.outputPath) + "\": " + TimeText(durationUs / 1000) +
                        " of it need at least " + KilobytesText(m_fit.budget.smallestSize) + ".");
    Take(m_fit, options.videoBitRate);
    return 0;
}

void SizeTarget::Take(const vexocommon::SizeFit& fit, int64_t askedVideoBitRate)
{
    m_fit = fit;
    m_audioBitRate = fit.audioBitRate;
    // A rate asked for that already fits is kept: the limit is an upper bound.
    m_videoBitRate = fit.budget.videoBitRate;
    if (askedVideoBitRate > 0)
        m_videoBitRate = std::min(m_videoBitRate, askedVideoBitRate);
    m_plannedVideoBitRate = m_videoBitRate;
}

double SizeTarget::SpentVideoRate(int64_t outputSize, int64_t reachedMs) const
{
    if (!Active() || outputSize <= 0 || reachedMs <= 0)
        return 0;
    return double(outputSize) * 8.0 / (double(reachedMs) / 1000.0) - double(m_audioBitRate);
}

bool SizeTarget::Refit(int64_t outputSize, int64_t reachedMs)
{
    const double spent = SpentVideoRate(outputSize, reachedMs);
    if (spent <= 0 || m_fit.width <= 0 || m_fit.height <= 0)
        return false;
    // What the encoder took at the fitted picture is its floor there, with a tenth more so
    // the next picture lands inside.
    const double floorRate = vexocommon::VideoBitsPerPixelFloor(m_fitInput.videoEncoder) *
                             m_fitInput.floorScale * m_fit.width * m_fit.height *
                             std::max(m_fitInput.budget.frameRate, 1.0);
    vexocommon::SizeFitInput input = m_fitInput;
    input.floorScale = std::max(m_fitInput.floorScale * 1.1,
                                m_fitInput.floorScale * spent * 1.1 / std::max(floorRate, 1.0));
    const vexocommon::SizeFit fit = vexocommon::FitToSizeLimit(input);
    if (fit.budget.refused || (fit.width == m_fit.width && fit.height == m_fit.height &&
                               fit.audioBitRate == m_fit.audioBitRate))
        return false;
    m_fitInput = input;
    Take(fit, m_askedVideoBitRate);
    return true;
}

bool SizeTarget::Correct(int64_t outputSize, int64_t reachedMs)
{
    if (!Active() || outputSize <= 0 || reachedMs <= 0)
        return false;
    // What the video really took per second, taken from the whole file's rate.
    const double seconds = double(reachedMs) / 1000.0;
    const double measuredTotal = double(outputSize) * 8.0 / seconds;
    const double allowedTotal = double(m_maxSize) * 8.0 / (double(m_durationUs) / 1e6);
    const double measuredVideo = measuredTotal - double(m_audioBitRate);
    if (measuredVideo <= 0)
        return false;
    // Scale the rate by how far the file overshot, and a little more so the next attempt
    // lands inside.
    const double wantedVideo = allowedTotal * 0.93 - (measuredTotal - measuredVideo);
    // The file did overshoot, even when its average says otherwise (a large last frame):
    // always come down by a tenth at least.
    const double factor = std::min(wantedVideo / measuredVideo, 0.9);
    if (factor <= 0)
        return false;
    const auto corrected = int64_t(double(m_videoBitRate) * factor);
    if (corrected < vexocommon::kMinVideoBitRate / 2)
        return false;
    m_videoBitRate = corrected;
    return true;
}

namespace {

bool IsX264(const AVCodec* codec)
{
    return codec && std::strcmp(codec->name, "libx264") == 0;
}

// The name of x264's record in the private folder (x264 adds ".mbtree" and ".temp" files
// beside it).
constexpr const char* kX264Record = "/x264-passes.log";

} // namespace

RatePasses::~RatePasses()
{
    vexocommon::RemoveFolderAndFiles(m_folder);
}

bool RatePasses::SecondPassAlwaysReaches(const AVCodec* codec)
{
    return IsX264(codec);
}

void RatePasses::Begin(RatePass pass)
{
    m_pass = pass;
    if (pass == RatePass::Recording) {
        m_log.clear();
        m_fileRecorded = false;
    }
}

bool RatePasses::Supports(const AVCodec* codec)
{
    // FFmpeg's own encoders share one rate control that reads and writes these records;
    // x264 keeps its own files. The other libraries' encoders are corrected in one pass.
    if (IsX264(codec))
        return true;
    if (!codec || std::strncmp(codec->name, "lib", 3) == 0)
        return false;
    switch (codec->id) {
    case AV_CODEC_ID_MPEG1VIDEO:
    case AV_CODEC_ID_MPEG2VIDEO:
    case AV_CODEC_ID_MPEG4:
    case AV_CODEC_ID_H263:
    case AV_CODEC_ID_H263P:
    case AV_CODEC_ID_FLV1:
    case AV_CODEC_ID_MSMPEG4V2:
    case AV_CODEC_ID_MSMPEG4V3:
    case AV_CODEC_ID_WMV1:
    case AV_CODEC_ID_WMV2:
        return true;
    default:
        return false;
    }
}

void RatePasses::ConfigureX264(AVCodecContext* encoder, AVDictionary** options)
{
    if (m_pass == RatePass::Recording) {
        if (m_folder.empty())
            m_folder = vexocommon::MakePrivateFolder("vexo-passes-");
        if (m_folder.empty())
            return; // no private place for the record: one pass, corrected as the others
        encoder->flags |= AV_CODEC_FLAG_PASS1;
        // The first pass is kept when it fits: it is made at full quality, not x264's
        // quick first pass.
        av_dict_set(options, "fastfirstpass", "0", 0);
        av_dict_set(options, "stats", (m_folder + kX264Record).c_str(), 0);
    } else if (m_pass == RatePass::Using && !m_folder.empty() &&
               vexocommon::IsRegularFile(m_folder + kX264Record)) {
        encoder->flags |= AV_CODEC_FLAG_PASS2;
        av_dict_set(options, "stats", (m_folder + kX264Record).c_str(), 0);
    }
}

void RatePasses::Configure(AVCodecContext* encoder, AVDictionary** options)
{
    if (IsX264(encoder->codec)) {
        ConfigureX264(encoder, options);
        return;
    }
    if (m_pass == RatePass::Recording) {
        encoder->flags |= AV_CODEC_FLAG_PASS1;
    } else if (m_pass == RatePass::Using && CanReach(encoder)) {
        encoder->flags |= AV_CODEC_FLAG_PASS2;
        // The encoder cuts its copy apart while reading it (and never frees it): every
        // attempt gets a fresh one, kept as long as the attempts.
        m_copies.push_back(m_log);
        encoder->stats_in = m_copies.back().data();
    }
}

bool RatePasses::CanReach(const AVCodecContext* encoder) const
{
    // The encoder refuses a rate its record cannot reach even at its coarsest quantiser
    // (and FFmpeg 5.1 does not recover cleanly from that refusal): such a rate is made in
    // one pass. A frame's header and motion bits stay; its texture bits shrink with the
    // quantiser.
    constexpr double kCoarsest = 31.0;
    double leastBits = 0;
    int frames = 0;
    const char* entry = m_log.c_str();
    while (entry && *entry) {
        int in = 0, out = 0, type = 0, intra = 0, inter = 0, motion = 0, misc = 0;
        float quantiser = 0;
        // NOLINTNEXTLINE(cert-err34-c): the encoder's own record, checked by the count
        if (std::sscanf(entry, " in:%d out:%d type:%d q:%f itex:%d ptex:%d mv:%d misc:%d", &in,
                        &out, &type, &quantiser, &intra, &inter, &motion, &misc) == 8) {
            leastBits += motion + misc + (intra + inter) * std::max(1.0f, quantiser) / kCoarsest;
            ++frames;
        }
        entry = std::strchr(entry, ';');
        if (entry)
            ++entry;
    }
    if (frames == 0 || encoder->time_base.num <= 0 || encoder->time_base.den <= 0)
        return false;
    const double available =
        double(encoder->bit_rate) * frames * av_q2d(encoder->time_base);
    return available > leastBits * 1.05;
}

void RatePasses::Record(const AVCodecContext* encoder)
{
    if (m_pass != RatePass::Recording)
        return;
    if (encoder->stats_out)
        m_log += encoder->stats_out;
    // x264 writes its record itself, finished when the encoder closes
    if (IsX264(encoder->codec) && (encoder->flags & AV_CODEC_FLAG_PASS1))
        m_fileRecorded = true;
}

std::string CutText(int64_t reachedMs, int64_t totalMs, int64_t size)
{
    return "Cut at the size limit: " + TimeText(reachedMs) + " of " + TimeText(totalMs) +
           " written (" + KilobytesText(size) + ").";
}

} // namespace vexo
