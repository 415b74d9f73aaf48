#include "core/output_names.h"

#include <functional>

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include "catalog/file_format.h"
#include "catalog/preset.h"
#include "core/convert_item.h"
#include "core/convert_job.h"
#include "core/file_system.h"
#include "core/shared_functions.h"

namespace {

// The key two paths of the same file share: the real path of an existing file (links
// resolved), else the cleaned absolute path.
QString PathKey(const QString& path)
{
    if (path.isEmpty())
        return QString();
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// The first free numbered name beside path (the rule the engine keeps at commit too); path
// itself when every one is taken, for the policy and the run's input check to settle.
QString FreeOutputName(const QString& path, const std::function<bool(const QString&)>& isTaken)
{
    const QString folder = GetFolderPart(path);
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
    default:
        return EOutputAction::Ask;
    }
}

} // namespace

QString GetOutputPath(const QString& inputPath, const QString& outputFolder, bool sameAsInput,
                      const CPreset* preset)
{
    const QString folder = sameAsInput ? GetFolderPart(inputPath) : outputFolder;
    const QString extension = preset && preset->m_pFormat ? preset->m_pFormat->m_strExt : QString();
    // an input name that is not UTF-8 gives an output name that is
    return JoinPath(folder, GetValidFileName(GetBaseName(inputPath)) + extension);
}

QList<OUTPUTNAME> NameOutputs(const CConvertJob& job)
{
    QSet<QString> inputs;
    for (const CConvertItem* item : job.items) {
        if (!item)
            continue;
        inputs.insert(PathKey(item->inputPath));
        if (item->flags & ITEM_AUDIO)
            inputs.insert(PathKey(item->audioPath));
    }
    inputs.remove(QString());

    QSet<QString> outputs;
    QList<OUTPUTNAME> names;
    for (const CConvertItem* item : job.items) {
        if (!item)
            continue;
        OUTPUTNAME name;
        name.path = GetOutputPath(item->inputPath, job.outputFolder, job.sameAsInput, job.preset);
        const QString key = PathKey(name.path);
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
