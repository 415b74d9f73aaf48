#pragma once
// Seeking an input to a point before a start time. A demuxer's seek may land after the
// point asked for (MPEG program streams seek by byte position and land on the next
// picture header), which would start the output late on a frozen picture; the landing is
// checked and the seek repeated further back until every converted stream starts in time.
#include <cstdint>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

namespace vexo {

// target: in AV_TIME_BASE units, on the file's own clock (its start time included).
// streams: the indexes of the streams that are converted.
void SeekBefore(AVFormatContext* context, int64_t target, const std::vector<int>& streams);

} // namespace vexo
