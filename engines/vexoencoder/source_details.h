#pragma once
// What of the input an output keeps besides its pictures and sound, wherever its container
// can hold it (container_keeps.h): the chapters within the clip, the recording's date,
// place and camera, and each kept stream's language, title and default and forced marks.
#include "av_handles.h"

#include <cstdint>
#include <string>

namespace vexo {

// Copies the details of input into output (before its header is written). offsetUs takes
// the input's timestamps to the output's timeline; startUs is where the clip starts in
// the input; durationUs is the output's length, 0 when unknown.
int KeepSourceDetails(const AVFormatContext& input, int64_t offsetUs, int64_t startUs,
                      int64_t durationUs, AVFormatContext& output, std::string& error);

// Language, title and the default and forced marks of input go to output.
int KeepStreamDetails(const AVStream& input, AVStream& output);

// An ISO 8601 time ("2024-05-01T10:00:00.000000Z") moved on by shiftUs; empty when text is
// not a time.
std::string ShiftedTime(const std::string& text, int64_t shiftUs);

} // namespace vexo
