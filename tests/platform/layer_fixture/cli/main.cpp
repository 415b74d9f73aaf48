#include "engine/run.h"
#include "item_ui/page.h"
