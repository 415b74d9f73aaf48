/*
 * Bounds checks that fit a remembered index to the present length of a list.
 */
#include "catalog/selection_resolver.h"

namespace {

bool IsValidIndex(int index, int count)
{
    return index >= 0 && index < count;
}

} // namespace

int ResolveSelection(int wanted, int fallback, int count)
{
    if (IsValidIndex(wanted, count))
        return wanted;
    if (IsValidIndex(fallback, count))
        return fallback;
    return 0;
}

int ResolveShrunkSelection(int wanted, int count)
{
    const int index = wanted < 0 ? 0 : wanted;
    // Index 5 in a list of 3 gives 2.
    return index >= count ? count - 1 : index;
}
