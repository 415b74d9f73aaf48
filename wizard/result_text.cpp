#include "wizard/result_text.h"

#include <QCoreApplication>

#include "core/convert_item.h"
#include "core/shared_functions.h"

QString GetResultText(const CConvertItem& item)
{
    switch (item.state) {
    case ITEMSTATE_DONE:
        // the size limit had to cut the file short: said with the size it reached
        if (item.cutSize > 0)
            return QCoreApplication::translate("ResultText", "Cut at %1 KB")
                .arg(FormatGroupedNumber((item.cutSize + 1023) / 1024));
        // saved under a free name, as the name was taken during the conversion
        if (!item.errorText.isEmpty())
            return item.errorText;
        return QCoreApplication::translate("ResultText", "OK");
    case ITEMSTATE_SKIPPED:
        return QCoreApplication::translate("ResultText", "Skipped: kept the existing file");
    case ITEMSTATE_WAITING:
        return QCoreApplication::translate("ResultText", "Not converted");
    default:
        break;
    }
    if (!item.errorText.isEmpty())
        return item.errorText;
    // failed with no reason known, or never in a run
    return item.outputPath.isEmpty() ? QCoreApplication::translate("ResultText", "Not converted")
                                     : QCoreApplication::translate("ResultText", "Failed");
}
