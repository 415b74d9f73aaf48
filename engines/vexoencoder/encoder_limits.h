#pragma once
// The limits a device puts on the video encoder, as the command text gives them: H.264
// profile and level, the most B-frames, and a rate buffer. Kept apart from the pipeline so
// every setting the engine passes to an encoder is found in one place.
#include "command_text.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace vexo {

// Sets the limits on an encoder not yet opened; `options` receives what goes through the
// encoder's private options (the caller frees it).
void ApplyEncoderLimits(const EncodeOptions& request, AVCodecContext& encoder,
                        AVDictionary** options);

} // namespace vexo
