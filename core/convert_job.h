#pragma once
// CConvertJob: what one conversion run converts and how, as one value. The wizard (the
// input list's items and Step 2's output choices) and morvane-cli build it alike and hand
// it to CConvertRun; the run never asks a page or an option parser for anything else.
#include <QList>
#include <QString>

class CAppSettings;
class CConvertItem;
class CPreset;

// What happens to an output file that exists already.
constexpr int OVERWRITE_ASK = 0;   // the front end's listener is asked, file by file
constexpr int OVERWRITE_ALL = 1;   // replaced
constexpr int OVERWRITE_NONE = -1; // kept; the row is skipped

// CConvertJob::parallelJobs: the run chooses how many files convert at once.
constexpr int PARALLEL_AUTO = 0;
// The most files converted at once, whatever is asked.
constexpr int PARALLEL_MAX = 16;

struct CConvertJob
{
    // The rows in order; not owned (the input list owns its items) and only read: the run
    // converts copies. Null entries are left out.
    QList<CConvertItem*> items{};
    // The folder every output goes to, as typed; unused with sameAsInput.
    QString outputFolder{};
    // Each output goes to its input's own folder.
    bool sameAsInput = false;
    // OVERWRITE_ASK, OVERWRITE_ALL or OVERWRITE_NONE at the start of the run.
    int overwritePolicy = OVERWRITE_ASK;
    // The output format and settings of every row; not owned (the catalog's).
    CPreset* preset = nullptr;
    // A hardware video encoder where the machine has one (else the software one).
    bool hardware = false;
    // The subtitle track of each input drawn into the picture; -1 for none.
    int burnSubtitles = -1;
    // How many files convert at once: PARALLEL_AUTO lets the run choose from the machine.
    int parallelJobs = 1;
    // How each output is named (core/name_template.h); "{name}" is the input's base name.
    QString nameTemplate = QStringLiteral("{name}");

    // Stores the job's output choices: "Same as input folder", "Overwrite existing files",
    // the name template and, without the first, the output folder into the recent folders when it
    // is a folder that can be written into (else it leaves them).
    void StoreOutputSettings(CAppSettings& settings) const;
};
