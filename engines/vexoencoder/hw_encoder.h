#pragma once
// Hardware video encoding through VAAPI: which encoder a codec has on the machine's
// render node, found by opening it once on a small picture before the conversion starts.
#include "av_handles.h"

#include <functional>
#include <memory>
#include <string>

namespace vexo {

struct BufferRefDeleter
{
    void operator()(AVBufferRef* buffer) const { av_buffer_unref(&buffer); }
};
using BufferRefPtr = std::unique_ptr<AVBufferRef, BufferRefDeleter>;

// What the probe found: an encoder and the device it runs on, or why there is none.
struct HardwareEncoder
{
    const AVCodec* codec = nullptr;
    std::shared_ptr<AVBufferRef> device; // the VAAPI device context
    std::string reason;                  // empty when codec is set
};

// The VAAPI encoder name of a codec ("h264_vaapi"), or empty when there is none.
std::string VaapiEncoderName(AVCodecID codec);

// The render node to use: devicePath when given, else the first /dev/dri/renderD* node
// there is (empty when the machine has none).
std::string FindRenderNode(const std::string& devicePath);

// Probes the device for an encoder of the codec. Never fails hard: a missing device, a
// codec the device does not offer or a driver error all come back as a reason.
HardwareEncoder ProbeHardwareEncoder(AVCodecID codec, const std::string& devicePath);

// The probe a conversion asks (ProbeHardwareEncoder, or a stand-in of a test).
using HardwareProbe =
    std::function<HardwareEncoder(AVCodecID codec, const std::string& devicePath)>;

} // namespace vexo
