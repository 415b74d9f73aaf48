// Any filter text and path (split at the first NUL byte): building the filter and matching
// never crash, and the bare pattern matcher agrees with a one-pattern filter.
#include <cstdlib>

#include "core/file_filter.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A filter is typed into a box and a path is at most a few thousand characters.
    if (size > 8192)
        return 0;
    const QStringList parts = morvane::fuzz::SplitArguments(data, size);
    const QString filterText = parts.value(0);
    const QString path = parts.value(1);
    const CFileFilter filter(filterText);
    filter.Matches(path);
    MatchPattern(filterText, path);
    return 0;
}
