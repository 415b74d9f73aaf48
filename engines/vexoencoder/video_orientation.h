#pragma once
// How a video stream's picture must be turned to be shown upright: phones write the
// picture as the sensor saw it plus a display matrix. The engine turns the picture itself,
// so outputs need no matrix (most device players ignore one).
#include <string>

extern "C" {
#include <libavformat/avformat.h>
}

namespace vexo {

struct Orientation
{
    int quarterTurns = 0; // clockwise, 0 to 3, after the mirror
    bool mirror = false;  // left and right swapped first

    bool SwapsSides() const { return quarterTurns % 2 != 0; }
    bool IsUpright() const { return quarterTurns == 0 && !mirror; }
};

// From the stream's display matrix; upright without one.
Orientation StreamOrientation(const AVStream* stream);

// The filters that turn the picture upright, each followed by a comma; empty when upright.
std::string OrientationFilters(const Orientation& orientation);

} // namespace vexo
