#include "core/convert_item.h"

#include <cstring>

#include <QFileInfo>

#include "catalog/file_format.h"
#include "catalog/preset.h"
#include "core/encode_args.h"
#include "core/encoder_engine.h"
#include "core/file_system.h"
#include "core/output_names.h"
#include "core/shared_functions.h"

namespace {

QString FixedText(const char* text, size_t size)
{
    return QString::fromUtf8(text, static_cast<qsizetype>(strnlen(text, size)));
}

bool IsExistingFile(const QString& path)
{
    return GetFileKind(path) == EFileKind::File;
}

// The chosen stream when it is one of the kind, else the first of the kind.
int ChosenStream(const QList<int>& streams, int chosen, int first)
{
    return chosen >= 0 && streams.contains(chosen) ? chosen : first;
}

int RaiseToEven(int margin)
{
    if (margin < 0)
        return 0;
    return margin - margin % 2;
}

} // namespace

CConvertItem::CConvertItem()
{
    Reset();
}

CConvertItem::CConvertItem(const CConvertItem& other)
{
    CopyFrom(other);
}

CConvertItem& CConvertItem::operator=(const CConvertItem& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

void CConvertItem::Reset()
{
    flags = 0;
    inputPath.clear();
    inputInfo.Clear();
    clipStart = 0;
    clipEnd = 0;
    sizeLimit = 0;
    cropRect = CROPRECT();
    audioPath.clear();
    audioInfo.Clear();
    title.clear();
    author.clear();
    copyright.clear();
    comment.clear();
    album.clear();
    extraTag.clear();
    year = 0;
    track = -1;
    videoStream = -1;
    deinterlace = DEINTERLACE_AUTO;
    audioStream = -1;
    audioFileStream = -1;
    outputPath.clear();
    outputInfo.Clear();
    preset = nullptr;
    state = ITEMSTATE_ERROR;
    cutSize = 0;
    errorText.clear();
}

void CConvertItem::CopyFrom(const CConvertItem& other)
{
    if (this == &other)
        return;
    flags = other.flags;
    inputPath = other.inputPath;
    inputInfo.CopyFrom(other.inputInfo);
    clipStart = other.clipStart;
    clipEnd = other.clipEnd;
    sizeLimit = other.sizeLimit;
    cropRect = other.cropRect;
    audioPath = other.audioPath;
    audioInfo.CopyFrom(other.audioInfo);
    title = other.title;
    author = other.author;
    copyright = other.copyright;
    comment = other.comment;
    album = other.album;
    extraTag = other.extraTag;
    year = other.year;
    track = other.track;
    videoStream = other.videoStream;
    deinterlace = other.deinterlace;
    audioStream = other.audioStream;
    audioFileStream = other.audioFileStream;
    outputPath = other.outputPath;
    outputInfo.CopyFrom(other.outputInfo);
    preset = other.preset;
    state = other.state;
    cutSize = other.cutSize;
    errorText = other.errorText;
}

bool CConvertItem::IsEqual(const CConvertItem& other) const
{
    return flags == other.flags && inputPath == other.inputPath && clipStart == other.clipStart &&
           clipEnd == other.clipEnd && sizeLimit == other.sizeLimit && cropRect == other.cropRect &&
           audioPath == other.audioPath && title == other.title && author == other.author &&
           copyright == other.copyright && comment == other.comment && album == other.album &&
           extraTag == other.extraTag && year == other.year && track == other.track &&
           videoStream == other.videoStream && audioStream == other.audioStream &&
           audioFileStream == other.audioFileStream && deinterlace == other.deinterlace;
}

bool CConvertItem::Load(const QString& path, CEncoderEngine& engine)
{
    inputPath = path;
    // An input the engine could not probe (also when the engine is not available) is
    // of no use: it has no length and no streams.
    if (engine.Probe(inputPath, inputInfo) <= 0)
        return false;
    clipStart = 0;
    clipEnd = inputInfo.GetDurationMs();
    const MEDIAPROBE& probe = inputInfo.record;
    title = FixedText(probe.title, sizeof probe.title);
    author = FixedText(probe.author, sizeof probe.author);
    copyright = FixedText(probe.copyright, sizeof probe.copyright);
    comment = FixedText(probe.comment, sizeof probe.comment);
    album = FixedText(probe.album, sizeof probe.album);
    extraTag = FixedText(probe.extraTag, sizeof probe.extraTag);
    year = probe.year;
    track = probe.track;
    return true;
}

bool CConvertItem::SetAudioFile(const QString& path, CEncoderEngine& engine)
{
    audioPath = path;
    flags &= ~ITEM_AUDIO;
    // Without the engine (-1) nothing is known about the file either.
    if (!path.isEmpty() && engine.Probe(path, audioInfo) <= 0)
        return false;
    flags |= ITEM_AUDIO;
    return true;
}

int CConvertItem::ProbeOutput(CEncoderEngine& engine)
{
    return engine.Probe(outputPath, outputInfo);
}

bool CConvertItem::FillArgs(CEncodeArgs& args)
{
    args.Reset();
    if (!IsExistingFile(inputPath))
        return false;
    args.inputPath = inputPath;
    args.deinterlace = deinterlace;

    const int videoIndex = GetVideoStream();
    const int audioIndex = GetAudioStream();
    if (inputInfo.audioStreams.size() > 1 || inputInfo.videoStreams.size() > 1) {
        args.map1File = 0;
        args.map1Stream = videoIndex;
        args.map2File = 0;
        args.map2Stream = audioIndex;
    }

    const int length = inputInfo.GetDurationMs();
    if (flags & ITEM_CLIP) {
        // A start past the end goes to the engine as it is, which refuses it: converting
        // the whole file instead would report a success the user did not ask for.
        if (clipStart < 0)
            clipStart = 0;
        if (clipStart > 0)
            args.start = clipStart;
        // A file that states no length (a stream written to a pipe) keeps the end as asked.
        const bool lengthKnown = length > 0;
        if (clipEnd <= 0 || (lengthKnown && clipEnd > length))
            clipEnd = lengthKnown ? length : 0;
        // An inverted range is refused rather than converted to the end of the file (a
        // start past the end is the engine's to refuse, with that reason).
        if ((!lengthKnown || clipStart < length) && HasInvertedClip())
            return false;
        if ((!lengthKnown || clipEnd < length) && clipEnd > clipStart)
            args.duration = clipEnd - clipStart;
    }

    if ((flags & ITEM_SIZELIMIT) && sizeLimit > 0)
        args.maxSize = sizeLimit;

    if (flags & ITEM_CROP) {
        cropRect.left = RaiseToEven(cropRect.left);
        cropRect.top = RaiseToEven(cropRect.top);
        cropRect.right = RaiseToEven(cropRect.right);
        cropRect.bottom = RaiseToEven(cropRect.bottom);
        if (cropRect.HasMargin())
            args.crop = cropRect;
    }

    const bool replaceAudio = (flags & ITEM_AUDIO) && IsExistingFile(audioPath);
    if (replaceAudio) {
        args.input2Path = audioPath;
        args.map1File = 0;
        args.map1Stream = videoIndex;
        args.map2File = 1;
        args.map2Stream = GetAudioFileStream();
        // A longer audio file never lengthens the output.
        if (args.duration <= 0)
            args.duration = length - args.start;
    }

    if (flags & ITEM_METADATA) {
        args.title = title;
        args.author = author;
        args.copyright = copyright;
        args.comment = comment;
        args.album = album;
        args.year = year;
        args.track = track;
    }

    VIDEOVALUES videoValues;
    const STREAMINFO* video = inputInfo.GetStream(videoIndex);
    if (video) {
        videoValues.frameRateNum = video->video.frameRateNum;
        videoValues.frameRateDen = video->video.frameRateDen;
        videoValues.bitRate = video->video.bitRate;
        videoValues.width = video->video.width;
        videoValues.height = video->video.height;
        // "Auto" picture size means the picture that is left: a cropped picture stretched
        // back to the full frame would be out of shape
        const int croppedWidth = videoValues.width - args.crop.left - args.crop.right;
        const int croppedHeight = videoValues.height - args.crop.top - args.crop.bottom;
        if (args.crop.HasMargin() && croppedWidth > 0 && croppedHeight > 0) {
            videoValues.width = croppedWidth;
            videoValues.height = croppedHeight;
        }
        // A picture too small to convert (1x1) gives no size to ask for: the engine then
        // says what is wrong with the file, not with a size the user never chose.
        if (videoValues.width < 2 || videoValues.height < 2)
            videoValues.width = videoValues.height = 0;
    }
    AUDIOVALUES audioValues;
    const STREAMINFO* audio =
        replaceAudio ? audioInfo.GetStream(GetAudioFileStream()) : inputInfo.GetStream(audioIndex);
    if (audio) {
        audioValues.sampleRate = audio->audio.sampleRate;
        audioValues.bitRate = audio->audio.bitRate;
        audioValues.channels = audio->audio.channels;
    }
    if (!preset || !preset->m_pFormat ||
        !preset->m_pFormat->ApplyToOutput(args, *preset, video ? &videoValues : nullptr,
                                          audio ? &audioValues : nullptr))
        return false;

    args.outputPath = outputPath;
    args.overwrite = true;
    return true;
}

void CConvertItem::SetOutput(const QString& outputFolder, bool sameAsInput, CPreset* runPreset)
{
    outputPath = GetOutputPath(inputPath, outputFolder, sameAsInput, runPreset);
    preset = runPreset;
    state = ITEMSTATE_WAITING;
    cutSize = 0;
    errorText.clear();
}

int CConvertItem::GetVideoStream() const
{
    return ChosenStream(inputInfo.videoStreams, videoStream, inputInfo.firstVideo);
}

int CConvertItem::GetAudioStream() const
{
    return ChosenStream(inputInfo.audioStreams, audioStream, inputInfo.firstAudio);
}

int CConvertItem::GetAudioFileStream() const
{
    return ChosenStream(audioInfo.audioStreams, audioFileStream, audioInfo.firstAudio);
}
