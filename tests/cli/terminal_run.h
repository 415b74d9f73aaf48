#pragma once
// Runs a program on a new pseudo-terminal (its standard input, output and error), as a
// user at a terminal runs it, and types replies when given texts appear in its output.
#include <string>
#include <utility>
#include <vector>

namespace morvane::test {

struct TerminalResult
{
    int exitCode = -1;  // -1 when the program could not start or did not end in time
    std::string output; // everything the terminal showed, input echo included
};

// Each step waits until its text appears in the output after the previous step's text,
// then types its reply ("\x03" is Ctrl+C). The program is killed after timeoutSeconds
// (scaled, ScaledTimeout).
TerminalResult RunOnTerminal(const std::vector<std::string>& arguments,
                             const std::vector<std::pair<std::string, std::string>>& steps,
                             int timeoutSeconds = 60);

} // namespace morvane::test
