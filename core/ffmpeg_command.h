#pragma once
// The command for the ffmpeg program that gives the output the encoder engine gives for
// an argument record: the same streams, codecs, parameters, filters, clip, crop,
// replacement audio, metadata and size target. Where the engine does something ffmpeg has
// no option for, a comment line says so. Shown by Step 2's "Copy ffmpeg Command" and
// printed by morvane-cli --print-ffmpeg.
#include <cstdint>

#include <QString>
#include <QStringList>

class CConvertItem;
class CEncodeArgs;
class CPreset;

struct FFMPEGCOMMAND
{
    QStringList arguments; // the program name first
    QStringList comments;  // without the leading "# "
};

// The command for args; inputDurationMs (the input's length, 0 when unknown) settles the
// clip's length for a size target; subtitleCodecs, the codec names of the input's
// subtitle tracks in order ("subrip", "dvd_subtitle"), what is kept or drawn in.
FFMPEGCOMMAND BuildFfmpegCommand(const CEncodeArgs& args, int64_t inputDurationMs,
                                 const QStringList& subtitleCodecs = {});

// Whether a codec name is that of a subtitle track, and of one that holds text.
bool IsSubtitleCodecName(const QString& codec);
bool IsTextSubtitleCodecName(const QString& codec);

// One word for a POSIX shell: as it is when it holds only safe characters, else in single
// quotes (a single quote inside becomes '\'').
QString QuoteForShell(const QString& word);

// The comment lines ("# ...") and then the command line, its words quoted for the shell;
// ends with a line break.
QString FormatFfmpegCommand(const FFMPEGCOMMAND& command);

// The command for item converted with its preset (item.preset) to item.outputPath, with
// the run's subtitle track drawn in (-1: none); the item itself is not changed. False with
// a reason when the item makes no command (the input is gone, the format refuses).
bool MakeItemFfmpegCommand(const CConvertItem& item, QString& text, QString& reason,
                           int burnSubtitles = -1);
