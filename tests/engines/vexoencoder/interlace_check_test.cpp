// The interlace measure's rule, on the combing that real sources give (means per pair of
// pictures, measured on generated 576i/576p/720p clips).
#include "interlace_check.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(InterlaceCheck, CombingOfTheFieldsTellsInterlacedFromProgressive)
{
    struct Case
    {
        const char* source;
        double own, laterTop, laterBottom;
        bool interlaced;
    };
    const Case cases[] = {
        {"sharp, fast-moving progressive", 1.85, 5.12, 5.73, false},
        {"slow progressive", 1.42, 2.23, 2.24, false},
        {"fractal zoom, progressive", 3.93, 5.64, 5.62, false},
        {"busy progressive pattern", 67.78, 80.51, 80.47, false},
        {"still picture", 0.72, 0.72, 0.72, false},
        {"top field first", 4.63, 3.90, 8.52, true},
        {"top field first, slow", 1.70, 1.95, 2.51, true},
        {"bottom field first", 3.86, 8.28, 4.69, true},
    };
    for (const Case& c : cases) {
        vexo::FieldCombing combing{c.own, c.laterTop, c.laterBottom, 1};
        EXPECT_EQ(vexo::CombingLooksInterlaced(combing), c.interlaced) << c.source;
        // The sums over many pairs decide as their mean does.
        vexo::FieldCombing total;
        for (int i = 0; i < 23; ++i)
            total += combing;
        EXPECT_EQ(vexo::CombingLooksInterlaced(total), c.interlaced) << c.source;
    }
    EXPECT_FALSE(vexo::CombingLooksInterlaced(vexo::FieldCombing{})) << "nothing measured";
}

// Two pictures of a moving bar: woven from two times it combs on the crossing that
// pairs the nearer fields least; drawn whole it combs least with its own fields.
TEST(InterlaceCheck, MeasureFindsTheFieldsOfAMovingEdge)
{
    constexpr int kWidth = 64, kHeight = 64;
    auto bar = [](int at, int line) { return line % 2 == 0 ? at : at + 4; };
    auto picture = [&](int at, bool woven) {
        std::vector<uint8_t> pixels(kWidth * kHeight, 16);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (x >= (woven ? bar(at, y) : at) && x < (woven ? bar(at, y) : at) + 10)
                    pixels[y * kWidth + x] = 235;
        return pixels;
    };
    const auto firstWoven = picture(10, true), secondWoven = picture(18, true);
    EXPECT_TRUE(vexo::CombingLooksInterlaced(
        vexo::MeasureCombing(firstWoven.data(), secondWoven.data(), kWidth, kHeight, kWidth)));
    const auto first = picture(10, false), second = picture(18, false);
    EXPECT_FALSE(vexo::CombingLooksInterlaced(
        vexo::MeasureCombing(first.data(), second.data(), kWidth, kHeight, kWidth)));
}

} // namespace
