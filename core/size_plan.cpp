/*
 * Works out how large converted files will be and puts the result into words. PredictSizes walks
 * the job's rows and asks PredictItemSize about each one to be written; that fills encoder
 * arguments from a copy of the item, settles the output's length, and then either starts from the
 * input file's size for copied streams or hands rates to the shared budget code.
 * MakeSizeBudgetInput turns arguments into the budget's input for the plain plan, the fitted plan
 * and the prediction alike, so all three count the same rates. FormatPrediction turns the totals
 * into the summary text.
 */
#include "core/size_plan.h"

#include <algorithm>

#include <QCoreApplication>
#include <QLocale>

#include "catalog/catalog_types.h"
#include "core/convert_item.h"
#include "core/convert_job.h"
#include "core/encode_args.h"
#include "core/output_names.h"
#include "core/shared_functions.h"

namespace {

// The engine's assumptions where args leave a value to it.
constexpr int64_t kUsualAudioBitRate = 128000;
// The highest rates of the two AMR codecs, in bit/s, taken when the arguments ask for none.
constexpr int64_t kAmrNbBitRate = 12200;
constexpr int64_t kAmrWbBitRate = 23850;
constexpr int kUsualSampleRate = 44100;
constexpr int kUsualChannels = 2;
constexpr double kUsualFrameRate = 25.0;

// Bits per sample of the PCM and ADPCM codecs, 0 for the others.
int PcmBits(const QString& codec)
{
    // The prefix tests cover both byte orders, so "pcm_s16le" and "pcm_s16be" both give 16. A
    // result of 0 also serves callers as the sign that the codec has no fixed sample size.
    if (codec.startsWith(QLatin1String("adpcm_")))
        return 4;
    if (codec == QLatin1String("pcm_u8") || codec == QLatin1String("pcm_s8") ||
        codec == QLatin1String("pcm_alaw") || codec == QLatin1String("pcm_mulaw"))
        return 8;
    if (codec.startsWith(QLatin1String("pcm_s16")) || codec.startsWith(QLatin1String("pcm_u16")))
        return 16;
    if (codec.startsWith(QLatin1String("pcm_s24")))
        return 24;
    if (codec.startsWith(QLatin1String("pcm_s32")) || codec.startsWith(QLatin1String("pcm_f32")))
        return 32;
    return 0;
}

bool IsAmrNb(const QString& codec)
{
    return codec == QLatin1String("libamr_nb") || codec == QLatin1String("amr_nb") ||
           codec == QLatin1String("libopencore_amrnb");
}

bool IsAmrWb(const QString& codec)
{
    return codec == QLatin1String("libamr_wb") || codec == QLatin1String("amr_wb") ||
           codec == QLatin1String("libvo_amrwbenc");
}

} // namespace

int64_t GetOutputDurationMs(const CEncodeArgs& args, int64_t inputDurationMs)
{
    // A 60000 ms input started at 10000 has 50000 left: an asked length of 20000 gives 20000, one
    // of 80000 gives 50000, and none gives 50000. With an unknown input length the asked length is
    // taken as it is, and 0 comes back when that is missing too.
    const int64_t available =
        inputDurationMs > 0 ? std::max<int64_t>(inputDurationMs - args.start, 0) : 0;
    if (args.duration > 0 && (available == 0 || args.duration < available))
        return args.duration;
    return available;
}

int64_t GetAudioBitRate(const CEncodeArgs& args)
{
    if (args.noAudio)
        return 0;
    const int64_t rate = args.sampleRate > 0 ? args.sampleRate : kUsualSampleRate;
    const int64_t channels = args.channels > 0 ? args.channels : kUsualChannels;
    // PCM size follows from the samples alone, so an asked bit rate is ignored here: 16 bits at
    // 44100 Hz in stereo is 1411200 bit/s. The rate and channels are 64-bit, which keeps the
    // product from overflowing an int.
    if (const int bits = PcmBits(args.audioCodec))
        return bits * rate * channels;
    if (IsAmrNb(args.audioCodec))
        return args.audioBitRate > 0 ? args.audioBitRate : kAmrNbBitRate;
    if (IsAmrWb(args.audioCodec))
        return args.audioBitRate > 0 ? args.audioBitRate : kAmrWbBitRate;
    return args.audioBitRate > 0 ? args.audioBitRate : kUsualAudioBitRate;
}

QString GetMuxerName(const CEncodeArgs& args)
{
    const QString& format = args.format;
    if (format == QLatin1String("wma"))
        return QStringLiteral("asf");
    if (format == QLatin1String("aac"))
        return QStringLiteral("adts");
    const bool mp4 = format == QLatin1String("mp4") || format == QLatin1String("psp") ||
                     format == QLatin1String("ipod");
    // A codec name can remain in the arguments for a stream that is left out, so it counts only
    // when its stream is written. "mp4" with amr_nb audio becomes "3gp", but stays "mp4" with
    // noAudio set.
    const bool h263 = !args.noVideo && args.videoCodec == QLatin1String("h263");
    const bool amr = !args.noAudio && (IsAmrNb(args.audioCodec) || IsAmrWb(args.audioCodec));
    if (mp4 && (h263 || amr))
        return QStringLiteral("3gp");
    return format;
}

bool KeepsToBitRate(const CEncodeArgs& args)
{
    // Without a codec name the format stands in for it, so the format "gif" alone is recognised.
    const QString codec = args.videoCodec.isEmpty() ? args.format : args.videoCodec;
    return codec != QLatin1String("gif") && codec != QLatin1String("png") &&
           codec != QLatin1String("rawvideo") && codec != QLatin1String("bmp");
}

vexocommon::SizeBudgetInput MakeSizeBudgetInput(const CEncodeArgs& args, int64_t durationMs)
{
    vexocommon::SizeBudgetInput input;
    input.maxSize = args.maxSize;
    input.durationUs = durationMs * 1000;
    input.container = GetMuxerName(args).toStdString();
    // An encoder that keeps to no bit rate is entered as having no video, although the output has
    // a picture. PredictItemSize reads this flag again to tell whether the video has a rate to
    // count.
    input.hasVideo = !args.noVideo && KeepsToBitRate(args);
    // Both parts must be positive, which also rules out a division by zero. The cast comes before
    // the division, so 30000/1001 gives about 29.97 and not 29.
    input.frameRate = args.frameRateNum > 0 && args.frameRateDen > 0
                          ? double(args.frameRateNum) / args.frameRateDen
                          : kUsualFrameRate;
    input.hasAudio = !args.noAudio;
    input.audioBitRate = GetAudioBitRate(args);
    return input;
}

vexocommon::SizeBudget PlanSize(const CEncodeArgs& args, int64_t durationMs)
{
    vexocommon::SizeBudget budget =
        vexocommon::PlanSizeBudget(MakeSizeBudgetInput(args, durationMs));
    // Zero means no rate on either side, so the minimum is taken only when both are set; otherwise
    // an unset preset rate would wipe out the planned one. A budget of 900000 with a preset rate
    // of 600000 gives 600000.
    if (budget.videoBitRate > 0 && args.videoBitRate > 0)
        budget.videoBitRate = std::min<int64_t>(budget.videoBitRate, args.videoBitRate);
    return budget;
}

vexocommon::SizeFit PlanSizeFit(const CEncodeArgs& args, int64_t durationMs,
                                const STREAMINFO* video)
{
    vexocommon::SizeFitInput input;
    input.budget = MakeSizeBudgetInput(args, durationMs);
    const bool videoRate = video && video->video.frameRateNum > 0 && video->video.frameRateDen > 0;
    // MakeSizeBudgetInput has no stream to look at and falls back to 25 frames a second. When the
    // preset sets no frame rate, the input's own replaces that guess.
    if (args.frameRateNum <= 0 && videoRate)
        input.budget.frameRate = double(video->video.frameRateNum) / video->video.frameRateDen;
    if (input.budget.hasVideo) {
        // the picture the preset makes: its size, else the input's less the crop
        if (args.width > 0 && args.height > 0) {
            input.width = args.width;
            input.height = args.height;
        } else if (video && video->video.width > 0 && video->video.height > 0) {
            // A 480 line picture with 60 cropped at the top and 60 at the bottom leaves 360. The
            // floor of 0 keeps a crop larger than the picture from giving a negative size.
            input.width = std::max(video->video.width - args.crop.left - args.crop.right, 0);
            input.height = std::max(video->video.height - args.crop.top - args.crop.bottom, 0);
        }
        input.videoEncoder =
            (args.videoCodec.isEmpty() ? args.format : args.videoCodec).toStdString();
    }
    input.audioEncoder = args.audioCodec.toStdString();
    input.channels = args.channels > 0 ? args.channels : kUsualChannels;
    vexocommon::SizeFit fit = vexocommon::FitToSizeLimit(input);
    // the preset's own rate when that is lower, as PlanSize
    if (fit.budget.videoBitRate > 0 && args.videoBitRate > 0)
        fit.budget.videoBitRate = std::min<int64_t>(fit.budget.videoBitRate, args.videoBitRate);
    return fit;
}

QString FormatSizeFitNote(const vexocommon::SizeFit& fit, int64_t maxSize)
{
    // A refused budget has no fit to describe, and an untouched picture and audio rate need no
    // note.
    if (fit.budget.refused || (!fit.scaled && !fit.audioLowered))
        return QString();
    // Rounds up to whole KB: 1024000 bytes show as 1,000 and 1024001 as 1,001.
    const QString limit = QCoreApplication::translate("SizePlan", "%1 KB")
                              .arg(FormatGroupedNumber((maxSize + 1023) / 1024));
    if (fit.scaled && fit.audioLowered)
        return QCoreApplication::translate("SizePlan",
                                           "scaled to %1x%2, audio at %3 kbit/s to fit %4")
            .arg(fit.width)
            .arg(fit.height)
            .arg(fit.audioBitRate / 1000)
            .arg(limit);
    if (fit.scaled)
        return QCoreApplication::translate("SizePlan", "scaled to %1x%2 to fit %3")
            .arg(fit.width)
            .arg(fit.height)
            .arg(limit);
    return QCoreApplication::translate("SizePlan", "audio at %1 kbit/s to fit %2")
        .arg(fit.audioBitRate / 1000)
        .arg(limit);
}

// bytes is set only when the result is true. note is written only under a size limit, so the
// caller must pass in an empty string to be able to read "empty" as "nothing changed".
bool PredictItemSize(const CConvertItem& item, CPreset* preset, int64_t& bytes, QString* note)
{
    if (!preset)
        return false;
    // FillArgs clamps the item's clip and crop: work on a copy.
    CConvertItem copy(item);
    copy.preset = preset;
    CEncodeArgs args;
    if (!copy.FillArgs(args))
        return false;
    // the preset's audio leaves its rates to the input's sound; an input without sound
    // (nor a replacement) gives an output without it
    if (!args.noAudio && args.input2Path.isEmpty() &&
        !copy.inputInfo.GetStream(copy.GetAudioStream()))
        args.noAudio = true;
    // Taken after FillArgs, so it counts the clip as clamped. Every figure below is a rate
    // multiplied by time, so without a length there is nothing to predict.
    const int64_t durationMs = GetOutputDurationMs(args, copy.inputInfo.GetDurationMs());
    if (durationMs <= 0)
        return false;
    // A copying preset writes the file's own packets: its size, less what is left out.
    const bool copiesVideo = args.noVideo || args.videoCodec == QLatin1String(kCopyCodecName);
    const bool copiesAudio = args.noAudio || args.audioCodec == QLatin1String(kCopyCodecName);
    // Replacement audio comes from another file, whose bytes the input's size does not include, so
    // such an item goes on to the rate-based path.
    if (copiesVideo && copiesAudio && !(args.noVideo && args.noAudio) &&
        args.input2Path.isEmpty() && copy.inputInfo.record.fileSize > 0) {
        bytes = copy.inputInfo.record.fileSize;
        const STREAMINFO* audio = copy.inputInfo.GetStream(copy.GetAudioStream());
        const STREAMINFO* video = copy.inputInfo.GetStream(copy.GetVideoStream());
        const int64_t leftOut = args.noAudio && audio   ? audio->audio.bitRate
                                : args.noVideo && video ? video->video.bitRate
                                                        : 0;
        // Bit/s times ms divided by 8000 gives bytes: 128000 bit/s left out over 60000 ms takes
        // 960000 off, so a 10000000 byte file gives 9040000. One hundredth of the file is kept as
        // a floor, for a stated stream rate too high for the file's real size.
        bytes = std::max<int64_t>(bytes - leftOut * durationMs / 8000, bytes / 100);
        return true;
    }
    vexocommon::SizeBudgetInput input = MakeSizeBudgetInput(args, durationMs);
    // Without a rate the encoders keep a quality, and the size follows the picture.
    const bool videoRated = args.noVideo || (input.hasVideo && args.videoBitRate > 0);
    // PCM and AMR count as rated without an asked rate, because GetAudioBitRate has a definite
    // figure for them. Other codecs need an asked one.
    const bool audioRated = args.noAudio || args.audioBitRate > 0 || PcmBits(args.audioCodec) > 0 ||
                            IsAmrNb(args.audioCodec) || IsAmrWb(args.audioCodec);
    if (args.maxSize > 0) {
        const vexocommon::SizeFit fit =
            PlanSizeFit(args, durationMs, copy.inputInfo.GetStream(copy.GetVideoStream()));
        const vexocommon::SizeBudget& budget = fit.budget;
        // The limit is too small for any plan, so there is no size to give.
        if (budget.refused)
            return false;
        // The fit may have lowered the audio, so its rate replaces the preset's before the size is
        // worked out.
        input.audioBitRate = fit.audioBitRate;
        if (note)
            *note = FormatSizeFitNote(fit, args.maxSize);
        const int64_t planned = vexocommon::PredictSize(input, budget.videoBitRate);
        // When video or audio has no rate the plan cannot be relied on, and the limit itself is
        // the estimate. Otherwise the plan counts, held to the limit.
        bytes = videoRated && audioRated ? std::min(planned, args.maxSize) : args.maxSize;
        return true;
    }
    if (!videoRated || !audioRated)
        return false;
    bytes = vexocommon::PredictSize(input, args.videoBitRate);
    return true;
}

SIZEPREDICTION PredictSizes(const CConvertJob& job)
{
    SIZEPREDICTION prediction;
    const QList<OUTPUTNAME> names = NameOutputs(job);
    qsizetype row = 0;
    for (const CConvertItem* item : job.items) {
        if (!item)
            continue;
        // The index moves on for each item that is not null, before the Keep test, so names must
        // hold one entry for each such item in the same order. Advancing after the test would give
        // later rows the wrong path.
        const OUTPUTNAME& name = names[row++];
        if (name.action == EOutputAction::Keep)
            continue;
        prediction.outputs.append(name.path);
        int64_t bytes = 0;
        QString note;
        if (PredictItemSize(*item, job.preset, bytes, &note)) {
            prediction.bytes += bytes;
            ++prediction.files;
            if (!note.isEmpty())
                prediction.notes.append(note);
        } else {
            ++prediction.unpredictable;
            // Counted within unpredictable, not beside it; FormatPrediction compares the two
            // numbers to choose its reason.
            if (item->inputInfo.GetDurationMs() <= 0)
                ++prediction.unknownLength;
        }
    }
    return prediction;
}

QString FormatApproximateSize(int64_t bytes)
{
    const QLocale locale;
    constexpr double kKilo = 1024.0;
    const double kb = double(bytes) / kKilo;
    // Anything smaller than 1 KB, even 0 bytes, shows as "1 KB".
    if (kb < kKilo)
        return QStringLiteral("%1 KB").arg(locale.toString(std::max(1.0, kb), 'f', 0));
    const double mb = kb / kKilo;
    // One decimal below 10 MB, none from there on: 1572864 bytes give 1.5 MB and 50331648 give 48
    // MB, with the decimal sign of the default locale.
    if (mb < kKilo)
        return QStringLiteral("%1 MB").arg(locale.toString(mb, 'f', mb < 10 ? 1 : 0));
    return QStringLiteral("%1 GB").arg(locale.toString(mb / kKilo, 'f', 1));
}

QString FormatPrediction(const SIZEPREDICTION& prediction)
{
    const int total = prediction.files + prediction.unpredictable;
    if (total == 0)
        return QString();
    // Must come before the general case below, which also holds when no file was predicted. A
    // single file with a known length is enough to pass on to that one.
    if (prediction.files == 0 && prediction.unknownLength == prediction.unpredictable)
        return QCoreApplication::translate(
            "SizePlan", "No size prediction: the files do not state their length");
    if (prediction.files == 0)
        return QCoreApplication::translate(
            "SizePlan", "No size prediction: this preset keeps a quality, not a bit rate");
    // At least one file was predicted from here on, and the size covers only those; the second
    // wording therefore names how many of the total it stands for.
    const QString size = FormatApproximateSize(prediction.bytes);
    QString text =
        prediction.unpredictable == 0
            ? QCoreApplication::translate("SizePlan", "About %1 for %n file(s)", nullptr,
                                          prediction.files)
                  .arg(size)
            : QCoreApplication::translate(
                  "SizePlan", "About %1 for %2 of %3 files (no prediction for the others)")
                  .arg(size)
                  .arg(prediction.files)
                  .arg(total);
    // what the size limit changes: said as it is for one file, counted for several
    if (prediction.notes.size() == 1)
        text += QStringLiteral("; ") + prediction.notes.first();
    else if (prediction.notes.size() > 1)
        text += QCoreApplication::translate("SizePlan",
                                            "; %n file(s) scaled down to fit the size limit",
                                            nullptr, int(prediction.notes.size()));
    return text;
}
