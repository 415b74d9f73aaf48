#include "core/output_names.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include "core/convert_item.h"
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

} // namespace

QString FreeOutputName(const QString& path, const std::function<bool(const QString&)>& isTaken)
{
    const QString folder = GetFolderPart(path);
    const QString name = GetFileNamePart(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString base = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    for (int number = 2;; ++number) {
        // joined, not chained arg(): a '%1' in the user's name must stay as it is
        const QString candidate = JoinPath(folder, base + QStringLiteral(" (") +
                                                       QString::number(number) + u')' + extension);
        if (!isTaken(candidate))
            return candidate;
    }
}

QList<int> AssignFreeOutputNames(const QList<CConvertItem*>& items)
{
    QSet<QString> inputs;
    for (const CConvertItem* item : items) {
        inputs.insert(PathKey(item->inputPath));
        if (item->flags & ITEM_AUDIO)
            inputs.insert(PathKey(item->audioPath));
    }
    inputs.remove(QString());

    QSet<QString> outputs;
    QList<int> renamed;
    for (int row = 0; row < items.size(); ++row) {
        CConvertItem* item = items[row];
        if (item->outputPath.isEmpty())
            continue;
        const QString key = PathKey(item->outputPath);
        if (outputs.contains(key) || inputs.contains(key)) {
            item->outputPath = FreeOutputName(item->outputPath, [&](const QString& candidate) {
                const QString candidateKey = PathKey(candidate);
                return outputs.contains(candidateKey) || inputs.contains(candidateKey) ||
                       QFileInfo::exists(candidate);
            });
            renamed.append(row);
        }
        outputs.insert(PathKey(item->outputPath));
    }
    return renamed;
}
