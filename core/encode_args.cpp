/*
 * Turns an argument record into one line of command text for the encoder. BuildCommandLine walks
 * the record in a fixed order: inputs, stream maps, time and size limits, crop, tags, format,
 * picture, sound, the remaining switches and last the output path. A field at its unset value
 * writes nothing, and the small append helpers keep the tokens apart. Paths and tags pass through
 * QuoteCommandToken on the way; codec, profile and format names are written as they stand, so they
 * must not contain blanks.
 */
#include "core/encode_args.h"

#include <array>

#include "catalog/catalog_types.h"
#include "catalog/value_text.h"
#include "core/convert_item.h"

namespace {

// The position in this table is the number a record's pixelFormat holds, so entries must keep
// their places: 0 gives yuv420p and 13 gives rgb24.
constexpr std::array<const char*, 40> kPixelFormats = {
    "yuv420p",   "yuv422p",  "yuv444p",   "yuyv422",   "uyvy422",  "yuv410p", "yuv411p", "yuv440p",
    "yuva420p",  "yuvj420p", "yuvj422p",  "yuvj444p",  "yuvj440p", "rgb24",   "bgr24",   "rgb32",
    "rgb565",    "rgb555",   "gray16be",  "gray16le",  "gray",     "monow",   "monob",   "pal8",
    "xvmcmc",    "xvmcidct", "uyyvyy411", "bgr32",     "bgr565",   "bgr555",  "rgb8",    "rgb4",
    "rgb4_byte", "bgr8",     "bgr4",      "bgr4_byte", "nv12",     "nv12",    "bgr32_1", "rgb32_1"};

QString TimeText(int ms)
{
    return FormatTime(ms, false, true, true);
}

// Appends one token after one blank; an empty token is left out.
void Append(QString& text, const QString& token)
{
    if (token.isEmpty())
        return;
    text += QLatin1Char(' ');
    text += token;
}

// The value is added as it is, so free text must arrive already quoted.
void AppendOption(QString& text, const char* name, const QString& value)
{
    Append(text, QString::fromLatin1(name));
    Append(text, value);
}

} // namespace

// The constructor calls this too, and at that point a derived class's override does not run yet. A
// new field needs its default here as well as in the class, or a reused record would carry the
// value of its former run.
void CEncodeArgs::Reset()
{
    ResetOutputParams();
    inputPath.clear();
    start = 0;
    duration = 0;
    maxSize = 0;
    outputPath.clear();
    overwrite = true;
    map1File = map1Stream = map2File = map2Stream = -1;
    input2Path.clear();
    input2Offset = 0;
    crop = CROPRECT();
    title.clear();
    author.clear();
    copyright.clear();
    comment.clear();
    album.clear();
    extraTag.clear();
    year = 0;
    track = -1;
    hardware = false;
    burnSubtitles = -1;
    deinterlace = 0;
    threads = 0;
}

QString GetPixelFormatName(int index)
{
    // Checked before the cast below, which would turn a negative index into a huge one.
    if (index < 0 || index >= static_cast<int>(kPixelFormats.size()))
        return QString();
    return QString::fromLatin1(kPixelFormats[static_cast<size_t>(index)]);
}

QString QuoteCommandToken(const QString& text)
{
    QString quoted;
    // Room for the text and its two quotes; each escaped character makes the result one longer.
    quoted.reserve(text.size() + 2);
    quoted += QLatin1Char('"');
    for (const QChar c : text) {
        // The backslash has to be escaped along with the quote, or a text ending in one would
        // swallow the closing quote. For example, a"b\c becomes "a\"b\\c".
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    return quoted;
}

bool BuildCommandLine(const CEncodeArgs& args, QString& text)
{
    text.clear();
    Append(text, QStringLiteral("encoder"));
    if (!args.inputPath.isEmpty())
        AppendOption(text, "-i", QuoteCommandToken(args.inputPath));
    if (!args.input2Path.isEmpty()) {
        // The offset stands between the two inputs, directly before the one it belongs to. Zero
        // and negative offsets are not written.
        if (args.input2Offset > 0)
            AppendOption(text, "-itsoffset", TimeText(args.input2Offset));
        AppendOption(text, "-i", QuoteCommandToken(args.input2Path));
    }
    // The two maps are written together or not at all: one index left at -1 drops both. With 0, 0,
    // 1 and 2 the text gets -map 0:0 -map 1:2.
    if (args.map1File >= 0 && args.map1Stream >= 0 && args.map2File >= 0 && args.map2Stream >= 0) {
        AppendOption(text, "-map", QStringLiteral("%1:%2").arg(args.map1File).arg(args.map1Stream));
        AppendOption(text, "-map", QStringLiteral("%1:%2").arg(args.map2File).arg(args.map2Stream));
    }
    // Zero means from the beginning, so a frame grab at 0 ms carries no -ss.
    if (args.start > 0)
        AppendOption(text, "-ss", TimeText(args.start));
    if (args.duration > 0)
        AppendOption(text, "-t", TimeText(args.duration));
    if (args.maxSize > 0)
        AppendOption(text, "-fs", QString::number(args.maxSize));

    // Each margin stands alone, so a crop of 8 at the top and bottom writes just -croptop 8 and
    // -cropbottom 8.
    if (args.crop.left > 0)
        AppendOption(text, "-cropleft", QString::number(args.crop.left));
    if (args.crop.top > 0)
        AppendOption(text, "-croptop", QString::number(args.crop.top));
    if (args.crop.right > 0)
        AppendOption(text, "-cropright", QString::number(args.crop.right));
    if (args.crop.bottom > 0)
        AppendOption(text, "-cropbottom", QString::number(args.crop.bottom));

    // Metadata is quoted like the paths, so no tag can add or change an option.
    const std::pair<const char*, const QString*> tags[] = {{"-title", &args.title},
                                                           {"-author", &args.author},
                                                           {"-copyright", &args.copyright},
                                                           {"-comment", &args.comment},
                                                           {"-album", &args.album}};
    for (const auto& [name, value] : tags) {
        if (!value->isEmpty())
            AppendOption(text, name, QuoteCommandToken(*value));
    }
    if (args.year > 0)
        AppendOption(text, "-year", QString::number(args.year));
    // Track 0 is written, unlike year 0, because the unset track is -1.
    if (args.track >= 0)
        AppendOption(text, "-track", QString::number(args.track));

    if (!args.format.isEmpty())
        AppendOption(text, "-f", args.format);

    // Without video, none of the picture settings in the else branch is written, even when the
    // record holds them.
    if (args.noVideo) {
        Append(text, QStringLiteral("-vn"));
    } else {
        if (args.pixelFormat != -1)
            AppendOption(text, "-pix_fmt", GetPixelFormatName(args.pixelFormat));
        if (!args.videoCodec.isEmpty())
            AppendOption(text, "-vcodec", args.videoCodec);
        // A size needs both sides; with one of them 0 neither -s nor -pad is written.
        if (args.width > 0 && args.height > 0)
            AppendOption(text, "-s", QStringLiteral("%1x%2").arg(args.width).arg(args.height));
        if (args.width > 0 && args.height > 0 && args.padToSize)
            Append(text, QStringLiteral("-pad"));
        // The rate stays a fraction so that it is not rounded: 30000 over 1001 becomes -r
        // 30000/1001.
        if (args.frameRateNum > 0 && args.frameRateDen > 0)
            AppendOption(text, "-r",
                         QStringLiteral("%1/%2").arg(args.frameRateNum).arg(args.frameRateDen));
        if (args.videoBitRate > 0)
            AppendOption(text, "-b", QString::number(args.videoBitRate));
        if (!args.videoProfile.isEmpty())
            AppendOption(text, "-vprofile", args.videoProfile);
        if (args.videoLevel > 0)
            AppendOption(text, "-level", QString::number(args.videoLevel));
        // Zero is a real choice here, no B-frames at all, so just a negative count is left out.
        if (args.maxBFrames >= 0)
            AppendOption(text, "-bf", QString::number(args.maxBFrames));
        if (args.maxRate > 0)
            AppendOption(text, "-maxrate", QString::number(args.maxRate));
        if (args.bufferSize > 0)
            AppendOption(text, "-bufsize", QString::number(args.bufferSize));
    }

    // Works as for video: -an takes the place of every sound setting.
    if (args.noAudio) {
        Append(text, QStringLiteral("-an"));
    } else {
        if (!args.audioCodec.isEmpty())
            AppendOption(text, "-acodec", args.audioCodec);
        if (args.channels > 0)
            AppendOption(text, "-ac", QString::number(args.channels));
        if (args.sampleRate > 0)
            AppendOption(text, "-ar", QString::number(args.sampleRate));
        if (args.audioBitRate > 0)
            AppendOption(text, "-ab", QString::number(args.audioBitRate));
    }

    // From here to -deinterlace the options concern the picture but stand outside the video block
    // above, so each one tests noVideo itself. Subtitle track 0 is a valid track.
    if (!args.noVideo && args.burnSubtitles >= 0)
        AppendOption(text, "-burnsubs", QString::number(args.burnSubtitles));
    if (!args.noVideo && args.hardware)
        Append(text, QStringLiteral("-hw"));
    if (!args.noVideo && args.toneMapHdr)
        Append(text, QStringLiteral("-tonemap"));
    // Nothing is written when no effort bit is set. Should both be set, faster wins, as it is
    // tested first.
    if (!args.noVideo && (args.effort & PIF_EFFORT_MASK))
        AppendOption(text, "-effort",
                     (args.effort & PIF_EFFORT_FASTER) ? QStringLiteral("faster")
                                                       : QStringLiteral("smaller"));
    // The automatic setting, like any value other than on or off, leaves the option out.
    if (!args.noVideo &&
        (args.deinterlace == DEINTERLACE_ON || args.deinterlace == DEINTERLACE_OFF))
        AppendOption(text, "-deinterlace",
                     args.deinterlace == DEINTERLACE_ON ? QStringLiteral("on")
                                                        : QStringLiteral("off"));

    if (args.alwaysConvert)
        Append(text, QStringLiteral("-alwaysconvert"));
    if (args.threads > 0)
        AppendOption(text, "-threads", QString::number(args.threads));
    if (args.overwrite)
        Append(text, QStringLiteral("-y"));
    // The output path has no option name in front of it; it is the last token.
    if (!args.outputPath.isEmpty())
        Append(text, QuoteCommandToken(args.outputPath));
    return true;
}

// The grab goes through the same command text as a conversion. One second at a rate of 1/1 asks
// for a single picture, and overwrite lets it replace an existing image file.
CEncodeArgs MakeFrameGrabArgs(const QString& videoPath, const QString& imagePath, int ms)
{
    CEncodeArgs args;
    args.inputPath = videoPath;
    args.outputPath = imagePath;
    args.start = ms;
    args.duration = 1000;
    args.format = QStringLiteral("image2");
    args.frameRateNum = 1;
    args.frameRateDen = 1;
    args.overwrite = true;
    return args;
}
