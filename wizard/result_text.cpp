#include "wizard/result_text.h"

#include <QCoreApplication>

#include "engine/convert_item.h"

QString GetResultText(const CConvertItem& item)
{
    switch (item.state) {
    case ITEMSTATE_DONE:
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
