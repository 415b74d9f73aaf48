#pragma once
// What an output format cannot keep of its inputs (chapters, subtitles, the recording's
// date, place and camera), in words for Step 2, from the encoder engine's own table.
#include <QString>

// "Not kept in this format: chapters, subtitles" for an FFmpeg muxer name ("avi",
// "matroska", ...); empty when the format keeps all of it. audioOnly: a format without
// video, where subtitles and the camera are not missed.
QString LeftOutNote(const QString& muxer, bool audioOnly);
