// Any text as a command: splitting and option reading must never crash, and a text that
// splits must split again the same way once its tokens are quoted by the shared rule.
#include "command_text.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> tokens;
    std::string error;
    if (!vexo::SplitCommandText(text, tokens, error))
        return 0;
    std::string quoted;
    for (const std::string& token : tokens) {
        quoted += " \"";
        for (char c : token) {
            if (c == '"' || c == '\\')
                quoted += '\\';
            quoted += c;
        }
        quoted += '"';
    }
    std::vector<std::string> again;
    if (!vexo::SplitCommandText(quoted, again, error) || again != tokens)
        std::abort();
    vexo::EncodeOptions options;
    vexo::ParseEncodeOptions(tokens, options, error);
    int64_t time = 0;
    vexo::ParseTimeText(text, time);
    return 0;
}
