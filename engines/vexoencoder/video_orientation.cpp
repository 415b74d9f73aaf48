/*
 * Reads a stream's display matrix as a mirror flag plus clockwise quarter turns, and writes such
 * an orientation as filter text. A stream without a usable matrix counts as upright.
 */
#include "video_orientation.h"

#include <cmath>
#include <cstring>

extern "C" {
#include <libavutil/display.h>
}

namespace vexo {

Orientation StreamOrientation(const AVStream* stream)
{
    Orientation orientation;
    size_t size = 0;
    const uint8_t* data = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (!data || size < 9 * sizeof(int32_t))
        return orientation;
    int32_t matrix[9];
    // Copied because the flip below changes the matrix in place, while the stream's data is const.
    std::memcpy(matrix, data, sizeof matrix);
    // A negative determinant is a mirrored picture; undo the mirror to read the turn.
    const double determinant =
        double(matrix[0]) * double(matrix[4]) - double(matrix[1]) * double(matrix[3]);
    if (determinant < 0) {
        orientation.mirror = true;
        av_display_matrix_flip(matrix, 1, 0);
    }
    const double angle = av_display_rotation_get(matrix); // counterclockwise
    if (std::isnan(angle))
        return orientation;
    const long clockwise = std::lround(-angle / 90.0);
    // The remainder keeps its sign, so 4 is added: an angle of 90 gives -1, then 3.
    orientation.quarterTurns = int(((clockwise % 4) + 4) % 4);
    return orientation;
}

// Each filter ends with a comma so another can follow directly; an upright, unmirrored picture
// gives an empty string.
std::string OrientationFilters(const Orientation& orientation)
{
    std::string chain = orientation.mirror ? "hflip," : "";
    switch (orientation.quarterTurns) {
    case 1:
        chain += "transpose=dir=clock,";
        break;
    case 2:
        chain += "hflip,vflip,";
        break;
    case 3:
        chain += "transpose=dir=cclock,";
        break;
    default:
        break;
    }
    return chain;
}

} // namespace vexo
