// Any argument list (NUL-separated) for morvane-cli: parsing never crashes, and a refused
// list always says why.
#include <cstdlib>

#include "cli/cli_options.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CCliOptions options;
    if (!options.Parse(morvane::fuzz::SplitArguments(data, size)) &&
        options.m_strError.isEmpty())
        std::abort();
    return 0;
}
