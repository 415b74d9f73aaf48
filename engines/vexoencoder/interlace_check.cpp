/*
 * Tells interlaced video from progressive, first from the user's choice and the stream's stated
 * field order, and otherwise from the pictures. For the latter, each picture is turned to grey and
 * compared with the one before, and the combing of the pairs is summed until enough pictures are
 * seen or one cannot be used. The verdict is then drawn from the sums, so it can be asked for at
 * any point.
 */
#include "interlace_check.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace vexo {
namespace {

// Counts over all measures in the process; relaxed order is enough because no other data depends
// on it.
std::atomic<int64_t> s_measured{0}; // PicturesMeasured
// Below this mean difference (per sample) between the weaves nothing moves enough to tell.
constexpr double kLeastMotion = 0.2;

// The mean of |2 b - a above - a below| over the lines of field b woven between the lines
// of field a (every other sample of a line: enough to measure, half the cost).
double Combing(const uint8_t* top, const uint8_t* bottom, int width, int height, int stride)
{
    int64_t sum = 0;
    int64_t samples = 0;
    for (int y = 1; y + 1 < height; y += 2) {
        const uint8_t* above = top + ptrdiff_t(y - 1) * stride;
        const uint8_t* line = bottom + ptrdiff_t(y) * stride;
        const uint8_t* below = top + ptrdiff_t(y + 1) * stride;
        for (int x = 0; x < width; x += 2)
            sum += std::abs(2 * line[x] - above[x] - below[x]);
        samples += (width + 1) / 2;
    }
    return samples > 0 ? double(sum) / double(samples) : 0.0;
}

} // namespace

FieldCombing& FieldCombing::operator+=(const FieldCombing& other)
{
    own += other.own;
    laterTop += other.laterTop;
    laterBottom += other.laterBottom;
    pairs += other.pairs;
    return *this;
}

FieldCombing MeasureCombing(const uint8_t* earlier, const uint8_t* later, int width, int height,
                            int stride)
{
    FieldCombing combing;
    // The first argument supplies the even lines and the second the odd ones, so swapping them
    // measures the other crossing.
    combing.own = Combing(later, later, width, height, stride);
    combing.laterTop = Combing(later, earlier, width, height, stride);
    combing.laterBottom = Combing(earlier, later, width, height, stride);
    combing.pairs = 1;
    return combing;
}

bool CombingLooksInterlaced(const FieldCombing& combing)
{
    const double nearer = std::min(combing.laterTop, combing.laterBottom);
    const double farther = std::max(combing.laterTop, combing.laterBottom);
    const double least = std::min(combing.own, nearer);
    // With one pair and own 2, laterTop 2.5 and laterBottom 10, the spread is 8 and the crossings
    // differ by 7.5, above 0.4 * 8 = 3.2: interlaced. With crossings of 9 and 10 they differ by
    // only 1: progressive. The sums grow with the pairs, so the motion limit is multiplied by
    // their number.
    const double spread = farther - least;
    return combing.pairs > 0 && spread > kLeastMotion * combing.pairs &&
           (farther - nearer) > 0.4 * spread;
}

FieldOrder StatedFieldOrder(const AVStream* stream)
{
    switch (stream->codecpar->field_order) {
    case AV_FIELD_TT:
    case AV_FIELD_BB:
    case AV_FIELD_TB:
    case AV_FIELD_BT:
        return FieldOrder::Interlaced;
    case AV_FIELD_PROGRESSIVE:
        return FieldOrder::Progressive;
    default:
        return FieldOrder::Unknown;
    }
}

void InterlaceMeasure::Add(const AVFrame* picture)
{
    if (!WantsMore())
        return;
    if (m_pictures == 0) {
        m_width = picture->width;
        m_height = picture->height;
        // The sizes are only checked below, so a negative one is clamped here before it could turn
        // into a huge size_t.
        m_earlier.resize(size_t(std::max(m_width, 0)) * size_t(std::max(m_height, 0)));
        m_later.resize(m_earlier.size());
    }
    if (picture->width != m_width || picture->height != m_height || picture->format < 0 ||
        m_width <= 0 || m_height < 4) {
        // Jumping to the limit makes WantsMore false, which ends the measure but keeps the sums.
        m_pictures = kPictures;
        return;
    }
    // The call may free the old context and return a new one, so ownership is released to it and
    // the result taken back. Equal heights on both sides keep each line in its own field.
    m_scaler.reset(sws_getCachedContext(m_scaler.release(), m_width, m_height,
                                        AVPixelFormat(picture->format), m_width, m_height,
                                        AV_PIX_FMT_GRAY8, SWS_POINT, nullptr, nullptr, nullptr));
    uint8_t* planes[4] = {m_later.data(), nullptr, nullptr, nullptr};
    const int strides[4] = {m_width, 0, 0, 0};
    if (!m_scaler || sws_scale(m_scaler.get(), picture->data, picture->linesize, 0, m_height,
                               planes, strides) != m_height) {
        m_pictures = kPictures;
        return;
    }
    s_measured.fetch_add(1, std::memory_order_relaxed);
    // The first picture has nothing to be compared with, so 24 pictures give 23 pairs.
    if (m_pictures++ > 0)
        m_combing += MeasureCombing(m_earlier.data(), m_later.data(), m_width, m_height, m_width);
    // This picture becomes the earlier one, and the old buffer is overwritten by the next.
    m_earlier.swap(m_later);
}

int64_t InterlaceMeasure::PicturesMeasured()
{
    return s_measured.load(std::memory_order_relaxed);
}

std::optional<bool> DeinterlacesWithoutPictures(Deinterlace choice, const AVStream* stream)
{
    if (choice != Deinterlace::Auto)
        return choice == Deinterlace::On;
    switch (StatedFieldOrder(stream)) {
    case FieldOrder::Interlaced:
        return true;
    case FieldOrder::Progressive:
        return false;
    case FieldOrder::Unknown:
        break;
    }
    return std::nullopt;
}

} // namespace vexo
