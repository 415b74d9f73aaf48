#pragma once
// The quoting rule of both engines' command texts (written in vexoencoder.h and
// vexoplayer.h): blanks (spaces, tabs, line breaks) separate tokens, double quotes group
// and are removed, and inside quotes a backslash escapes `"` and `\`. Every other
// backslash is an ordinary character.
#include <string>
#include <string_view>
#include <vector>

namespace vexocommon {

// Splits text into tokens; false for an unterminated quote.
bool SplitCommandText(std::string_view text, std::vector<std::string>& tokens);

} // namespace vexocommon
