#include "core/ffmpeg_command.h"

#include <cstring>

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

#include "catalog/catalog_types.h"
#include "container_keeps.h"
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

// The engine's encoder options at the preset's effort (catalog flags), as ffmpeg options for
// the stream kind ("v", "a").
void AppendEncoderOptions(QStringList& a, const QString& encoder, const char* kind,
                          uint32_t effort = 0)
{
    const vexocommon::EncoderEffort level =
        (effort & PIF_EFFORT_FASTER)    ? vexocommon::EncoderEffort::Faster
        : (effort & PIF_EFFORT_SMALLER) ? vexocommon::EncoderEffort::Smaller
                                        : vexocommon::EncoderEffort::Balanced;
    for (const auto& [key, value] : vexocommon::EncoderOptionsFor(encoder.toStdString(), level))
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

// FFmpeg's own rate-controlled encoders, which the engine runs in two passes for a size
// target (the libraries' encoders keep their own records and get one).
constexpr const char* kTwoPassEncoders =
    " mpeg1video mpeg2video mpeg4 h263 h263p flv msmpeg4v2 msmpeg4 wmv1 wmv2 ";
// Encoders whose streams cannot say that their pixels are not square: the engine gives
// them square pixels at the shape the picture is shown with.
constexpr const char* kSquarePixelEncoders =
    " libvpx libvpx-vp9 libaom-av1 libsvtav1 librav1e flv ";

// Tags as the engine writes them: the container's from the request, else the input's but
// for those the output's own muxer writes; on each video and audio stream only its
// language; on each kept subtitle track all of the track's own.
void AppendTagOptions(QStringList& a, const CEncodeArgs& args, const QString& muxer,
                      const STREAMLANGUAGES& languages, const QList<int>& keptSubtitles,
                      bool keepsCreationTime)
{
    a << QStringLiteral("-map_metadata:s") << QStringLiteral("-1");
    const QString authorKey =
        UsesAuthorTag(muxer) ? QStringLiteral("author") : QStringLiteral("artist");
    QStringList written;
    const std::pair<QString, const QString*> tags[] = {
        {QStringLiteral("title"), &args.title},
        {authorKey, &args.author},
        {QStringLiteral("copyright"), &args.copyright},
        {QStringLiteral("comment"), &args.comment},
        {QStringLiteral("album"), &args.album}};
    for (const auto& [key, value] : tags) {
        if (!value->isEmpty())
            written << key + QLatin1Char('=') + *value;
    }
    if (args.year > 0)
        written << QStringLiteral("date=%1").arg(args.year);
    if (args.track >= 0)
        written << QStringLiteral("track=%1").arg(args.track);
    if (!written.isEmpty()) {
        a << QStringLiteral("-map_metadata:g") << QStringLiteral("-1");
        for (const QString& tag : std::as_const(written))
            a << QStringLiteral("-metadata") << tag;
    } else {
        // an empty value removes a tag ffmpeg copied over
        for (const char* key :
             {"major_brand", "minor_version", "compatible_brands", "creation_time", "duration"}) {
            if (keepsCreationTime && std::strcmp(key, "creation_time") == 0)
                continue;
            a << QStringLiteral("-metadata") << QLatin1String(key) + QLatin1Char('=');
        }
    }
    if (!args.noVideo && !languages.video.isEmpty())
        a << QStringLiteral("-metadata:s:v:0") << QStringLiteral("language=") + languages.video;
    if (!args.noAudio && !languages.audio.isEmpty())
        a << QStringLiteral("-metadata:s:a:0") << QStringLiteral("language=") + languages.audio;
    for (int i = 0; i < keptSubtitles.size(); ++i)
        a << QStringLiteral("-map_metadata:s:s:%1").arg(i)
          << QStringLiteral("0:s:s:%1").arg(keptSubtitles[i]);
}

// What a device's player takes, as the engine gives it to the video encoder: H.264 profile
// and level, the most B-frames (none in baseline), and the rate buffer.
void AppendDeviceLimits(QStringList& a, const CEncodeArgs& args, const QString& encoder,
                        int64_t bitRate)
{
    const bool h264 = encoder == QLatin1String("libx264") || encoder == QLatin1String("h264") ||
                      encoder.startsWith(QLatin1String("h264_"));
    if (h264 && !args.videoProfile.isEmpty())
        a << QStringLiteral("-profile:v") << args.videoProfile;
    if (h264 && args.videoLevel > 0)
        a << QStringLiteral("-level:v")
          << QStringLiteral("%1.%2").arg(args.videoLevel / 10).arg(args.videoLevel % 10);
    if (args.videoProfile == QLatin1String("baseline"))
        a << QStringLiteral("-bf:v") << QStringLiteral("0");
    else if (args.maxBFrames >= 0)
        a << QStringLiteral("-bf:v") << QString::number(args.maxBFrames);
    int64_t buffer = args.bufferSize;
    if (args.maxRate > 0) {
        a << QStringLiteral("-maxrate:v") << QString::number(args.maxRate);
        // a maximum rate is measured over a buffer of one second unless one is given
        if (buffer <= 0)
            buffer = args.maxRate;
    }
    if (buffer > 0) {
        a << QStringLiteral("-bufsize:v") << QString::number(buffer)
          << QStringLiteral("-rc_init_occupancy:v") << QString::number(buffer * 3 / 4);
        if (bitRate > 0)
            a << QStringLiteral("-bt:v") << QString::number(bitRate / 8);
    }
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

namespace {

// What starts a PrivateFile word: no path the program prints starts with it (they are
// absolute), and a shell word never holds it.
constexpr QChar kPrivateMark(0x1);
// The folder as the shell sees it: an empty variable (mktemp failed) stops the command
// rather than writing to the root folder.
const QString kPrivateFolderWord = QStringLiteral("\"${morvane_tmp:?}\"/");

} // namespace

QString PrivateFile(const QString& name)
{
    return kPrivateMark + name;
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
                                 const QStringList& subtitleCodecs,
                                 const STREAMLANGUAGES& languages)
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
    const QString videoEncoder = EncoderName(args.videoCodec);
    const bool gif = !args.noVideo && (videoEncoder == QLatin1String("gif") ||
                                       (videoEncoder.isEmpty() && muxer == QLatin1String("gif")));
    // A GIF's one palette, made by a first command over the whole clip, is the next input.
    const QString palettePath = PrivateFile(QStringLiteral("palette.png"));
    const int paletteInput = args.input2Path.isEmpty() ? 1 : 2;
    QStringList paletteCommand = a;
    if (gif) {
        if (!args.overwrite)
            paletteCommand.insert(1, QStringLiteral("-y")); // the palette is the command's own
        a << QStringLiteral("-i") << palettePath;
    }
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
    // The engine keeps every subtitle track of the first input but the one drawn in,
    // where the container holds its kind: text in Matroska as it is (or as SubRip), in
    // the MP4 family as mov_text, in WebM as WebVTT; DVD and Blu-ray pictures as they are.
    const bool mp4Family = muxer == QLatin1String("mp4") || muxer == QLatin1String("mov") ||
                           muxer == QLatin1String("ipod");
    const bool webm = muxer == QLatin1String("webm");
    const vexocommon::ContainerKeeps keeps = vexocommon::WhatContainerKeeps(muxer.toStdString());
    QList<int> keptSubtitles;
    for (int i = 0; !args.noVideo && i < subtitleCodecs.size(); ++i) {
        const bool text = IsTextSubtitleCodecName(subtitleCodecs[i]);
        if (i != args.burnSubtitles && (text ? keeps.textSubtitles : keeps.pictureSubtitles))
            keptSubtitles << i;
    }
    // The video comes out of a graph (named [video]) when pictures are laid over it or a
    // palette comes in on a second input.
    const bool graph = burnPictures || gif;
    // Naming the subtitles or the graph's picture turns ffmpeg's own choice of streams
    // off: the video and audio are named too, as the engine chooses them.
    if (graph)
        a << QStringLiteral("-map") << QStringLiteral("[video]");
    if (mapped) {
        if (!graph)
            a << QStringLiteral("-map") << videoStream;
        a << QStringLiteral("-map")
          << QStringLiteral("%1:%2").arg(args.map2File).arg(args.map2Stream);
    } else if (graph || !keptSubtitles.isEmpty()) {
        if (!args.noVideo && !graph)
            a << QStringLiteral("-map") << videoStream + QLatin1Char('?');
        if (!args.noAudio)
            a << QStringLiteral("-map")
              << QStringLiteral("%1:a:0?").arg(args.input2Path.isEmpty() ? 0 : 1);
    }
    for (const int track : keptSubtitles)
        a << QStringLiteral("-map") << QStringLiteral("0:s:%1").arg(track);
    if (keptSubtitles.isEmpty())
        a << QStringLiteral("-sn");
    a << QStringLiteral("-dn");
    // ffmpeg clips the chapters to -ss and -t as the engine does
    if (!keeps.chapters)
        a << QStringLiteral("-map_chapters") << QStringLiteral("-1");
    AppendTagOptions(a, args, muxer, languages, keptSubtitles, keeps.creationTime);
    if (keeps.creationTime && args.start > 0)
        command.comments << QStringLiteral("Morvane moves the recording time on by the clip's "
                                           "start; ffmpeg keeps the input's.");
    if (args.duration > 0)
        a << QStringLiteral("-t") << SecondsText(args.duration);

    // The copying presets: the packets go as they are, through no filter.
    const bool copyVideo = videoEncoder == QLatin1String(kCopyCodecName);
    if (args.noVideo) {
        a << QStringLiteral("-vn");
    } else if (copyVideo) {
        a << QStringLiteral("-c:v") << videoEncoder;
    } else {
        if (!videoEncoder.isEmpty())
            a << QStringLiteral("-c:v") << videoEncoder;
        AppendEncoderOptions(a, videoEncoder, "v", args.effort);
        // Players of the MP4 family take H.265 tagged "hvc1" only.
        if (videoEncoder == QLatin1String("libx265") && mp4Family)
            a << QStringLiteral("-tag:v") << QStringLiteral("hvc1");
        // The engine's chain: the picture turned upright (ffmpeg does that by itself, from
        // the same rotation tag) and deinterlaced, a text subtitle track drawn in, crop,
        // scale (even sides for subsampled pictures; fitted and padded for a device),
        // picture subtitles laid over, the rate, and for GIF the clip's one palette.
        QStringList filters;
        if (args.deinterlace == DEINTERLACE_ON) {
            filters << QStringLiteral("yadif=mode=send_frame:parity=auto:deint=all");
        } else if (args.deinterlace != DEINTERLACE_OFF) {
            // What the stream states is what ffmpeg's decoder marks on each picture.
            filters << QStringLiteral("yadif=mode=send_frame:parity=auto:deint=interlaced");
            command.comments << QStringLiteral(
                "Morvane deinterlaces a stream that states no field order when its first "
                "pictures look interlaced; this command deinterlaces only pictures marked "
                "interlaced.");
        }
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
        // A device's profile codes 4:2:0 pictures only.
        const bool deviceProfile = !args.videoProfile.isEmpty();
        const bool subsampled = !gif && (args.pixelFormat == -1 || deviceProfile);
        const bool sized = args.width > 0 && args.height > 0;
        const bool squareOnly = !args.padToSize && IsListed(videoEncoder, kSquarePixelEncoders);
        if (sized && (args.padToSize || squareOnly)) {
            // As the engine does: fitted inside by the shape it is shown with (dar), sides a
            // multiple of the step, square pixels; centred on black when padded.
            const int step = subsampled ? 2 : 1;
            const int width = args.width / step * step;
            const int height = args.height / step * step;
            filters << QStringLiteral("scale=w='if(gte(dar*%2,%1),%1,min(%1,max(%3,%3*round(%2*"
                                      "dar/%3))))':h='if(gte(dar*%2,%1),min(%2,max(%3,%3*round(%1/"
                                      "dar/%3))),%2)':flags=bicubic")
                           .arg(width)
                           .arg(height)
                           .arg(step);
            if (args.padToSize)
                filters << QStringLiteral("pad=w=%1:h=%2:x=(ow-iw)/2:y=(oh-ih)/2:color=black")
                               .arg(width)
                               .arg(height);
            filters << QStringLiteral("setsar=sar=1");
        } else if (!sized && squareOnly &&
                   (muxer == QLatin1String("flv") || muxer == QLatin1String("swf"))) {
            // Neither the stream nor the container can say the pixel shape: the width is
            // made what the picture is shown with.
            const int step = subsampled ? 2 : 1;
            filters << QStringLiteral("scale=w='max(%1,%1*round(ih*dar/%1))':h=ih:flags=bicubic")
                           .arg(step)
                    << QStringLiteral("setsar=sar=1");
        } else if (args.width > 0 && args.height > 0) {
            const int width = subsampled ? args.width & ~1 : args.width;
            const int height = subsampled ? args.height & ~1 : args.height;
            filters << QStringLiteral("scale=w=%1:h=%2:flags=bicubic").arg(width).arg(height);
        } else if (subsampled) {
            filters << QStringLiteral("scale=w=trunc(iw/2)*2:h=trunc(ih/2)*2:flags=bicubic");
        }
        const bool rateGiven = args.frameRateNum > 0 && args.frameRateDen > 0;
        const QString rate = QStringLiteral("%1/%2").arg(args.frameRateNum).arg(args.frameRateDen);
        const QString chain =
            filters.isEmpty() ? QStringLiteral("null") : filters.join(QLatin1Char(','));
        if (graph) {
            QString description = QStringLiteral("[%1]%2").arg(videoStream, chain);
            if (burnPictures)
                // The track's canvas scaled to the output picture, laid over it.
                description += QStringLiteral("[picture];[0:s:%1][picture]scale2ref=flags="
                                              "bicubic[subtitles][base];[base][subtitles]"
                                              "overlay=eof_action=pass")
                                   .arg(args.burnSubtitles);
            if (gif) {
                if (rateGiven)
                    description += QStringLiteral(",fps=fps=%1:start_time=0").arg(rate);
                description += QStringLiteral("[frames];[frames][%1:v]paletteuse=dither="
                                              "sierra2_4a:diff_mode=rectangle")
                                   .arg(paletteInput);
                // The palette pass sees the picture without subtitle pictures, as the
                // engine's does.
                QString paletteChain = chain;
                if (rateGiven)
                    paletteChain += QStringLiteral(",fps=fps=%1:start_time=0").arg(rate);
                if (args.duration > 0)
                    paletteCommand << QStringLiteral("-t") << SecondsText(args.duration);
                paletteCommand << QStringLiteral("-an") << QStringLiteral("-sn")
                               << QStringLiteral("-dn") << QStringLiteral("-map") << videoStream
                               << QStringLiteral("-vf")
                               << paletteChain + QStringLiteral(",palettegen=stats_mode=full")
                               << QStringLiteral("-frames:v") << QStringLiteral("1")
                               << QStringLiteral("-update") << QStringLiteral("1") << palettePath;
                command.before << paletteCommand;
                command.privateFolder = true;
            }
            a << QStringLiteral("-filter_complex") << description + QStringLiteral("[video]");
        } else if (!filters.isEmpty()) {
            a << QStringLiteral("-vf") << chain;
        }
        if (deviceProfile && !gif)
            a << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p");
        else if (args.pixelFormat != -1 && !gif)
            a << QStringLiteral("-pix_fmt") << GetPixelFormatName(args.pixelFormat);
        if (rateGiven && !gif)
            a << QStringLiteral("-r") << rate;
    }

    // The size target: the rate for the whole clip to fit, and -fs as the last guard.
    int64_t videoBitRate = args.noVideo ? 0 : args.videoBitRate;
    bool twoPass = false;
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
        twoPass = !budget.refused && budget.videoBitRate > 0 && !args.hardware &&
                  IsListed(videoEncoder, kTwoPassEncoders);
        if (twoPass)
            command.comments << QStringLiteral("Morvane keeps the first pass's file when it "
                                               "fits the limit; the second pass lands nearer "
                                               "to the limit.");
    }
    if (!args.noVideo && !copyVideo && videoBitRate > 0)
        a << QStringLiteral("-b:v") << QString::number(videoBitRate);
    if (!args.noVideo && !gif && !copyVideo)
        AppendDeviceLimits(a, args, videoEncoder, videoBitRate);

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

    if (!keptSubtitles.isEmpty() && (mp4Family || webm)) {
        a << QStringLiteral("-c:s")
          << (webm ? QStringLiteral("webvtt") : QStringLiteral("mov_text"));
    } else {
        for (int i = 0; i < keptSubtitles.size(); ++i) {
            const QString& codec = subtitleCodecs[keptSubtitles[i]];
            const bool asSubRip =
                IsTextSubtitleCodecName(codec) && !IsListed(codec, kMatroskaTextCodecs);
            a << QStringLiteral("-c:s:%1").arg(i)
              << (asSubRip ? QStringLiteral("srt") : QStringLiteral("copy"));
        }
    }

    if (twoPass) {
        // The first pass only writes its record; the second spends the rate by it.
        const QString record = PrivateFile(QStringLiteral("pass"));
        QStringList first = a;
        first << QStringLiteral("-pass") << QStringLiteral("1") << QStringLiteral("-passlogfile")
              << record << QStringLiteral("-f") << QStringLiteral("null") << QStringLiteral("-");
        if (!args.overwrite)
            first.insert(1, QStringLiteral("-nostdin"));
        command.before << first;
        a << QStringLiteral("-pass") << QStringLiteral("2") << QStringLiteral("-passlogfile")
          << record;
        command.privateFolder = true;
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
    if (command.privateFolder)
        text += QStringLiteral("morvane_tmp=$(mktemp -d)\n");
    QList<QStringList> lines = command.before;
    lines << command.arguments << command.after;
    for (const QStringList& line : std::as_const(lines)) {
        QStringList words;
        words.reserve(line.size());
        for (const QString& argument : line) {
            words << (argument.startsWith(kPrivateMark)
                          ? kPrivateFolderWord + QuoteForShell(argument.mid(1))
                          : QuoteForShell(argument));
        }
        text += words.join(QLatin1Char(' ')) + QLatin1Char('\n');
    }
    if (command.privateFolder)
        text += QStringLiteral("rm -rf -- \"${morvane_tmp:?}\"\n");
    return text;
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
    // The languages of the streams the engine takes from the first input.
    const auto languageOf = [&copy](int file, int stream) {
        const STREAMINFO* info = file == 0 ? copy.inputInfo.GetStream(stream) : nullptr;
        return info ? QString::fromUtf8(info->language) : QString();
    };
    const bool mapped = args.map1File >= 0 && args.map2File >= 0;
    STREAMLANGUAGES languages;
    languages.video = mapped ? languageOf(args.map1File, args.map1Stream)
                             : languageOf(0, copy.inputInfo.firstVideo);
    languages.audio = mapped                      ? languageOf(args.map2File, args.map2Stream)
                      : args.input2Path.isEmpty() ? languageOf(0, copy.inputInfo.firstAudio)
                                                  : QString();
    // A size limit the preset's picture cannot meet: the smaller picture and audio rate
    // the engine chooses, asked for in the command.
    if (args.maxSize > 0) {
        const int videoIndex = mapped ? (args.map1File == 0 ? args.map1Stream : -1)
                                      : copy.inputInfo.firstVideo;
        const vexocommon::SizeFit fit =
            PlanSizeFit(args, GetOutputDurationMs(args, copy.inputInfo.GetDurationMs()),
                        videoIndex >= 0 ? copy.inputInfo.GetStream(videoIndex) : nullptr);
        if (!fit.budget.refused && fit.scaled) {
            args.width = fit.width;
            args.height = fit.height;
        }
        if (!fit.budget.refused && fit.audioLowered)
            args.audioBitRate = int(fit.audioBitRate);
    }
    FFMPEGCOMMAND command =
        BuildFfmpegCommand(args, copy.inputInfo.GetDurationMs(), subtitleCodecs, languages);
    if (output.action == EOutputAction::Ask)
        command.comments << QStringLiteral("Morvane asks before it replaces the existing '%1'; so "
                                           "does this command.")
                                .arg(output.path);
    text = FormatFfmpegCommand(command);
    return true;
}

} // namespace

bool MakeJobFfmpegCommands(const CConvertJob& job, QString& text, QStringList& reasons,
                           qsizetype maxRows, qsizetype* files)
{
    const QList<OUTPUTNAME> names = NameOutputs(job);
    qsizetype row = 0;
    if (files)
        *files = 0;
    for (const CConvertItem* item : job.items) {
        if (!item)
            continue;
        if (maxRows >= 0 && row >= maxRows)
            break;
        QString command;
        QString reason;
        if (MakeItemFfmpegCommand(*item, job.preset, names[row], command, reason,
                                  job.burnSubtitles)) {
            text += command;
            // a kept output gives only a comment
            if (files && names[row].action != EOutputAction::Keep)
                ++*files;
        } else
            reasons << reason;
        ++row;
    }
    return reasons.isEmpty();
}
