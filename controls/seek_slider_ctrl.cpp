/*
 * Converts seconds to whole milliseconds for the underlying range slider, so a length of 12.3456
 * seconds gives the range 0 to 12345.
 */
#include "controls/seek_slider_ctrl.h"

#include <algorithm>
#include <limits>

namespace {

int MillisecondsOf(double seconds)
{
    // truncated; kept within int so a bogus length cannot overflow
    const double milliseconds = seconds * 1000.0;
    // Written as a negation so that NaN, which fails every comparison, also becomes 0 instead of
    // reaching the cast.
    if (!(milliseconds > 0))
        return 0;
    return int(std::min(milliseconds, double(std::numeric_limits<int>::max())));
}

} // namespace

CSeekSliderCtrl::CSeekSliderCtrl(QWidget* parent) : CRangeSliderCtrl(parent)
{
    EnableMarks(false);
}

void CSeekSliderCtrl::SetRangeSeconds(double seconds)
{
    SetRange(0, MillisecondsOf(seconds), false);
}

void CSeekSliderCtrl::SetPosSeconds(double seconds)
{
    SetPos(MillisecondsOf(seconds));
}
