/*
 * Works out the output path of each row of a job and what a file already at that path means for
 * it. NameAddedOutputs first collects the files the rows read, then names the rows in order,
 * testing each name against those files and the names given before it. Paths are compared by
 * PathKey, so two spellings of one file meet. CheckOutputNames builds the same paths through
 * TemplatePath, but reports a clash the template causes instead of numbering it away. Names are
 * computed, not reserved, so an answer holds only for the disk as it is at the call.
 */
#include "core/output_names.h"

#include <functional>

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include "catalog/file_format.h"
#include "catalog/preset.h"
#include "core/convert_item.h"
#include "core/convert_job.h"
#include "core/encode_args.h"
#include "core/file_system.h"
#include "core/name_template.h"
#include "core/shared_functions.h"

namespace {

// The key two paths of the same file share: the real path of an existing file (links
// resolved), else the cleaned absolute path.
QString PathKey(const QString& path)
{
    if (path.isEmpty())
        return QString();
    const QFileInfo info(path);
    // canonicalFilePath is empty for a file that does not exist; the key is then the absolute path
    // with "." and ".." taken out as text.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// The first free numbered name beside path (the rule the engine keeps at commit too); path
// itself when every one is taken, for the policy and the run's input check to settle.
QString FreeOutputName(const QString& path, const std::function<bool(const QString&)>& isTaken)
{
    const QString folder = GetFolderPart(path);
    // FirstFreeName deals in bare names, so the callback puts the folder back before it asks
    // isTaken, which needs whole paths.
    const std::string free = vexocommon::FirstFreeName(
        GetFileNamePart(path).toStdString(), [&](const std::string& name) {
            return isTaken(JoinPath(folder, QString::fromStdString(name)));
        });
    return free.empty() ? path : JoinPath(folder, QString::fromStdString(free));
}

EOutputAction ActionFor(const QString& path, int overwritePolicy)
{
    if (!QFileInfo::exists(path))
        return EOutputAction::Write;
    switch (overwritePolicy) {
    case OVERWRITE_ALL:
        return EOutputAction::Replace;
    case OVERWRITE_NONE:
        return EOutputAction::Keep;
    // A policy value without a case of its own ends here too, so an unknown one asks and does not
    // replace.
    default:
        return EOutputAction::Ask;
    }
}

// Lets RowFields work out a size or a date only when the template asks for it.
bool UsesField(const QString& nameTemplate, const char* field)
{
    return nameTemplate.contains(QLatin1Char('{') + QLatin1String(field) + QLatin1Char('}'));
}

// The fields of one row for the job's template.
NAMEFIELDS RowFields(const CConvertJob& job, const CConvertItem& item, int row, int rows)
{
    NAMEFIELDS fields;
    const QString fileName = GetFileNamePart(item.inputPath);
    fields.name = GetValidFileName(GetBaseName(item.inputPath));
    // The length of the raw base name is used, since making a name valid may change its length.
    // With the base name "clip" of "clip.mp4", mid(5) skips the dot and gives "mp4"; past the end
    // it gives an empty text.
    fields.ext = GetValidFileName(fileName.mid(GetBaseName(item.inputPath).size() + 1));
    fields.folder = GetValidFileName(GetFileNamePart(GetFolderPart(item.inputPath)));
    if (job.preset) {
        fields.preset = job.preset->GetName();
        if (job.preset->m_pFormat)
            fields.format = job.preset->m_pFormat->m_strName;
    }
    fields.row = row;
    fields.rows = rows;
    if (UsesField(job.nameTemplate, "width") || UsesField(job.nameTemplate, "height")) {
        // the size the run's plan gives the picture, else the source's own
        CConvertItem copy(item);
        // The job's preset is set on a copy, which leaves the row itself unchanged.
        copy.preset = job.preset;
        CEncodeArgs args;
        // A plan without video or with a side of 0 counts as no plan. When the source has no such
        // stream either, both fields stay 0.
        if (copy.FillArgs(args) && !args.noVideo && args.width > 0 && args.height > 0) {
            fields.width = args.width;
            fields.height = args.height;
        } else if (const STREAMINFO* video = item.inputInfo.GetStream(item.GetVideoStream())) {
            fields.width = video->video.width;
            fields.height = video->video.height;
        }
    }
    if (UsesField(job.nameTemplate, "date")) {
        // the probe carries no creation date tag yet: the file's own date stands in
        const QFileInfo info(item.inputPath);
        // Some file systems record no birth time, which makes this invalid. For a missing file
        // both times are invalid and the date stays empty.
        QDateTime when = info.birthTime();
        if (!when.isValid())
            when = info.lastModified();
        if (when.isValid())
            fields.date = when.date().toString(QStringLiteral("yyyy-MM-dd"));
    }
    return fields;
}

// The row's path by the job's template; empty when the template gives it no usable name.
QString TemplatePath(const CConvertJob& job, const CConvertItem& item, int row, int rows)
{
    const QString folder = job.sameAsInput ? GetFolderPart(item.inputPath) : job.outputFolder;
    const QString extension =
        job.preset && job.preset->m_pFormat ? job.preset->m_pFormat->m_strExt : QString();
    // A refused template gives an empty base as well, so NameAddedOutputs falls back to the
    // input's name even when CheckOutputNames was not asked first.
    const QString base = ExpandNameTemplate(job.nameTemplate, RowFields(job, item, row, rows));
    return base.isEmpty() ? QString() : JoinPath(folder, base + extension);
}

int RowCount(const CConvertJob& job)
{
    // Null items are no rows: 12 items with 2 nulls count as 10.
    return static_cast<int>(job.items.size() - job.items.count(nullptr));
}

} // namespace

QString GetOutputPath(const QString& inputPath, const QString& outputFolder, bool sameAsInput,
                      const CPreset* preset)
{
    const QString folder = sameAsInput ? GetFolderPart(inputPath) : outputFolder;
    // The extension is appended as it stands, with no dot added; without a preset or format there
    // is none.
    const QString extension = preset && preset->m_pFormat ? preset->m_pFormat->m_strExt : QString();
    // an input name that is not UTF-8 gives an output name that is
    return JoinPath(folder, GetValidFileName(GetBaseName(inputPath)) + extension);
}

QList<OUTPUTNAME> NameOutputs(const CConvertJob& job)
{
    return NameAddedOutputs(job, 0);
}

// The result holds only the rows named here, so its first entry belongs to row firstAdded: with
// five rows and firstAdded 3 it has two entries.
QList<OUTPUTNAME> NameAddedOutputs(const CConvertJob& job, int firstAdded)
{
    // All inputs are gathered before a row is named, since an output must not hit the input of a
    // later row either.
    QSet<QString> inputs;
    for (const CConvertItem* item : job.items) {
        if (!item)
            continue;
        inputs.insert(PathKey(item->inputPath));
        if (item->flags & ITEM_AUDIO)
            inputs.insert(PathKey(item->audioPath));
    }
    // A row without a path leaves the empty key, which stands for no file.
    inputs.remove(QString());

    const bool byTemplate = job.nameTemplate != GetDefaultNameTemplate();
    const int rows = RowCount(job);
    QSet<QString> outputs;
    QList<OUTPUTNAME> names;
    int row = 0;
    for (const CConvertItem* item : job.items) {
        if (!item)
            continue;
        // The increment turns the 0-based index into the 1-based number TemplatePath expects: with
        // firstAdded 2, the third row passes the test as 2 and is named as 3.
        if (row++ < firstAdded) {
            // named already: the name it has stays taken
            outputs.insert(PathKey(item->outputPath));
            continue;
        }
        OUTPUTNAME name;
        if (byTemplate)
            name.path = TemplatePath(job, *item, row, rows);
        if (name.path.isEmpty())
            name.path =
                GetOutputPath(item->inputPath, job.outputFolder, job.sameAsInput, job.preset);
        const QString key = PathKey(name.path);
        // A name that is merely on disk is kept, for the overwrite policy to decide. Only a clash
        // within the job looks for another name, and that search avoids files on disk too, so the
        // replacement does not raise a new question.
        if (outputs.contains(key) || inputs.contains(key)) {
            name.path = FreeOutputName(name.path, [&](const QString& candidate) {
                const QString candidateKey = PathKey(candidate);
                return outputs.contains(candidateKey) || inputs.contains(candidateKey) ||
                       QFileInfo::exists(candidate);
            });
        }
        outputs.insert(PathKey(name.path));
        name.action = ActionFor(name.path, job.overwritePolicy);
        names.append(name);
    }
    return names;
}

QString CheckOutputNames(const CConvertJob& job)
{
    if (job.nameTemplate == GetDefaultNameTemplate())
        return QString();
    // Checked before the rows, because a refused template makes TemplatePath empty and the message
    // would then blame an input file.
    const QString error = CheckNameTemplate(job.nameTemplate);
    if (!error.isEmpty())
        return error;
    const int rows = RowCount(job);
    // each templated name with the name the default would have given its first row
    QHash<QString, QString> taken;
    int row = 0;
    for (const CConvertItem* item : job.items) {
        if (!item)
            continue;
        ++row;
        const QString path = TemplatePath(job, *item, row, rows);
        if (path.isEmpty())
            return QCoreApplication::translate(
                       "NameTemplate", "The file name template gives no file name for \"%1\".")
                .arg(GetDisplayFileName(GetFileNamePart(item->inputPath)));
        // Rows may share a templated path only if the default would have made them share one.
        // "{preset}" for a.mov and b.mov is reported, as their plain names differ; "{name}-x" for
        // a.mov and a.avi is not, as both are plainly "a", and NameAddedOutputs numbers the
        // second.
        const QString plain =
            PathKey(GetOutputPath(item->inputPath, job.outputFolder, job.sameAsInput, job.preset));
        const auto found = taken.constFind(PathKey(path));
        if (found == taken.constEnd())
            taken.insert(PathKey(path), plain);
        else if (*found != plain)
            return QCoreApplication::translate(
                       "NameTemplate",
                       "The file name template gives two files the same name \"%1\": add a "
                       "field such as {name} or {n}.")
                .arg(GetDisplayFileName(GetFileNamePart(path)));
    }
    return QString();
}
