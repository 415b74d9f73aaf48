#pragma once
// Whether a video stream is deinterlaced: as the user chose, else as its field order says
// (the codec or the container states it), else by measuring its first pictures.
#include "av_handles.h"
#include "command_text.h"

#include <cstdint>
#include <optional>
#include <vector>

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

// The decision that needs no pictures: the user's choice, else the stated field order;
// none when only the pictures can tell.
std::optional<bool> DeinterlacesWithoutPictures(Deinterlace choice, const AVStream* stream);

// Measures the first pictures of a stream, handed over one by one as the conversion's
// own decoder gives them: the stream is decoded once, whatever the check finds.
class InterlaceMeasure
{
public:
    // Enough pictures to see the fields' timing, few enough to cost little (and to hold
    // back until the decision is made).
    static constexpr int kPictures = 24;

    // Measures a decoded picture against the one before. A picture of another size, or one
    // that cannot be read, ends the measure; what it found so far stands.
    void Add(const AVFrame* picture);
    bool WantsMore() const { return m_pictures < kPictures; }
    // False when the pictures look progressive, or too few could be read to tell.
    bool LooksInterlaced() const { return CombingLooksInterlaced(m_combing); }

    // The pictures measured in this process, for tests that check what a conversion reads.
    static int64_t PicturesMeasured();

private:
    ScalerPtr m_scaler;
    // Each picture as grey (the measure looks at brightness only), beside the one before.
    std::vector<uint8_t> m_earlier;
    std::vector<uint8_t> m_later;
    int m_width = 0;
    int m_height = 0;
    int m_pictures = 0;
    FieldCombing m_combing;
};

} // namespace vexo
