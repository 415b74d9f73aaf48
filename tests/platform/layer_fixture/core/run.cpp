#include "core/run.h"
#include "catalog/formats.h"
#include "controls/slider.h"
