/*
 * Finds out whether a codec can be encoded through VAAPI by trying it. The probe goes from codec
 * to encoder name, to render node, to device, and finally opens the encoder on a small pool of
 * surfaces. The first step that fails ends it with a readable reason and no codec. On success the
 * caller gets the encoder together with a shared hold on the opened device.
 */
#include "hw_encoder.h"

#include "engine_result.h"

#include <filesystem>

extern "C" {
#include <libavutil/hwcontext.h>
}

namespace vexo {
namespace {

// The size of the picture the probe opens the encoder on: small, and within every
// encoder's limits.
constexpr int kProbeSide = 256;

std::string CodecLabel(AVCodecID codec)
{
    switch (codec) {
    case AV_CODEC_ID_H264:
        return "H.264";
    case AV_CODEC_ID_HEVC:
        return "H.265";
    case AV_CODEC_ID_VP9:
        return "VP9";
    case AV_CODEC_ID_AV1:
        return "AV1";
    default:
        return avcodec_get_name(codec);
    }
}

} // namespace

std::string VaapiEncoderName(AVCodecID codec)
{
    switch (codec) {
    case AV_CODEC_ID_H264:
        return "h264_vaapi";
    case AV_CODEC_ID_HEVC:
        return "hevc_vaapi";
    case AV_CODEC_ID_VP9:
        return "vp9_vaapi";
    case AV_CODEC_ID_AV1:
        return "av1_vaapi";
    default:
        return {};
    }
}

std::string FindRenderNode(const std::string& devicePath)
{
    // Returned without a check; a wrong path shows up later, when the device fails to open.
    if (!devicePath.empty())
        return devicePath;
    // Render nodes are numbered from 128; the first one is the usual GPU.
    std::error_code ignored;
    // The error_code overload reports a failed check as absent instead of throwing. With only
    // renderD129 present, 128 is passed over and the path of 129 returned.
    for (int node = 128; node < 192; ++node) {
        const std::string path = "/dev/dri/renderD" + std::to_string(node);
        if (std::filesystem::exists(path, ignored))
            return path;
    }
    return {};
}

HardwareEncoder ProbeHardwareEncoder(AVCodecID codec, const std::string& devicePath)
{
    HardwareEncoder found;
    const std::string label = CodecLabel(codec);
    const std::string name = VaapiEncoderName(codec);
    // A known name is not enough: the lookup gives null when the FFmpeg in use was built without
    // that encoder.
    const AVCodec* encoder = name.empty() ? nullptr : avcodec_find_encoder_by_name(name.c_str());
    if (!encoder) {
        found.reason = "no hardware encoder for " + label;
        return found;
    }
    const std::string node = FindRenderNode(devicePath);
    if (node.empty()) {
        found.reason = "no VAAPI render node";
        return found;
    }
    AVBufferRef* device = nullptr;
    int result = av_hwdevice_ctx_create(&device, AV_HWDEVICE_TYPE_VAAPI, node.c_str(), nullptr, 0);
    if (result < 0) {
        found.reason = "the VAAPI device " + node + " cannot be opened (" + ErrorText(result) + ")";
        return found;
    }
    // Takes over the reference at once, so the returns below release the device unless found keeps
    // it.
    const std::shared_ptr<AVBufferRef> shared(device, [](AVBufferRef* ref) { av_buffer_unref(&ref); });

    // The device offers the codec when its encoder opens on a small picture.
    const BufferRefPtr frames(av_hwframe_ctx_alloc(device));
    const CodecContextPtr context(avcodec_alloc_context3(encoder));
    if (!frames || !context) {
        found.reason = "not enough memory";
        return found;
    }
    // These fields must be set before av_hwframe_ctx_init reads them. sw_format is the pixel
    // layout inside the VAAPI surfaces, here 8-bit 4:2:0.
    auto* framesContext = reinterpret_cast<AVHWFramesContext*>(frames->data);
    framesContext->format = AV_PIX_FMT_VAAPI;
    framesContext->sw_format = AV_PIX_FMT_NV12;
    framesContext->width = kProbeSide;
    framesContext->height = kProbeSide;
    framesContext->initial_pool_size = 4;
    result = av_hwframe_ctx_init(frames.get());
    if (result >= 0) {
        context->width = kProbeSide;
        context->height = kProbeSide;
        context->pix_fmt = AV_PIX_FMT_VAAPI;
        context->time_base = {1, 25};
        context->framerate = {25, 1};
        // The codec context gets a reference of its own, which it releases when freed, while
        // frames keeps the other.
        context->hw_frames_ctx = av_buffer_ref(frames.get());
        result = context->hw_frames_ctx ? avcodec_open2(context.get(), encoder, nullptr)
                                        : AVERROR(ENOMEM);
    }
    if (result < 0) {
        found.reason = "the VAAPI device " + node + " does not encode " + label + " (" +
                       ErrorText(result) + ")";
        return found;
    }
    // Set only once the open has succeeded. The trial context and its pool go away on return, the
    // device lives on through the shared pointer, and the encoder is static FFmpeg data that
    // nobody frees.
    found.codec = encoder;
    found.device = shared;
    return found;
}

} // namespace vexo
