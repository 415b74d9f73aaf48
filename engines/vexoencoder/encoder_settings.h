#pragma once
// The options the engine gives each video and audio encoder it opens (the table itself is
// shared with the program, which writes it into its ffmpeg command), and the container
// tags some players need.
#include "av_handles.h"
#include "encoder_options.h"

#include <string>

namespace vexo {

using vexocommon::EncoderEffort;
using vexocommon::EncoderOptionList;
using vexocommon::EncoderOptionsFor;

// The options of encoderName at effort as a dictionary for avcodec_open2 (the caller frees
// it). containerName: the muxer, for the tags some players need (H.265 in MP4 as "hvc1").
int ApplyEncoderSettings(const std::string& encoderName, const std::string& containerName,
                         AVCodecContext* context, AVDictionary** options,
                         EncoderEffort effort = EncoderEffort::Balanced);

} // namespace vexo
