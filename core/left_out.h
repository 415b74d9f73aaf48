#pragma once
// What an output format cannot keep of its inputs (chapters, subtitles, the recording's
// date, place and camera), in words for Step 2, from the encoder engine's own table.
#include <QString>

// The subtitle tracks of the inputs, by kind: only what they carry can be left out.
struct INPUTSUBTITLES
{
    bool text = false;
    bool pictures = false; // DVD, Blu-ray
};

// "Not kept in this format: chapters, subtitles" for an FFmpeg muxer name ("avi",
// "matroska", ...); empty when the format keeps all of it. audioOnly: a format without
// video, where subtitles and the camera are not missed. Chapters, dates and places are
// not in the probe record, so they are named whenever the format cannot keep them.
QString LeftOutNote(const QString& muxer, bool audioOnly, const INPUTSUBTITLES& subtitles);
