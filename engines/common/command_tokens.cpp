/*
 * Splits a command text in a single forward scan, one token per turn of the outer loop. The output
 * vector is cleared first; after a failure it still holds the tokens completed before the open
 * quote.
 */
#include "command_tokens.h"

namespace vexocommon {
namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

bool SplitCommandText(std::string_view text, std::vector<std::string>& tokens)
{
    tokens.clear();
    size_t position = 0;
    for (;;) {
        while (position < text.size() && IsBlank(text[position]))
            ++position;
        if (position == text.size())
            return true;
        std::string token;
        // Quotes switch this state without ending the token, so ab"c d"e is the one token abc de,
        // and "" gives an empty token.
        bool quoted = false;
        for (; position < text.size(); ++position) {
            const char c = text[position];
            if (quoted) {
                // The bounds test comes first, so a backslash at the end of the text is taken
                // literally.
                if (c == '\\' && position + 1 < text.size() &&
                    (text[position + 1] == '"' || text[position + 1] == '\\')) {
                    token += text[++position];
                } else if (c == '"') {
                    quoted = false;
                } else {
                    token += c;
                }
            } else if (c == '"') {
                quoted = true;
            } else if (IsBlank(c)) {
                break;
            } else {
                token += c;
            }
        }
        if (quoted)
            return false;
        tokens.push_back(std::move(token));
    }
}

} // namespace vexocommon
