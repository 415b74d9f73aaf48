#pragma once
// The catalog's engine names for codecs and containers, mapped onto what this FFmpeg has.
#include <string>

namespace vexo {

// The FFmpeg encoder name for an engine codec name ("libfaac" is the native AAC encoder,
// "vorbis" is libvorbis); other names are returned unchanged.
std::string EncoderNameFor(const std::string& engineName);

// The FFmpeg muxer name for an engine format name ("wma" is ASF, "aac" is ADTS).
std::string MuxerNameFor(const std::string& engineName);

bool IsAmrNbName(const std::string& engineName);
bool IsAmrWbName(const std::string& engineName);

// Names the catalog knows but no encoder exists for: the reason, or empty.
std::string MissingEncoderReason(const std::string& engineName);

} // namespace vexo
