#pragma once
// Seeking an input to a point before a start time. A demuxer's seek may land after the
// point asked for (MPEG program streams seek by byte position and land on the next
// picture header), which would start the output late on a frozen picture; the landing is
// checked and the seek repeated further back until every converted stream starts in time.
// Where no seek lands in time (a file without an index whose key frames are not marked),
// the input is read from its start and the frames before the clip are decoded and dropped.
#include <cstdint>
#include <string>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

namespace vexo {

// target: in AV_TIME_BASE units, on the file's own clock (its start time included).
// streams: the indexes of the streams that are converted. path: the file context reads; a
// failed seek may leave a demuxer anywhere, so the seeks are tried on an input of their
// own first and context is only moved where they landed in time.
void SeekBefore(AVFormatContext* context, const std::string& path, int64_t target,
                const std::vector<int>& streams);

} // namespace vexo
