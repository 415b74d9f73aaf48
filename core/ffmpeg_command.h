#pragma once
// The command for the ffmpeg program that gives the output the encoder engine gives for
// an argument record: the same streams, codecs, parameters, filters, clip, crop,
// replacement audio, metadata and size target. Where the engine does something ffmpeg has
// no option for, a comment line says so. Shown by Step 2's "Copy ffmpeg Command" and
// printed by morvane-cli --print-ffmpeg, for the files the run would write.
#include <cstdint>

#include <QString>
#include <QStringList>

class CEncodeArgs;
struct CConvertJob;

struct FFMPEGCOMMAND
{
    QStringList arguments; // the program name first
    QStringList comments;  // without the leading "# "
    // Commands run before and after it, program name first: a GIF's palette or a first
    // pass before, the removal of what those left behind after.
    QList<QStringList> before;
    QList<QStringList> after;
    // Some words name files in a private temporary folder (PrivateFile): the commands make
    // it first and remove it with what is in it last.
    bool privateFolder = false;
};

// A word naming `name` in the commands' private temporary folder, so that a first pass's
// record or a palette never lands beside the output, where anyone may have put a file or
// link of that name.
QString PrivateFile(const QString& name);

// The language tags of the input streams the video and audio come from (empty: none).
struct STREAMLANGUAGES
{
    QString video;
    QString audio;
};

// The command for args; inputDurationMs (the input's length, 0 when unknown) settles the
// clip's length for a size target; subtitleCodecs, the codec names of the input's
// subtitle tracks in order ("subrip", "dvd_subtitle"), what is kept or drawn in. Without
// args.overwrite the command asks before it replaces an existing output.
FFMPEGCOMMAND BuildFfmpegCommand(const CEncodeArgs& args, int64_t inputDurationMs,
                                 const QStringList& subtitleCodecs = {},
                                 const STREAMLANGUAGES& languages = {});

// Whether a codec name is that of a subtitle track, and of one that holds text.
bool IsSubtitleCodecName(const QString& codec);
bool IsTextSubtitleCodecName(const QString& codec);

// One word for a POSIX shell: as it is when it holds only safe characters, else in single
// quotes (a single quote inside becomes '\'').
QString QuoteForShell(const QString& word);

// The comment lines ("# ...", control characters shown as '?') and then the command lines
// (before, the command, after), one a line, words quoted for the shell (none without
// arguments); ends with a line break.
QString FormatFfmpegCommand(const FFMPEGCOMMAND& command);

// The commands of job's first maxRows rows (every row with -1; null items left out), one
// after another: each row's item converted with the job's preset and subtitle choice to the
// output the run gives it (NameOutputs). A row whose existing output the policy keeps gets a
// comment line in place of its command; one the question settles, a command that asks too.
// False when a row makes no command (its input is gone, the format refuses); reasons then
// holds one line for each such row. files (when given) receives how many rows got their
// commands, whatever number of lines each takes.
bool MakeJobFfmpegCommands(const CConvertJob& job, QString& text, QStringList& reasons,
                           qsizetype maxRows = -1, qsizetype* files = nullptr);
