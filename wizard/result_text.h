#pragma once
// What a row of Steps 3 and 4 says about its item's conversion: "OK" (or the name it was
// saved under when its own was taken meanwhile), why it failed or was skipped, or "Not
// converted" when the run never reached it.
#include <QString>

class CConvertItem;

QString GetResultText(const CConvertItem& item);
