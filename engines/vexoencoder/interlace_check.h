#pragma once
// Whether a video stream is deinterlaced: as the user chose, else as its field order says
// (the codec or the container states it), else by measuring its first pictures.
#include "command_text.h"

#include <cstdint>
#include <string>

extern "C" {
#include <libavformat/avformat.h>
}

namespace vexo {

// What the stream's field order states.
enum class FieldOrder { Interlaced, Progressive, Unknown };
FieldOrder StatedFieldOrder(const AVStream* stream);

// How much the fields of two successive pictures comb when woven three ways: each picture
// with its own fields, the later one's top field with the earlier one's bottom field, and
// the later one's bottom field with the earlier one's top field. Summed over pictures.
struct FieldCombing
{
    double own = 0;
    double laterTop = 0;
    double laterBottom = 0;
    int pairs = 0; // the pairs of pictures measured
    FieldCombing& operator+=(const FieldCombing& other);
};

// The combing of two successive 8-bit grey pictures of the same size.
FieldCombing MeasureCombing(const uint8_t* earlier, const uint8_t* later, int width, int height,
                            int stride);

// Progressive pictures comb least with their own fields and alike with either field of
// the picture before (both a picture's time away). Interlaced fields are taken at
// different times, so one crossing (a field's time apart) combs as little as a picture's
// own fields and the other (three fields' time apart) clearly more. Fine, sharp detail
// combs the same in all three and moving detail in both crossings, so neither looks
// interlaced; nor does a still picture.
bool CombingLooksInterlaced(const FieldCombing& combing);

// Decodes the first pictures of stream `index` of the file from `startUs` (file time) and
// measures them; false when they look progressive or cannot be read (the conversion
// itself then reports what is wrong).
bool PicturesLookInterlaced(const std::string& path, int index, int64_t startUs);

// The decision for one stream: the choice, else the stated order, else the measure.
bool Deinterlaces(Deinterlace choice, const AVStream* stream, const std::string& path,
                  int64_t startUs);

} // namespace vexo
