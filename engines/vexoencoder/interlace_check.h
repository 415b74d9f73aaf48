#pragma once
// Whether a video stream is interlaced: by its field order, or else by measuring the
// combing of its first pictures (many files say nothing, or say "progressive" wrongly).
#include <cstdint>
#include <string>

extern "C" {
#include <libavformat/avformat.h>
}

namespace vexo {

// True when the stream's field order names fields.
bool FieldOrderSaysInterlaced(const AVStream* stream);

// Decodes the first pictures of stream `index` of the file from `startUs` (file time) and
// runs the interlace detector over them; false when they look progressive or cannot be
// read (the conversion itself then reports what is wrong).
bool PicturesLookInterlaced(const std::string& path, int index, int64_t startUs);

} // namespace vexo
