#include "core/batch_notifier.h"

#include <QStringList>

#include "core/convert_run.h"

namespace {

QString Count(int count, const char* one, const char* many)
{
    return QString::fromLatin1(count == 1 ? one : many).arg(count);
}

} // namespace

QString CBatchNotifier::SummaryText(const CONVERTSUMMARY& summary)
{
    QStringList parts{Count(summary.done, "%1 file converted", "%1 files converted")};
    if (summary.failed > 0)
        parts << QStringLiteral("%1 failed").arg(summary.failed);
    if (summary.skipped > 0)
        parts << QStringLiteral("%1 skipped").arg(summary.skipped);
    if (summary.notConverted > 0)
        parts << QStringLiteral("%1 not converted").arg(summary.notConverted);
    return parts.join(QStringLiteral(", "));
}
