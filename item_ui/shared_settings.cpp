/*
 * Gathers the settings that several list rows have in common and writes changed ones back. Of
 * reads the items through Common, which yields a value only on full agreement; a second record of
 * the same type carries the changes, and Apply copies its filled fields into the items. Streams
 * travel as keys rather than indexes, made by StreamKeyOf and looked up again in each file by
 * FindStream. The widget helpers turn an empty optional into a visible "several values" state and
 * back.
 */
#include "item_ui/shared_settings.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QSignalBlocker>

#include "core/convert_item.h"
#include "core/shared_functions.h"
#include "item_ui/clip_page.h"

namespace {

// The value when every item gives the same one, else nothing.
template <typename Value, typename Read>
std::optional<Value> Common(const std::vector<const CConvertItem*>& items, Read read)
{
    // An empty list has no first item to compare with, so front() must not be reached.
    if (items.empty())
        return std::nullopt;
    const Value first = read(*items.front());
    for (const CConvertItem* item : items) {
        if (!(read(*item) == first))
            return std::nullopt;
    }
    return first;
}

// A clipEnd not beyond clipStart means the clip runs to the end of the file. In a file of 60000
// ms, start 5000 with end 20000 gives 20000, while start 0 with end 0 gives 60000.
int EffectiveEnd(const CConvertItem& item)
{
    return item.clipEnd > item.clipStart ? item.clipEnd : item.inputInfo.GetDurationMs();
}

template <typename Value> void Take(const std::optional<Value>& value, Value& field)
{
    if (value)
        field = *value;
}

// An empty optional leaves the bit as the item has it; otherwise that bit alone is set or cleared,
// so the other flags survive.
void SetFlag(const std::optional<bool>& on, uint32_t flag, uint32_t& flags)
{
    if (!on)
        return;
    if (*on)
        flags |= flag;
    else
        flags &= ~flag;
}

} // namespace

// An index for which GetStream returns null gives the default key, so files that both lack such a
// stream still agree. The ordinal counts matching streams before this one: with two English stereo
// tracks of one codec at indexes 1 and 2, the first gets 0 and the second 1.
CStreamKey StreamKeyOf(const CMediaInfo& info, int index)
{
    CStreamKey key;
    const STREAMINFO* stream = info.GetStream(index);
    if (!stream)
        return key;
    key.language = QString::fromUtf8(stream->language);
    key.codec = QString::fromUtf8(stream->codecName);
    key.channels = stream->type == VXE_STREAM_AUDIO ? stream->audio.channels : 0;
    for (int before = 0; before < index; ++before) {
        const STREAMINFO* other = info.GetStream(before);
        if (other && other->type == stream->type &&
            QString::fromUtf8(other->language) == key.language &&
            QString::fromUtf8(other->codecName) == key.codec &&
            (stream->type != VXE_STREAM_AUDIO || other->audio.channels == key.channels))
            ++key.ordinal;
    }
    return key;
}

int FindStream(const CMediaInfo& info, const QList<int>& streams, const CStreamKey& key)
{
    for (const int index : streams) {
        if (StreamKeyOf(info, index) == key)
            return index;
    }
    return -1;
}

CSharedSettings CSharedSettings::Of(const std::vector<const CConvertItem*>& items)
{
    using Item = CConvertItem;
    CSharedSettings shared;
    shared.clipOn =
        Common<bool>(items, [](const Item& item) { return bool(item.flags & ITEM_CLIP); });
    shared.clipStart = Common<int>(items, [](const Item& item) { return item.clipStart; });
    // Comparing effective ends lets a stored 0 agree with an end set explicitly to the file's
    // length.
    shared.clipEnd = Common<int>(items, EffectiveEnd);
    shared.limitOn =
        Common<bool>(items, [](const Item& item) { return bool(item.flags & ITEM_SIZELIMIT); });
    shared.sizeLimit = Common<int64_t>(items, [](const Item& item) { return item.sizeLimit; });
    shared.cropOn =
        Common<bool>(items, [](const Item& item) { return bool(item.flags & ITEM_CROP); });
    shared.cropLeft = Common<int>(items, [](const Item& item) { return item.cropRect.left; });
    shared.cropTop = Common<int>(items, [](const Item& item) { return item.cropRect.top; });
    shared.cropRight = Common<int>(items, [](const Item& item) { return item.cropRect.right; });
    shared.cropBottom = Common<int>(items, [](const Item& item) { return item.cropRect.bottom; });
    shared.deinterlace = Common<int>(items, [](const Item& item) { return item.deinterlace; });
    shared.replaceAudio =
        Common<bool>(items, [](const Item& item) { return bool(item.flags & ITEM_AUDIO); });
    shared.audioPath = Common<QString>(items, [](const Item& item) { return item.audioPath; });
    if (shared.audioPath && !items.empty()) {
        shared.audioInfo = items.front()->audioInfo;
        shared.audioFileStream = items.front()->audioFileStream;
    }
    shared.metadataOn =
        Common<bool>(items, [](const Item& item) { return bool(item.flags & ITEM_METADATA); });
    shared.title = Common<QString>(items, [](const Item& item) { return item.title; });
    shared.author = Common<QString>(items, [](const Item& item) { return item.author; });
    shared.copyright = Common<QString>(items, [](const Item& item) { return item.copyright; });
    shared.comment = Common<QString>(items, [](const Item& item) { return item.comment; });
    shared.album = Common<QString>(items, [](const Item& item) { return item.album; });
    shared.year = Common<int>(items, [](const Item& item) { return item.year; });
    shared.track = Common<int>(items, [](const Item& item) { return item.track; });
    shared.videoStream = Common<CStreamKey>(
        items, [](const Item& item) { return StreamKeyOf(item.inputInfo, item.GetVideoStream()); });
    shared.audioStream = Common<CStreamKey>(
        items, [](const Item& item) { return StreamKeyOf(item.inputInfo, item.GetAudioStream()); });
    return shared;
}

QStringList CSharedSettings::Apply(const std::vector<CConvertItem*>& items) const
{
    QStringList tooShort;
    for (size_t position = 0; position < items.size(); ++position) {
        CConvertItem* item = items[position];
        const bool clipChanged = clipStart || clipEnd;
        const int length = item->inputInfo.GetDurationMs();
        const int start = clipStart.value_or(item->clipStart);
        // A given end of 0 becomes this file's own length, and a missing one keeps the end in
        // effect. Setting only a start of 10000 on an unclipped file of 8000 ms gives end 8000,
        // which is not after the start, so the file is reported.
        const int end = clipEnd ? (*clipEnd > 0 ? *clipEnd : length) : EffectiveEnd(*item);
        // a file that states no length cannot be checked; the conversion clamps its clip
        const bool fits = start >= 0 && end > start && (length <= 0 || end <= length);
        // A refused clip leaves the ITEM_CLIP bit untouched too, but the other settings below are
        // still written to that file.
        if (clipChanged && !fits) {
            tooShort << GetFileNamePart(item->inputPath);
        } else {
            SetFlag(clipOn, ITEM_CLIP, item->flags);
            if (clipChanged) {
                item->clipStart = start;
                item->clipEnd = end;
            }
        }
        SetFlag(limitOn, ITEM_SIZELIMIT, item->flags);
        Take(sizeLimit, item->sizeLimit);
        // a limit switched on for a file that had none gets what the Clip page offers
        if ((item->flags & ITEM_SIZELIMIT) && item->sizeLimit <= 0)
            item->sizeLimit = int64_t(CInputPage2::kDefaultMaxSizeKB) * 1024;

        // no picture, no crop (as the Video page does for one file)
        const bool hasVideo = item->inputInfo.GetStream(item->GetVideoStream()) != nullptr;
        if (hasVideo) {
            // Detected margins go in first, with their flag, so cropOn and the single margins can
            // override them: a detected left of 20 with cropLeft 8 ends as 8. The list may be
            // shorter than items, hence the bound.
            if (position < detectedCrop.size() && detectedCrop[position]) {
                item->cropRect = *detectedCrop[position];
                item->flags |= ITEM_CROP;
            }
            SetFlag(cropOn, ITEM_CROP, item->flags);
            Take(cropLeft, item->cropRect.left);
            Take(cropTop, item->cropRect.top);
            Take(cropRight, item->cropRect.right);
            Take(cropBottom, item->cropRect.bottom);
            Take(deinterlace, item->deinterlace);
        }

        // Path, probe and stream are written as a set, so a new path is not left with the probe of
        // the old file.
        if (audioPath) {
            item->audioPath = *audioPath;
            item->audioInfo = audioInfo;
            item->audioFileStream = audioFileStream;
        }
        SetFlag(replaceAudio, ITEM_AUDIO, item->flags);

        SetFlag(metadataOn, ITEM_METADATA, item->flags);
        Take(title, item->title);
        Take(author, item->author);
        Take(copyright, item->copyright);
        Take(comment, item->comment);
        Take(album, item->album);
        Take(year, item->year);
        Take(track, item->track);

        if (videoStream) {
            const int index =
                FindStream(item->inputInfo, item->inputInfo.videoStreams, *videoStream);
            if (index >= 0)
                item->videoStream = index;
        }
        if (audioStream) {
            const int index =
                FindStream(item->inputInfo, item->inputInfo.audioStreams, *audioStream);
            if (index >= 0)
                item->audioStream = index;
        }
    }
    return tooShort;
}

// audioInfo and audioFileStream are not tested because Apply uses them only together with
// audioPath. A new optional field has to be added here as well as in Of and Apply.
bool CSharedSettings::IsEmpty() const
{
    return !clipOn && !clipStart && !clipEnd && !limitOn && !sizeLimit && !cropOn && !cropLeft &&
           !cropTop && !cropRight && !cropBottom && !deinterlace && detectedCrop.empty() &&
           !replaceAudio && !audioPath && !metadataOn && !title && !author && !copyright &&
           !comment && !album && !year && !track && !videoStream && !audioStream;
}

QString SeveralValuesText()
{
    return QCoreApplication::translate("CInputSheet", "several values");
}

void ShowSharedCheck(QCheckBox* box, const std::optional<bool>& value)
{
    // Filling the box must not look like a user's change to the slots connected to it.
    const QSignalBlocker blocker(box);
    box->setTristate(!value);
    box->setCheckState(!value ? Qt::PartiallyChecked : *value ? Qt::Checked : Qt::Unchecked);
    // Clicking a partly checked box makes it checked, and clicked is emitted after that, so
    // dropping the third state then does not disturb the result.
    if (!value) {
        // once clicked it is on or off for every file, never "several" again
        QObject::connect(
            box, &QCheckBox::clicked, box, [box] { box->setTristate(false); },
            Qt::SingleShotConnection);
    }
}

std::optional<bool> ReadSharedCheck(const QCheckBox* box, const std::optional<bool>& shown)
{
    if (box->checkState() == Qt::PartiallyChecked)
        return std::nullopt;
    const bool on = box->checkState() == Qt::Checked;
    // An empty shown value equals neither true nor false. After a mixed start an unchecked box
    // therefore returns false, which switches the flag off for the files; if they already share
    // false, the same box returns nothing.
    return shown == on ? std::nullopt : std::optional(on);
}

void ShowSeveral(QLineEdit* box, bool several)
{
    if (several)
        box->clear();
    box->setPlaceholderText(several ? SeveralValuesText() : QString());
    // Clears the edit mark, so isModified() reports what is typed from here on.
    box->setModified(false);
}
