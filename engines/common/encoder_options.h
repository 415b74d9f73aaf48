#pragma once
// The options the encoder engine gives each software encoder it opens: the one place that
// says how fast and how well a codec encodes. The engine applies them, and the program
// writes them into the ffmpeg command it shows, so both encode alike. The default presets
// of the current formats must convert a 1080p picture at least at real time on a
// two-core machine, at a quality no worse than H.264 at the same bit rate; the choices
// below are what meets both.
#include <string>
#include <utility>
#include <vector>

namespace vexocommon {

// Encoder options (name, value) as the FFmpeg encoder spells them.
using EncoderOptionList = std::vector<std::pair<std::string, std::string>>;

// The preset's choice between speed and size. Balanced is what the factory presets use;
// the other two are measured by bench/effort against H.264 at Balanced.
enum class EncoderEffort { Faster, Balanced, Smaller };

// The options of the encoder with this FFmpeg name at this effort; empty for encoders that
// run with their own defaults (libx264 at Balanced and the codecs of the original formats
// among them). Encoders without levels of their own get their Balanced options.
const EncoderOptionList& EncoderOptionsFor(const std::string& encoderName,
                                           EncoderEffort effort = EncoderEffort::Balanced);

} // namespace vexocommon
