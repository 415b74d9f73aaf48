#pragma once
// The options the engine gives each video and audio encoder it opens: the one place that
// says how fast and how well a codec encodes. The default presets of the current formats
// must convert a 1080p picture at least at real time on a two-core machine, at a quality
// no worse than H.264 at the same bit rate; the choices below are what meets both.
#include "av_handles.h"

#include <string>
#include <utility>
#include <vector>

namespace vexo {

// Encoder options (name, value) as the FFmpeg encoder spells them.
using EncoderOptionList = std::vector<std::pair<std::string, std::string>>;

// The options of the encoder with this FFmpeg name; empty for encoders that run with
// their own defaults (libx264 and the codecs of the original formats among them).
const EncoderOptionList& EncoderOptionsFor(const std::string& encoderName);

// The options of encoderName as a dictionary for avcodec_open2 (the caller frees it).
// containerName: the muxer, for the tags some players need (H.265 in MP4 as "hvc1").
int ApplyEncoderSettings(const std::string& encoderName, const std::string& containerName,
                         AVCodecContext* context, AVDictionary** options);

} // namespace vexo
