/*
 * Writes an item's conversion as an ffmpeg command line that a user can run in a shell.
 * MakeItemFfmpegCommand has the item fill in the encoder arguments, BuildFfmpegCommand turns them
 * into a word list, and FormatFfmpegCommand quotes the words and puts the remarks above them as
 * shell comments. Nothing is run here. The order of the words matters: ffmpeg applies options to
 * the next file named, so input options stand before their -i and output options before the output
 * path.
 */
#include "engine/ffmpeg_command.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "engine/convert_item.h"
#include "engine/encode_args.h"
#include "engine/size_plan.h"

namespace {

QString SecondsText(int64_t ms)
{
    // The milliseconds are padded to three digits: 61005 gives "61.005", where unpadded it would
    // read 61.5 seconds.
    return QStringLiteral("%1.%2").arg(ms / 1000).arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

// FFmpeg's encoder for an engine codec name.
QString EncoderName(const QString& codec)
{
    if (codec == QLatin1String("libfaac"))
        return QStringLiteral("aac");
    if (codec == QLatin1String("vorbis"))
        return QStringLiteral("libvorbis");
    if (codec == QLatin1String("libamr_nb") || codec == QLatin1String("amr_nb"))
        return QStringLiteral("libopencore_amrnb");
    if (codec == QLatin1String("libamr_wb") || codec == QLatin1String("amr_wb"))
        return QStringLiteral("libvo_amrwbenc");
    // Other names pass through unchanged, including the empty one, which the callers take as no
    // codec chosen.
    return codec;
}

bool IsAmr(const QString& encoder)
{
    // Takes the name that EncoderName returns, not the engine's own codec name.
    return encoder == QLatin1String("libopencore_amrnb") ||
           encoder == QLatin1String("libvo_amrwbenc");
}

// Formats whose writer calls the author "author"; the others know it as the artist.
bool UsesAuthorTag(const QString& muxer)
{
    return muxer == QLatin1String("asf") || muxer == QLatin1String("3gp") ||
           muxer == QLatin1String("3g2");
}

} // namespace

QString QuoteForShell(const QString& word)
{
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_@%+=:,./-]+$"));
    if (safe.match(word).hasMatch())
        return word;
    QString quoted = word;
    // A single quote cannot stand inside single quotes, so each one closes the quoting, adds an
    // escaped quote and opens it again: it's becomes 'it'\''s'. An empty word becomes '' and so
    // still counts as an argument.
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

FFMPEGCOMMAND BuildFfmpegCommand(const CEncodeArgs& args, int64_t inputDurationMs)
{
    FFMPEGCOMMAND command;
    QStringList& a = command.arguments;
    // -nostdin keeps ffmpeg from reading the terminal, and -y replaces an existing output without
    // asking.
    a << QStringLiteral("ffmpeg") << QStringLiteral("-nostdin") << QStringLiteral("-y");

    // Inputs: the engine seeks each input to the start and drops what lies before it.
    if (args.start > 0)
        a << QStringLiteral("-ss") << SecondsText(args.start);
    a << QStringLiteral("-i") << args.inputPath;
    if (!args.input2Path.isEmpty()) {
        if (args.input2Offset > 0)
            a << QStringLiteral("-itsoffset") << SecondsText(args.input2Offset);
        const int into = args.start - args.input2Offset;
        if (into > 0)
            a << QStringLiteral("-ss") << SecondsText(into);
        a << QStringLiteral("-i") << args.input2Path;
    }
    // Both streams must be fully named. With one -map alone ffmpeg would write just that stream,
    // so otherwise none is given and ffmpeg picks the streams itself.
    if (args.map1File >= 0 && args.map1Stream >= 0 && args.map2File >= 0 && args.map2Stream >= 0) {
        a << QStringLiteral("-map") << QStringLiteral("%1:%2").arg(args.map1File).arg(args.map1Stream);
        a << QStringLiteral("-map") << QStringLiteral("%1:%2").arg(args.map2File).arg(args.map2Stream);
    }
    // The engine writes one video and one audio stream and only the tags it is given.
    a << QStringLiteral("-sn") << QStringLiteral("-dn") << QStringLiteral("-map_metadata")
      << QStringLiteral("-1") << QStringLiteral("-map_chapters") << QStringLiteral("-1");
    if (args.duration > 0)
        a << QStringLiteral("-t") << SecondsText(args.duration);

    const QString muxer = GetMuxerName(args);
    const QString videoEncoder = EncoderName(args.videoCodec);
    // GIF counts also when no codec is named but the container is gif, as ffmpeg then picks the
    // gif encoder.
    const bool gif = videoEncoder == QLatin1String("gif") ||
                     (videoEncoder.isEmpty() && muxer == QLatin1String("gif"));
    if (args.noVideo) {
        a << QStringLiteral("-vn");
    } else {
        if (!videoEncoder.isEmpty())
            a << QStringLiteral("-c:v") << videoEncoder;
        // The engine's chain: crop, scale (even sides for subsampled pictures), the rate,
        // and for GIF a palette made for every frame.
        QStringList filters;
        const CROPRECT& crop = args.crop;
        if (crop.left > 0 || crop.top > 0 || crop.right > 0 || crop.bottom > 0)
            filters << QStringLiteral("crop=w=iw-%1:h=ih-%2:x=%3:y=%4:exact=1")
                           .arg(crop.left + crop.right)
                           .arg(crop.top + crop.bottom)
                           .arg(crop.left)
                           .arg(crop.top);
        // A pixelFormat of -1 means none was chosen; the picture is then treated as subsampled,
        // which needs even sides.
        const bool subsampled = !gif && args.pixelFormat == -1;
        if (args.width > 0 && args.height > 0) {
            // Clearing the lowest bit rounds down to even: 641 becomes 640, and 640 stays.
            const int width = subsampled ? args.width & ~1 : args.width;
            const int height = subsampled ? args.height & ~1 : args.height;
            filters << QStringLiteral("scale=w=%1:h=%2:flags=bicubic").arg(width).arg(height);
        } else if (subsampled) {
            // No size was given, but the source or the crop may leave an odd side, so ffmpeg
            // rounds it down when it runs.
            filters << QStringLiteral("scale=w=trunc(iw/2)*2:h=trunc(ih/2)*2:flags=bicubic");
        }
        // Must come last, so that the palette is made from the cropped and scaled picture. One
        // copy of each frame yields its palette and the other is drawn with it.
        if (gif)
            filters << QStringLiteral("split[a][b];[a]palettegen=stats_mode=single[p];"
                                      "[b][p]paletteuse=new=1");
        if (!filters.isEmpty())
            a << QStringLiteral("-vf") << filters.join(QLatin1Char(','));
        // Left out for GIF, where paletteuse already decides the pixel format.
        if (args.pixelFormat != -1 && !gif)
            a << QStringLiteral("-pix_fmt") << GetPixelFormatName(args.pixelFormat);
        if (args.frameRateNum > 0 && args.frameRateDen > 0)
            a << QStringLiteral("-r")
              << QStringLiteral("%1/%2").arg(args.frameRateNum).arg(args.frameRateDen);
    }

    // The size target: the rate for the whole clip to fit, and -fs as the last guard.
    int64_t videoBitRate = args.noVideo ? 0 : args.videoBitRate;
    if (args.maxSize > 0) {
        const int64_t durationMs = GetOutputDurationMs(args, inputDurationMs);
        const vexocommon::SizeBudget budget = PlanSize(args, durationMs);
        if (budget.refused)
            command.comments << QStringLiteral("Morvane refuses this size limit: the clip needs "
                                               "at least %1 bytes.")
                                    .arg(budget.smallestSize);
        else if (budget.videoBitRate > 0)
            videoBitRate = budget.videoBitRate;
        if (budget.videoBitRate > 0)
            command.comments << QStringLiteral(
                "Morvane converts again at a lower video rate when the file comes out larger "
                "than the limit; ffmpeg has no option for that, so -fs may cut this output "
                "short.");
    }
    // Without a positive rate the option is left out and the encoder uses its default.
    if (!args.noVideo && videoBitRate > 0)
        a << QStringLiteral("-b:v") << QString::number(videoBitRate);

    if (args.noAudio) {
        a << QStringLiteral("-an");
    } else {
        const QString audioEncoder = EncoderName(args.audioCodec);
        if (!audioEncoder.isEmpty())
            a << QStringLiteral("-c:a") << audioEncoder;
        // The remark is needed because many ffmpeg builds lack these encoders and would stop with
        // an unknown encoder error.
        if (IsAmr(audioEncoder))
            command.comments << QStringLiteral("Morvane encodes AMR with its own opencore-amr "
                                               "encoder; this needs an ffmpeg built with %1.")
                                    .arg(audioEncoder);
        if (args.channels > 0)
            a << QStringLiteral("-ac") << QString::number(args.channels);
        if (args.sampleRate > 0)
            a << QStringLiteral("-ar") << QString::number(args.sampleRate);
        if (args.audioBitRate > 0)
            a << QStringLiteral("-b:a") << QString::number(args.audioBitRate);
    }

    const QString authorKey =
        UsesAuthorTag(muxer) ? QStringLiteral("author") : QStringLiteral("artist");
    // The pairs point to the strings in args instead of copying them, which is fine while args
    // outlives the loop.
    const std::pair<QString, const QString*> tags[] = {{QStringLiteral("title"), &args.title},
                                                       {authorKey, &args.author},
                                                       {QStringLiteral("copyright"), &args.copyright},
                                                       {QStringLiteral("comment"), &args.comment},
                                                       {QStringLiteral("album"), &args.album}};
    for (const auto& [key, value] : tags) {
        if (!value->isEmpty())
            a << QStringLiteral("-metadata") << key + QLatin1Char('=') + *value;
    }
    if (args.year > 0)
        a << QStringLiteral("-metadata") << QStringLiteral("date=%1").arg(args.year);
    // Track 0 is written and only a negative number means no track, unlike the year, where 0 means
    // none.
    if (args.track >= 0)
        a << QStringLiteral("-metadata") << QStringLiteral("track=%1").arg(args.track);

    // ffmpeg stops writing at about this many bytes, so a file that reaches the limit loses its
    // end.
    if (args.maxSize > 0)
        a << QStringLiteral("-fs") << QString::number(args.maxSize);
    // Names the container outright, so ffmpeg does not guess it from the extension of the output
    // path.
    if (!muxer.isEmpty())
        a << QStringLiteral("-f") << muxer;
    a << args.outputPath;
    return command;
}

QString FormatFfmpegCommand(const FFMPEGCOMMAND& command)
{
    QString text;
    // Each remark takes its own line starting with "# ", so the whole text can be pasted into a
    // shell and only the last line runs.
    for (const QString& comment : command.comments)
        text += QStringLiteral("# ") + comment + QLatin1Char('\n');
    QStringList words;
    words.reserve(command.arguments.size());
    for (const QString& argument : command.arguments)
        words << QuoteForShell(argument);
    return text + words.join(QLatin1Char(' ')) + QLatin1Char('\n');
}

bool MakeItemFfmpegCommand(const CConvertItem& item, QString& text, QString& reason)
{
    // FillArgs clamps the item's clip and crop: work on a copy.
    CConvertItem copy(item);
    CEncodeArgs args;
    if (!copy.FillArgs(args)) {
        // The same wording as in a real run. On failure only reason is set and text stays as it
        // was; on success it is the other way round.
        if (copy.inputPath.isEmpty() || !QFileInfo(copy.inputPath).isFile())
            reason = QStringLiteral("The input file '%1' no longer exists.").arg(copy.inputPath);
        else if (!copy.preset)
            reason = QStringLiteral("No output format was chosen.");
        else
            reason =
                QStringLiteral("The output format cannot be applied to '%1'.").arg(copy.inputPath);
        return false;
    }
    // The input's full length goes along because the size plan needs a duration to work out a
    // rate.
    text = FormatFfmpegCommand(BuildFfmpegCommand(args, copy.inputInfo.GetDurationMs()));
    return true;
}
