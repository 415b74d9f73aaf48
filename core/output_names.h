#pragma once
// The outputs of a conversion run, named in one place for the run itself, the size
// prediction and the ffmpeg commands, so all of them speak of the same files. Every row
// writes the name its template gives (by default its input's base name) with the format's
// extension into the output folder (or its input's own); no two rows write the same file and no row
// writes over a file the run reads: a later row whose name would collide takes a free name "name
// (2).ext" beside it. A file that is there before the run is left to the overwrite policy.
#include <QList>
#include <QString>

class CConvertItem;
class CPreset;
struct CConvertJob;

// What a row does with its output, as far as the files there now tell (the run asks again
// when it reaches the row, since files come and go, and an answer may change the policy).
enum class EOutputAction {
    Write,   // no file has the name: a new one
    Replace, // a file has it and the policy replaces it (OVERWRITE_ALL)
    Ask,     // a file has it; the question before the row settles it (OVERWRITE_ASK)
    Keep,    // a file has it and is kept: the row is skipped (OVERWRITE_NONE)
};

struct OUTPUTNAME
{
    QString path;
    EOutputAction action = EOutputAction::Write;
};

// The output of an input converted with preset into outputFolder (into the input's own
// folder with sameAsInput), before any collision is seen to.
QString GetOutputPath(const QString& inputPath, const QString& outputFolder, bool sameAsInput,
                      const CPreset* preset);

// The output of every row of job (null items left out), in row order, named by the job's
// name template (core/name_template.h); a row the template gives no name keeps its input's.
QList<OUTPUTNAME> NameOutputs(const CConvertJob& job);
// The same for the rows from firstAdded on (counting non-null items), added to a job whose
// earlier rows are named already: their items' output paths stay theirs.
QList<OUTPUTNAME> NameAddedOutputs(const CConvertJob& job, int firstAdded);

// Why the job's name template cannot name its rows: an unknown field or unsafe character, a
// row it gives no usable name, or two rows it gives one file (rows whose inputs share a
// base name anyway are left to the numbered free names). Empty when it can.
QString CheckOutputNames(const CConvertJob& job);
