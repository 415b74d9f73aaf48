#include "player/black_bars.h"

#include <algorithm>
#include <climits>

namespace {

// A pixel brighter than this is picture, not bar (black is 16 in video levels; encoders
// blur the edge a little).
constexpr int kDarkLevel = 40;
// A line is bar when no more than this share of its pixels is brighter.
constexpr double kBrightShare = 0.02;

bool IsDarkLine(const QImage& gray, bool row, int index, int from, int to)
{
    int bright = 0;
    for (int n = from; n < to; ++n) {
        const int x = row ? n : index;
        const int y = row ? index : n;
        if (gray.constScanLine(y)[x] > kDarkLevel)
            ++bright;
    }
    return bright <= (to - from) * kBrightShare;
}

} // namespace

CROPRECT FindBlackBars(const QImage& frame, bool* hasPicture)
{
    if (hasPicture)
        *hasPicture = false;
    if (frame.isNull())
        return CROPRECT();
    const QImage gray = frame.convertToFormat(QImage::Format_Grayscale8);
    const int width = gray.width();
    const int height = gray.height();
    CROPRECT bars;
    while (bars.top < height && IsDarkLine(gray, true, bars.top, 0, width))
        ++bars.top;
    if (bars.top >= height)
        return CROPRECT(); // black all over
    while (IsDarkLine(gray, true, height - 1 - bars.bottom, 0, width))
        ++bars.bottom;
    const int first = bars.top;
    const int last = height - bars.bottom;
    while (bars.left < width && IsDarkLine(gray, false, bars.left, first, last))
        ++bars.left;
    while (IsDarkLine(gray, false, width - 1 - bars.right, first, last))
        ++bars.right;
    if (hasPicture)
        *hasPicture = true;
    return bars;
}

CROPRECT CombineBlackBars(const QList<QImage>& frames)
{
    CROPRECT combined{INT_MAX, INT_MAX, INT_MAX, INT_MAX};
    bool any = false;
    for (const QImage& frame : frames) {
        bool hasPicture = false;
        const CROPRECT bars = FindBlackBars(frame, &hasPicture);
        if (!hasPicture)
            continue;
        any = true;
        combined.left = std::min(combined.left, bars.left);
        combined.top = std::min(combined.top, bars.top);
        combined.right = std::min(combined.right, bars.right);
        combined.bottom = std::min(combined.bottom, bars.bottom);
    }
    if (!any)
        return CROPRECT();
    // the encoders need even sizes; lowering keeps every row of picture
    return CROPRECT{combined.left & ~1, combined.top & ~1, combined.right & ~1,
                    combined.bottom & ~1};
}
