#include "core/run.h"
#include "item_ui/page.h"
