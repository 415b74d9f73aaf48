#include "core/ffmpeg_command.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

#include "core/convert_item.h"
#include "core/convert_job.h"
#include "core/encode_args.h"
#include "core/output_names.h"
#include "core/size_plan.h"
#include "encoder_options.h"

namespace {

QString SecondsText(int64_t ms)
{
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
    return codec;
}

bool IsAmr(const QString& encoder)
{
    return encoder == QLatin1String("libopencore_amrnb") ||
           encoder == QLatin1String("libvo_amrwbenc");
}

// Subtitle codecs by what their tracks hold (the engine keeps text tracks only), each
// name between blanks.
constexpr const char* kTextSubtitleCodecs =
    " subrip srt ass ssa mov_text webvtt text microdvd subviewer subviewer1 sami jacosub "
    "realtext stl pjs mpl2 vplayer eia_608 hdmv_text_subtitle ttml ";
constexpr const char* kPictureSubtitleCodecs =
    " dvd_subtitle dvb_subtitle hdmv_pgs_subtitle xsub dvb_teletext arib_caption ";
// Text codecs Matroska holds as they are; the engine writes the others as SubRip.
constexpr const char* kMatroskaTextCodecs = " subrip srt ass text webvtt hdmv_text_subtitle ";

bool IsListed(const QString& name, const char* list)
{
    return !name.isEmpty() && !name.contains(QLatin1Char(' ')) &&
           QLatin1String(list).contains(QLatin1Char(' ') + name + QLatin1Char(' '));
}

// The engine's encoder options, as ffmpeg options for the stream kind ("v", "a").
void AppendEncoderOptions(QStringList& a, const QString& encoder, const char* kind)
{
    for (const auto& [key, value] : vexocommon::EncoderOptionsFor(encoder.toStdString()))
        a << QStringLiteral("-%1:%2").arg(QString::fromStdString(key), QLatin1String(kind))
          << QString::fromStdString(value);
}

// A value inside a filter graph: one level of escaping for the option parser, one for the
// graph parser, so no character of a file name can end the value or add a filter.
QString EscapeFilterValue(const QString& value)
{
    const auto escape = [](const QString& text) {
        QString escaped;
        for (const QChar c : text) {
            if (QStringLiteral("\\':=,;[] \t\n\r").contains(c))
                escaped += QLatin1Char('\\');
            escaped += c;
        }
        return escaped;
    };
    return escape(escape(value));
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
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

bool IsSubtitleCodecName(const QString& codec)
{
    return IsListed(codec, kTextSubtitleCodecs) || IsListed(codec, kPictureSubtitleCodecs);
}

bool IsTextSubtitleCodecName(const QString& codec)
{
    return IsListed(codec, kTextSubtitleCodecs);
}

FFMPEGCOMMAND BuildFfmpegCommand(const CEncodeArgs& args, int64_t inputDurationMs,
                                 const QStringList& subtitleCodecs)
{
    FFMPEGCOMMAND command;
    QStringList& a = command.arguments;
    a << QStringLiteral("ffmpeg");
    // Without leave to replace an existing output ffmpeg asks, as the run does; it needs
    // its standard input for that.
    if (args.overwrite)
        a << QStringLiteral("-nostdin") << QStringLiteral("-y");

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
    const QString muxer = GetMuxerName(args);
    const bool mapped =
        args.map1File >= 0 && args.map1Stream >= 0 && args.map2File >= 0 && args.map2Stream >= 0;
    const QString videoStream =
        mapped ? QStringLiteral("%1:%2").arg(args.map1File).arg(args.map1Stream)
               : QStringLiteral("0:V:0");
    // The subtitle track drawn into the picture, when it holds pictures (text is drawn by
    // the subtitles filter of the video chain).
    const bool burning =
        !args.noVideo && args.burnSubtitles >= 0 && args.burnSubtitles < subtitleCodecs.size();
    const bool burnPictures =
        burning && !IsTextSubtitleCodecName(subtitleCodecs[args.burnSubtitles]);
    if (!args.noVideo && args.burnSubtitles >= 0 && !burning)
        command.comments << QStringLiteral("Morvane refuses this file: it has no subtitle "
                                           "track %1 to draw into the picture.")
                                .arg(args.burnSubtitles);
    // The engine keeps every text subtitle track of the first input but the one drawn in,
    // where the container holds text: Matroska as they are (or as SubRip), the MP4 family
    // as mov_text.
    const bool mp4Family = muxer == QLatin1String("mp4") || muxer == QLatin1String("mov") ||
                           muxer == QLatin1String("ipod");
    const bool matroska = muxer == QLatin1String("matroska");
    QList<int> keptSubtitles;
    for (int i = 0; (mp4Family || matroska) && i < subtitleCodecs.size(); ++i) {
        if (i != args.burnSubtitles && IsTextSubtitleCodecName(subtitleCodecs[i]))
            keptSubtitles << i;
    }
    // Naming the subtitles or the graph's picture turns ffmpeg's own choice of streams
    // off: the video and audio are named too, as the engine chooses them.
    if (burnPictures)
        a << QStringLiteral("-map") << QStringLiteral("[video]"); // the graph's output, below
    if (mapped) {
        if (!burnPictures)
            a << QStringLiteral("-map") << videoStream;
        a << QStringLiteral("-map")
          << QStringLiteral("%1:%2").arg(args.map2File).arg(args.map2Stream);
    } else if (burnPictures || !keptSubtitles.isEmpty()) {
        if (!args.noVideo && !burnPictures)
            a << QStringLiteral("-map") << videoStream + QLatin1Char('?');
        if (!args.noAudio)
            a << QStringLiteral("-map")
              << QStringLiteral("%1:a:0?").arg(args.input2Path.isEmpty() ? 0 : 1);
    }
    for (const int track : keptSubtitles)
        a << QStringLiteral("-map") << QStringLiteral("0:s:%1").arg(track);
    if (keptSubtitles.isEmpty())
        a << QStringLiteral("-sn");
    // The engine writes only the tags it is given.
    a << QStringLiteral("-dn") << QStringLiteral("-map_metadata") << QStringLiteral("-1")
      << QStringLiteral("-map_chapters") << QStringLiteral("-1");
    if (args.duration > 0)
        a << QStringLiteral("-t") << SecondsText(args.duration);

    const QString videoEncoder = EncoderName(args.videoCodec);
    const bool gif = videoEncoder == QLatin1String("gif") ||
                     (videoEncoder.isEmpty() && muxer == QLatin1String("gif"));
    if (args.noVideo) {
        a << QStringLiteral("-vn");
    } else {
        if (!videoEncoder.isEmpty())
            a << QStringLiteral("-c:v") << videoEncoder;
        AppendEncoderOptions(a, videoEncoder, "v");
        // Players of the MP4 family take H.265 tagged "hvc1" only.
        if (videoEncoder == QLatin1String("libx265") && mp4Family)
            a << QStringLiteral("-tag:v") << QStringLiteral("hvc1");
        // The engine's chain: a text subtitle track drawn in, crop, scale (even sides for
        // subsampled pictures; fitted and padded for a device), picture subtitles laid over,
        // the rate, and for GIF a palette made for every frame.
        QStringList filters;
        if (burning && !burnPictures) {
            // The subtitles filter reads the events on the file's own timeline; the seek
            // before the input starts the frames at 0.
            const QString shift = SecondsText(args.start);
            if (args.start > 0)
                filters << QStringLiteral("setpts=PTS+%1/TB").arg(shift);
            filters << QStringLiteral("subtitles=filename=%1:si=%2")
                           .arg(EscapeFilterValue(QStringLiteral("file:") + args.inputPath))
                           .arg(args.burnSubtitles);
            if (args.start > 0)
                filters << QStringLiteral("setpts=PTS-%1/TB").arg(shift);
        }
        const CROPRECT& crop = args.crop;
        if (crop.left > 0 || crop.top > 0 || crop.right > 0 || crop.bottom > 0)
            filters << QStringLiteral("crop=w=iw-%1:h=ih-%2:x=%3:y=%4:exact=1")
                           .arg(crop.left + crop.right)
                           .arg(crop.top + crop.bottom)
                           .arg(crop.left)
                           .arg(crop.top);
        const bool subsampled = !gif && args.pixelFormat == -1;
        if (args.width > 0 && args.height > 0 && args.padToSize) {
            // As the engine does: fitted inside by the shape it is shown with (dar), sides a
            // multiple of the step, centred on black, square pixels.
            const int step = subsampled ? 2 : 1;
            const int width = args.width / step * step;
            const int height = args.height / step * step;
            filters << QStringLiteral("scale=w='if(gte(dar*%2,%1),%1,min(%1,max(%3,%3*round(%2*"
                                      "dar/%3))))':h='if(gte(dar*%2,%1),min(%2,max(%3,%3*round(%1/"
                                      "dar/%3))),%2)':flags=bicubic")
                           .arg(width)
                           .arg(height)
                           .arg(step)
                    << QStringLiteral("pad=w=%1:h=%2:x=(ow-iw)/2:y=(oh-ih)/2:color=black")
                           .arg(width)
                           .arg(height)
                    << QStringLiteral("setsar=sar=1");
        } else if (args.width > 0 && args.height > 0) {
            const int width = subsampled ? args.width & ~1 : args.width;
            const int height = subsampled ? args.height & ~1 : args.height;
            filters << QStringLiteral("scale=w=%1:h=%2:flags=bicubic").arg(width).arg(height);
        } else if (subsampled) {
            filters << QStringLiteral("scale=w=trunc(iw/2)*2:h=trunc(ih/2)*2:flags=bicubic");
        }
        const QString palette = QStringLiteral("split[a][b];[a]palettegen=stats_mode=single[p];"
                                               "[b][p]paletteuse=new=1");
        if (burnPictures) {
            // The track's canvas scaled to the output picture, laid over it.
            QString graph =
                QStringLiteral("[%1]%2[picture];[0:s:%3][picture]scale2ref=flags="
                               "bicubic[subtitles][base];[base][subtitles]overlay="
                               "eof_action=pass")
                    .arg(videoStream, filters.isEmpty() ? QStringLiteral("null")
                                                        : filters.join(QLatin1Char(',')))
                    .arg(args.burnSubtitles);
            if (gif)
                graph += QLatin1Char(',') + palette;
            a << QStringLiteral("-filter_complex") << graph + QStringLiteral("[video]");
        } else {
            if (gif)
                filters << palette;
            if (!filters.isEmpty())
                a << QStringLiteral("-vf") << filters.join(QLatin1Char(','));
        }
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
    if (!args.noVideo && videoBitRate > 0)
        a << QStringLiteral("-b:v") << QString::number(videoBitRate);

    if (args.noAudio) {
        a << QStringLiteral("-an");
    } else {
        const QString audioEncoder = EncoderName(args.audioCodec);
        if (!audioEncoder.isEmpty())
            a << QStringLiteral("-c:a") << audioEncoder;
        AppendEncoderOptions(a, audioEncoder, "a");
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
    const std::pair<QString, const QString*> tags[] = {
        {QStringLiteral("title"), &args.title},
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
    if (args.track >= 0)
        a << QStringLiteral("-metadata") << QStringLiteral("track=%1").arg(args.track);

    if (mp4Family && !keptSubtitles.isEmpty()) {
        a << QStringLiteral("-c:s") << QStringLiteral("mov_text");
    } else {
        for (int i = 0; i < keptSubtitles.size(); ++i)
            a << QStringLiteral("-c:s:%1").arg(i)
              << (IsListed(subtitleCodecs[keptSubtitles[i]], kMatroskaTextCodecs)
                      ? QStringLiteral("copy")
                      : QStringLiteral("srt"));
    }

    if (args.maxSize > 0)
        a << QStringLiteral("-fs") << QString::number(args.maxSize);
    if (!muxer.isEmpty())
        a << QStringLiteral("-f") << muxer;
    a << args.outputPath;
    return command;
}

QString FormatFfmpegCommand(const FFMPEGCOMMAND& command)
{
    QString text;
    for (QString comment : command.comments) {
        // a line break in a file name must not end the comment and start a command
        for (QChar& c : comment) {
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                c = u'?';
        }
        text += QStringLiteral("# ") + comment + QLatin1Char('\n');
    }
    if (command.arguments.isEmpty())
        return text;
    QStringList words;
    words.reserve(command.arguments.size());
    for (const QString& argument : command.arguments)
        words << QuoteForShell(argument);
    return text + words.join(QLatin1Char(' ')) + QLatin1Char('\n');
}

namespace {

// The command of one row (MakeJobFfmpegCommands): an existing output the policy keeps gives
// a comment line in place of the command, one the question settles a command that asks too.
bool MakeItemFfmpegCommand(const CConvertItem& item, CPreset* preset, const OUTPUTNAME& output,
                           QString& text, QString& reason, int burnSubtitles)
{
    if (output.action == EOutputAction::Keep) {
        // the run skips the row before it looks at anything else
        FFMPEGCOMMAND comment;
        comment.comments << QStringLiteral("Morvane skips '%1': it keeps the existing '%2'.")
                                .arg(item.inputPath, output.path);
        text = FormatFfmpegCommand(comment);
        return true;
    }
    // FillArgs clamps the item's clip and crop: work on a copy.
    CConvertItem copy(item);
    copy.preset = preset;
    copy.outputPath = output.path;
    CEncodeArgs args;
    if (!copy.FillArgs(args)) {
        if (copy.inputPath.isEmpty() || !QFileInfo(copy.inputPath).isFile())
            reason =
                QCoreApplication::translate("CConvertRun", "The input file '%1' no longer exists.")
                    .arg(copy.inputPath);
        else if (!copy.preset)
            reason = QCoreApplication::translate("CConvertRun", "No output format was chosen.");
        else
            reason = QCoreApplication::translate("CConvertRun",
                                                 "The output format cannot be applied to '%1'.")
                         .arg(copy.inputPath);
        return false;
    }
    args.burnSubtitles = burnSubtitles;
    args.overwrite = output.action != EOutputAction::Ask;
    QStringList subtitleCodecs;
    for (int i = 0; i < copy.inputInfo.GetStreamCount(); ++i) {
        const QString codec = QString::fromLatin1(copy.inputInfo.GetStream(i)->codecName);
        if (IsSubtitleCodecName(codec))
            subtitleCodecs << codec;
    }
    FFMPEGCOMMAND command =
        BuildFfmpegCommand(args, copy.inputInfo.GetDurationMs(), subtitleCodecs);
    if (output.action == EOutputAction::Ask)
        command.comments << QStringLiteral("Morvane asks before it replaces the existing '%1'; so "
                                           "does this command.")
                                .arg(output.path);
    text = FormatFfmpegCommand(command);
    return true;
}

} // namespace

bool MakeJobFfmpegCommands(const CConvertJob& job, QString& text, QStringList& reasons,
                           qsizetype maxRows)
{
    const QList<OUTPUTNAME> names = NameOutputs(job);
    qsizetype row = 0;
    for (const CConvertItem* item : job.items) {
        if (!item)
            continue;
        if (maxRows >= 0 && row >= maxRows)
            break;
        QString command;
        QString reason;
        if (MakeItemFfmpegCommand(*item, job.preset, names[row], command, reason,
                                  job.burnSubtitles))
            text += command;
        else
            reasons << reason;
        ++row;
    }
    return reasons.isEmpty();
}
