#include "controls/slider.h"
#include "options/options_sheet.h"
