#pragma once
// Inside the engine every step returns a libav error code (0 or more: success). The codes
// become the header's VXE_* results in one place, where a message returns to the program.
#include <string>

extern "C" {
#include <libavutil/error.h>
}

namespace vexo {

// A bad argument or command text (VXE_E_INVALID); libav has no code of that meaning.
constexpr int kErrorInvalidRequest = FFERRTAG('V', 'X', 'E', 'I');
// The progress callback asked to stop (VXE_E_CANCELLED).
constexpr int kErrorCancelled = AVERROR_EXIT;
constexpr int kErrorNoMemory = AVERROR(ENOMEM);

// The VXE_* result for an engine code.
int EngineResult(int code);

// Keeps the first error text of a step (later ones are consequences) and returns code.
inline int Fail(std::string& error, int code, std::string text)
{
    if (error.empty())
        error = std::move(text);
    return code;
}

} // namespace vexo
