#pragma once
// The program's side of output sizes: the rates a size-limited conversion aims at (the
// encoder engine works them out the same way, from the same shared budget), and the size
// a preset is expected to give, for Step 2's summary and morvane-cli.
#include <cstdint>

#include <QList>
#include <QString>
#include <QStringList>

#include "engines/common/size_budget.h"
#include "engines/common/size_fit.h"
#include "engines/vexoencoder/vexoencoder.h"

class CConvertItem;
struct CConvertJob;
class CEncodeArgs;
class CPreset;

// How long the output of args will be, ms: the asked length within what the input has
// after the start. inputDurationMs is the input's length; 0 when unknown.
int64_t GetOutputDurationMs(const CEncodeArgs& args, int64_t inputDurationMs);

// What the audio of args will take, bit/s, as the engine counts it: exact for PCM and
// ADPCM, the asked rate otherwise, the usual 128 kbit/s when none is asked; 0 without
// audio.
int64_t GetAudioBitRate(const CEncodeArgs& args);

// The FFmpeg container the engine writes for args (an MP4 with codecs MP4 cannot carry
// becomes 3GP).
QString GetMuxerName(const CEncodeArgs& args);

// Whether the video encoder of args keeps to a bit rate (GIF and PNG do not).
bool KeepsToBitRate(const CEncodeArgs& args);

// The shared budget's input for args over durationMs.
vexocommon::SizeBudgetInput MakeSizeBudgetInput(const CEncodeArgs& args, int64_t durationMs);

// The budget of a size-limited args (args.maxSize) over durationMs: the video rate the
// engine's first attempt takes (the preset's own rate when that is lower), or the smallest
// size that works when the limit is too small. Empty when args has no limit.
vexocommon::SizeBudget PlanSize(const CEncodeArgs& args, int64_t durationMs);

// The size limit's fit of args over durationMs, as the engine makes it: the picture (scaled
// down when the rate the limit leaves is too low for it) and the audio rate, for the
// input's video stream `video` (its picture and frame rate; null: unknown, no scaling).
// ffmpeg commands and predictions take the picture and rates from here.
vexocommon::SizeFit PlanSizeFit(const CEncodeArgs& args, int64_t durationMs,
                                const STREAMINFO* video);
// "scaled to 640x360 to fit 1,000 KB", or empty when the limit changed nothing.
QString FormatSizeFitNote(const vexocommon::SizeFit& fit, int64_t maxSize);

// Predicted sizes of the files a run writes.
struct SIZEPREDICTION
{
    int64_t bytes = 0;     // sum over the predicted files
    int files = 0;         // files predicted
    int unpredictable = 0; // files without an honest prediction (constant quality,
                           // unknown length)
    QStringList outputs{}; // every file counted, predicted or not, in row order
    QStringList notes{};   // what a size limit changes in the files (FormatSizeFitNote)
    int unknownLength = 0; // of the unpredictable, those whose length is not known
};

// The expected output size of item with preset: false when no honest prediction exists
// (the preset keeps a constant quality rather than a rate, or the length is unknown).
// note: what a size limit changes (scaled picture, lower audio), empty when nothing.
bool PredictItemSize(const CConvertItem& item, CPreset* preset, int64_t& bytes,
                     QString* note = nullptr);
// The files job's rows write, named as the run names them (NameOutputs), each converted
// with the job's preset; a row whose existing output the policy keeps writes none.
SIZEPREDICTION PredictSizes(const CConvertJob& job);

// "About 48 MB for 3 files", or why there is no prediction, with what a size limit changes
// ("; scaled to 640x360 to fit 1,000 KB"); empty without files.
QString FormatPrediction(const SIZEPREDICTION& prediction);
// A size in KB, MB or GB, as the prediction shows it.
QString FormatApproximateSize(int64_t bytes);
