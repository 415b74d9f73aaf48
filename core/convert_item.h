#pragma once
// CConvertItem: one input file with its per-file settings (selected part, size limit,
// crop, replacement audio, metadata), what the engine reported about it and, once a run
// has been prepared, its output path, preset and outcome.
#include <cstdint>

#include <QString>

#include "core/crop_rect.h"
#include "core/media_info.h"

class CEncodeArgs;
class CEncoderEngine;
class CPreset;

// Bits of CConvertItem::flags.
constexpr uint32_t ITEM_CLIP = 0x1;           // convert only clipStart..clipEnd
constexpr uint32_t ITEM_SIZELIMIT = 0x4;      // stop the output at sizeLimit bytes
constexpr uint32_t ITEM_CROP = 0x100;         // cut cropRect from the picture
constexpr uint32_t ITEM_AUDIO = 0x10000;      // take the audio from audioPath
constexpr uint32_t ITEM_METADATA = 0x1000000; // write the metadata to the output

// Values of CConvertItem::deinterlace.
constexpr int DEINTERLACE_AUTO = 0; // as the file says, else as its pictures show
constexpr int DEINTERLACE_ON = 1;
constexpr int DEINTERLACE_OFF = 2;

// Values of CConvertItem::state.
constexpr int ITEMSTATE_ERROR = -1;   // not yet run, or the conversion failed
constexpr int ITEMSTATE_WAITING = 0;  // queued in the run being prepared or under way
constexpr int ITEMSTATE_DONE = 2;     // converted
constexpr int ITEMSTATE_SKIPPED = -2; // the output existed and replacing it was refused

class CConvertItem
{
public:
    CConvertItem();
    CConvertItem(const CConvertItem& other);
    CConvertItem& operator=(const CConvertItem& other);
    virtual ~CConvertItem() = default;

    // Gives every field its default.
    virtual void Reset();
    // Copies every field; the media information is copied deeply.
    virtual void CopyFrom(const CConvertItem& other);
    // Compares the user's settings (flags, paths, clip, size limit, crop, metadata, chosen
    // streams); the
    // media information, output path, preset and state do not count. Texts compare
    // exactly.
    virtual bool IsEqual(const CConvertItem& other) const;

    // Sets the item up for an input file: probes it, selects the whole file and takes
    // the metadata of the probe. False when the file cannot be probed. flags stay as they
    // were.
    bool Load(const QString& path, CEncoderEngine& engine);
    // Sets the replacement audio file: false (with ITEM_AUDIO clear) when it cannot be
    // probed. An empty path succeeds and sets ITEM_AUDIO, and the input's own audio is
    // then used.
    bool SetAudioFile(const QString& path, CEncoderEngine& engine);
    // Probes outputPath into outputInfo: 1 success, 0 failure, -1 engine not available.
    int ProbeOutput(CEncoderEngine& engine);
    // Fills the argument record of one encoder run from this item and its preset; the
    // clip and crop are clamped and stored back, the chosen streams are selected. False when the
    // input file no longer exists, there is no preset, the clip ends before it starts or the
    // preset's format refuses.
    bool FillArgs(CEncodeArgs& args);
    // A clip whose end (when one is set) is not after its start.
    bool HasInvertedClip() const
    {
        return (flags & ITEM_CLIP) && clipEnd > 0 && clipEnd <= clipStart;
    }

    // Gives the item its output for a run: the folder (the input's own folder when
    // sameAsInput is set), the input's base name and the extension of the preset's format;
    // the preset; and state ITEMSTATE_WAITING. A run's rows then get the names of
    // NameOutputs (core/output_names.h), which sees to collisions.
    void SetOutput(const QString& outputFolder, bool sameAsInput, CPreset* runPreset);

    // The stream table indices a conversion takes: the chosen ones when the file has
    // them, else the first of their kind (-1 when there is none).
    int GetVideoStream() const;
    int GetAudioStream() const;
    int GetAudioFileStream() const;

    uint32_t flags = 0;
    QString inputPath;
    CMediaInfo inputInfo;
    int clipStart = 0; // ms
    int clipEnd = 0;   // ms from the start of the file (not a length)
    int64_t sizeLimit = 0;
    CROPRECT cropRect;
    QString audioPath;
    CMediaInfo audioInfo;
    QString title;
    QString author;
    QString copyright;
    QString comment;
    QString album;
    QString extraTag; // carried, copied and compared; never passed to the encoder
    int year = 0;
    int track = -1;
    // The streams the user chose (stream table indices); -1, or an index that is not a
    // stream of that kind, means the file's first one.
    int videoStream = -1;     // of the input
    int audioStream = -1;     // of the input
    int audioFileStream = -1; // of the replacement audio file
    int deinterlace = DEINTERLACE_AUTO;
    QString outputPath;
    CMediaInfo outputInfo;
    CPreset* preset = nullptr; // not owned
    int state = ITEMSTATE_ERROR;
    // Done, but the size limit had to cut the output short: the size it reached (bytes);
    // 0 when the whole clip was converted.
    int64_t cutSize = 0;
    QString errorText; // why the last run failed it ("" otherwise)
};
