#pragma once
// CSharedSettings: the input settings of several list rows at once. Each field holds the
// value every one of the items has, or nothing where they differ ("several values"). The
// same record carries the fields a user changed in the settings sheet, which Apply writes
// into every item while the fields left empty keep each item's own value.
#include <cstdint>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "core/crop_rect.h"
#include "core/media_info.h"

class QCheckBox;
class QLineEdit;
class CConvertItem;

// A stream told apart from the others by what it is, not by its place in the file: its
// language and codec, the channels of an audio stream, and how many streams of the same
// language and codec come before it. Files that hold the same streams in another order
// give the same stream the same key.
struct CStreamKey
{
    QString language;
    QString codec;
    int channels = 0;
    int ordinal = 0;

    friend bool operator==(const CStreamKey&, const CStreamKey&) = default;
};

struct CSharedSettings
{
    // Clip page; clipEnd 0 stands for "to the end of each file"
    std::optional<bool> clipOn;
    std::optional<int> clipStart; // ms
    std::optional<int> clipEnd;   // ms from the start of the file
    std::optional<bool> limitOn;
    std::optional<int64_t> sizeLimit; // bytes
    // Video page
    std::optional<bool> cropOn;
    std::optional<int> cropLeft;
    std::optional<int> cropTop;
    std::optional<int> cropRight;
    std::optional<int> cropBottom;
    std::optional<int> deinterlace;
    // Margins "Detect" found in each file, in the order of the items (an empty entry
    // where it found no bars); the margin fields above then override them.
    std::vector<std::optional<CROPRECT>> detectedCrop;
    // Audio page; the replacement file's probe and stream go with its path
    std::optional<bool> replaceAudio;
    std::optional<QString> audioPath;
    CMediaInfo audioInfo;
    int audioFileStream = -1;
    // Metadata page
    std::optional<bool> metadataOn;
    std::optional<QString> title;
    std::optional<QString> author;
    std::optional<QString> copyright;
    std::optional<QString> comment;
    std::optional<QString> album;
    std::optional<int> year;
    std::optional<int> track;
    // Source page
    std::optional<CStreamKey> videoStream;
    std::optional<CStreamKey> audioStream;

    // What the items share. The clip end is compared as it takes effect (a clip that runs
    // to the end of the file ends at that file's length).
    static CSharedSettings Of(const std::vector<const CConvertItem*>& items);

    // Writes the fields that hold a value into every item. A clip is written only into
    // the files it fits (a start before the end, an end within the file's length); the
    // others keep their own clip and their names come back, for one message. A stream key
    // picks the stream of that key in each file; a file without one keeps its choice.
    QStringList Apply(const std::vector<CConvertItem*>& items) const;

    // Nothing to write.
    bool IsEmpty() const;
};

// The key of stream index within info (its type decides which streams count).
CStreamKey StreamKeyOf(const CMediaInfo& info, int index);
// The stream of info with that key among the streams of a kind, -1 when there is none.
int FindStream(const CMediaInfo& info, const QList<int>& streams, const CStreamKey& key);

// What the pages of the input settings sheet work with over several rows.
struct CMultiEdit
{
    std::vector<const CConvertItem*> items;
    CSharedSettings shown;
    CSharedSettings changes;
};

// The placeholder of a field whose files differ.
QString SeveralValuesText();

// A flag the files share shows as a check box; where they differ the box is partly
// checked, and the user's first click sets it for all of them.
void ShowSharedCheck(QCheckBox* box, const std::optional<bool>& value);
// The flag to write: nothing while the box is still partly checked or shows what the
// files share.
std::optional<bool> ReadSharedCheck(const QCheckBox* box, const std::optional<bool>& shown);
// An empty box with the "several values" placeholder, or no placeholder.
void ShowSeveral(QLineEdit* box, bool several);
