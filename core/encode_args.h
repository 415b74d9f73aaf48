#pragma once
// CEncodeArgs: the argument record of one encoder run, and BuildCommandLine, which turns
// it into the engine's command text. The output settings a format writes come from the
// catalog's COutputParams.
#include <cstdint>

#include <QString>

#include "catalog/output_params.h"
#include "core/crop_rect.h"

class CEncodeArgs : public COutputParams
{
public:
    CEncodeArgs() { Reset(); }
    virtual ~CEncodeArgs() = default;
    CEncodeArgs(const CEncodeArgs&) = default;
    CEncodeArgs& operator=(const CEncodeArgs&) = default;

    // Gives every field its default.
    virtual void Reset();

    QString inputPath;
    int start = 0;       // ms, 0 = from the beginning
    int duration = 0;    // ms, 0 = to the end
    int64_t maxSize = 0; // bytes, 0 = no limit
    QString outputPath;
    bool overwrite = true;
    int map1File = -1;
    int map1Stream = -1;
    int map2File = -1;
    int map2Stream = -1;
    QString input2Path;   // replacement audio
    int input2Offset = 0; // ms
    CROPRECT crop;
    QString title;
    QString author;
    QString copyright;
    QString comment;
    QString album;
    QString extraTag;       // carried, never written to the command text
    int year = 0;           // 0 = none
    int track = -1;         // -1 = none
    bool hardware = false;  // a hardware video encoder where the machine has one
    int burnSubtitles = -1; // the input's subtitle track drawn into the picture; -1 = none
    int deinterlace = 0;    // DEINTERLACE_AUTO, _ON or _OFF (core/convert_item.h)
    int threads = 0;        // codec threads of each stream, 0 = the engine's choice
};

// Name of a pixel format table entry, or an empty text for an index outside the table.
QString GetPixelFormatName(int index);

// A token of the command text in double quotes, with `"` and `\` escaped by a backslash,
// so the engine reads it back as exactly one argument.
QString QuoteCommandToken(const QString& text);

// Turns the record into the command text: every token after one blank, starting with
// "encoder"; every path and metadata text quoted. Returns true.
bool BuildCommandLine(const CEncodeArgs& args, QString& text);

// The record of a frame grab: one second from ms of the video into an image file.
CEncodeArgs MakeFrameGrabArgs(const QString& videoPath, const QString& imagePath, int ms);
