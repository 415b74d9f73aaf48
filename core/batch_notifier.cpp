/*
 * Builds the one-line summary of a batch from its counts.
 */
#include "core/batch_notifier.h"

#include <QStringList>

#include "core/convert_run.h"

QString CBatchNotifier::SummaryText(const CONVERTSUMMARY& summary)
{
    // The converted count is given even when it is 0; the others appear only above 0, in this
    // fixed order.
    QStringList parts{tr("%n file(s) converted", nullptr, summary.done)};
    if (summary.failed > 0)
        parts << tr("%1 failed").arg(summary.failed);
    if (summary.skipped > 0)
        parts << tr("%1 skipped").arg(summary.skipped);
    if (summary.notConverted > 0)
        parts << tr("%1 not converted").arg(summary.notConverted);
    return parts.join(QStringLiteral(", "));
}
