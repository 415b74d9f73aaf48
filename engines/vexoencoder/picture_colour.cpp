/*
 * Reads the HDR description of a stream and either carries it into an output or builds the filter
 * text that brings the picture down to SDR. ReadHdrMetadata fills an HdrMetadata from the stream's
 * side data or, failing that, from the first decoded picture. AddHdrSideData and
 * AddHdrEncoderOptions write that record to the output stream and the encoder's options, while
 * PeakNits reduces it to the one number ToneMapFilters takes. The small predicates answer whether
 * a transfer, codec, container or pixel format suits HDR. The functions share no state, so apart
 * from this flow of data they need no order of calls.
 */
#include "picture_colour.h"

#include "media_input.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace vexo {
namespace {

// A source that states no peak was most likely graded for a 1000-nit display (phones,
// most HDR television); SDR white sits at 100 nits in linear light.
constexpr double kAssumedPeakNits = 1000;
// Used both as zscale's npl and as the divisor of the peak, so that linear 1.0 and the tone
// curve's peak count in the same unit.
constexpr double kSdrWhiteNits = 100;

// An unset rational has a zero denominator; it becomes 0 here, since infinity or NaN could not be
// cast to long in MasteringText.
double Value(AVRational value)
{
    return value.den ? av_q2d(value) : 0;
}

bool HasAny(const AVMasteringDisplayMetadata& mastering)
{
    return mastering.has_primaries || mastering.has_luminance;
}

// The mastering display in the form both encoders read: green, blue, red, white point,
// then the luminance's most and least. integers: in the units x265 counts (0.00002 for
// the chromaticities, 0.0001 nits); else plain decimals (SVT-AV1).
std::string MasteringText(const AVMasteringDisplayMetadata& m, bool integers)
{
    // The integer form adds 0.5 because the cast truncates: 0.265 times 50000 gives 13250, and
    // 1000 nits times 10000 gives 10000000. The decimal form ignores the scale and keeps four
    // places, just enough for a least luminance of 0.0001.
    const auto pair = [integers](double a, double b, double scale) {
        char text[64];
        if (integers)
            std::snprintf(text, sizeof text, "(%ld,%ld)", long(a * scale + 0.5),
                          long(b * scale + 0.5));
        else
            std::snprintf(text, sizeof text, "(%.4f,%.4f)", a, b);
        return std::string(text);
    };
    const auto point = [&](const AVRational(&xy)[2]) {
        return pair(Value(xy[0]), Value(xy[1]), 50000);
    };
    // libav stores the primaries as red, green, blue, hence the indices 1, 2, 0 for the green,
    // blue, red order written here.
    return "G" + point(m.display_primaries[1]) + "B" + point(m.display_primaries[2]) + "R" +
           point(m.display_primaries[0]) + "WP" + point(m.white_point) + "L" +
           pair(Value(m.max_luminance), Value(m.min_luminance), 10000);
}

std::string LightText(const AVContentLightMetadata& light)
{
    return std::to_string(light.MaxCLL) + "," + std::to_string(light.MaxFALL);
}

void TakeFrameSideData(const AVFrame* frame, HdrMetadata& metadata)
{
    if (const AVFrameSideData* data =
            av_frame_get_side_data(frame, AV_FRAME_DATA_MASTERING_DISPLAY_METADATA)) {
        // The copy is bounded by the smaller of the two sizes, so a record of another length
        // neither overruns the struct nor is read past its end; fields it does not reach keep
        // their zeros.
        std::memcpy(&metadata.mastering, data->data,
                    std::min(sizeof metadata.mastering, size_t(data->size)));
        metadata.hasMastering = HasAny(metadata.mastering);
    }
    if (const AVFrameSideData* data =
            av_frame_get_side_data(frame, AV_FRAME_DATA_CONTENT_LIGHT_LEVEL)) {
        std::memcpy(&metadata.light, data->data,
                    std::min(sizeof metadata.light, size_t(data->size)));
        // A MaxCLL of 0 means not stated, so such a record counts as absent even if it has a
        // MaxFALL.
        metadata.hasLight = metadata.light.MaxCLL > 0;
    }
}

} // namespace

// MaxCLL describes the content itself and so goes before the display's luminance, which is only
// the ceiling it was graded under. With MaxCLL 600 and a 1000-nit display the result is 600.
double HdrMetadata::PeakNits() const
{
    if (hasLight && light.MaxCLL > 0)
        return light.MaxCLL;
    if (hasMastering && mastering.has_luminance)
        return Value(mastering.max_luminance);
    return 0;
}

bool IsHdrTransfer(AVColorTransferCharacteristic transfer)
{
    return transfer == AVCOL_TRC_SMPTE2084 || transfer == AVCOL_TRC_ARIB_STD_B67;
}

bool CodecHoldsHdr(AVCodecID codec)
{
    return codec == AV_CODEC_ID_HEVC || codec == AV_CODEC_ID_AV1 || codec == AV_CODEC_ID_VP9;
}

bool ContainerHoldsHdr(const AVOutputFormat* format)
{
    static const char* const names[] = {"matroska", "webm", "mp4", "mov", "ipod"};
    return format && std::any_of(std::begin(names), std::end(names), [format](const char* name) {
               return std::strcmp(format->name, name) == 0;
           });
}

// Needing three components rules out grey formats, and the flags rule out RGB, palette, hardware
// and float ones. Semi-planar formats such as P010 pass, as they too have three components.
bool IsDeepYuv(AVPixelFormat format)
{
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
    return descriptor && descriptor->nb_components >= 3 && descriptor->comp[0].depth >= 10 &&
           !(descriptor->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL |
                                  AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_FLOAT));
}

// A PQ source with a peak of 4000 nits gives peak=40.00. HLG, or PQ whose peak is missing or no
// brighter than SDR white, uses the assumed 1000 nits and gives peak=10.00.
std::string ToneMapFilters(const PictureColour& source, double peakNits)
{
    // The peak the curve rolls off to, in SDR whites. HLG is relative to its display's
    // peak, taken as the assumed one.
    const double peak =
        (source.transfer == AVCOL_TRC_SMPTE2084 && peakNits > kSdrWhiteNits ? peakNits
                                                                            : kAssumedPeakNits) /
        kSdrWhiteNits;
    // The source's description is given, not left to the frames: a stream tagged only in
    // its container has frames that say nothing. zimg numbers them as H.273 does.
    // Only values zimg knows in every version: another would fail the whole graph.
    std::string input = "tin=" + std::to_string(int(source.transfer));
    const AVColorPrimaries primaries[] = {AVCOL_PRI_BT709, AVCOL_PRI_BT470BG, AVCOL_PRI_SMPTE170M,
                                          AVCOL_PRI_SMPTE240M, AVCOL_PRI_BT2020};
    const AVColorSpace matrices[] = {AVCOL_SPC_BT709,      AVCOL_SPC_BT470BG,
                                     AVCOL_SPC_SMPTE170M,  AVCOL_SPC_SMPTE240M,
                                     AVCOL_SPC_BT2020_NCL, AVCOL_SPC_BT2020_CL};
    // HDR video not stating them is BT.2020 (zimg refuses a conversion from the unknown).
    const bool knownPrimaries = std::find(std::begin(primaries), std::end(primaries),
                                          source.primaries) != std::end(primaries);
    const bool knownMatrix =
        std::find(std::begin(matrices), std::end(matrices), source.matrix) != std::end(matrices);
    // The enum values go into the text as numbers: a PQ source that states neither primaries nor
    // matrix yields tin=16:pin=9:min=9.
    input += ":pin=" + std::to_string(int(knownPrimaries ? source.primaries : AVCOL_PRI_BT2020));
    input += ":min=" + std::to_string(int(knownMatrix ? source.matrix : AVCOL_SPC_BT2020_NCL));
    // An unspecified range is read as limited; only an explicit full range gives pc.
    input += source.range == AVCOL_RANGE_JPEG ? ":rin=pc" : ":rin=tv";
    char curve[96];
    std::snprintf(curve, sizeof curve, "tonemap=tonemap=mobius:param=0.5:desat=0:peak=%.2f", peak);
    // The order matters: the tonemap filter needs linear light in float RGB, so the transfer is
    // undone first and the BT.709 curve applied last. Error diffusion hides the banding that
    // rounding from float to few bits would leave.
    return "zscale=" + input + ":t=linear:npl=" + std::to_string(int(kSdrWhiteNits)) +
           ",format=pix_fmts=gbrpf32le,zscale=p=bt709," + curve +
           ",zscale=t=bt709:m=bt709:r=tv:d=error_diffusion";
}

// The checks run in order of strength. For yuvj420p into yuv420p the answer is limited even if
// sourceRange says full, because the filters convert it; a plain yuv420p source marked full stays
// full.
AVColorRange OutputRange(AVColorRange sourceRange, AVPixelFormat sourceFormat,
                         AVPixelFormat outputFormat)
{
    const auto full = [](AVPixelFormat format) {
        const char* name = av_get_pix_fmt_name(format);
        return name && std::strncmp(name, "yuvj", 4) == 0;
    };
    if (full(outputFormat))
        return AVCOL_RANGE_JPEG;
    if (full(sourceFormat))
        return AVCOL_RANGE_MPEG;
    return sourceRange == AVCOL_RANGE_UNSPECIFIED ? AVCOL_RANGE_MPEG : sourceRange;
}

PictureColour ToneMappedColour()
{
    return {AVCOL_PRI_BT709, AVCOL_TRC_BT709, AVCOL_SPC_BT709, AVCOL_RANGE_MPEG};
}

// The stream owns each buffer once it is allocated, so nothing needs freeing here, even when the
// second allocation fails after the first record was attached.
int AddHdrSideData(AVStream* stream, const HdrMetadata& metadata)
{
    if (metadata.hasMastering) {
        uint8_t* data = av_stream_new_side_data(stream, AV_PKT_DATA_MASTERING_DISPLAY_METADATA,
                                                sizeof(AVMasteringDisplayMetadata));
        if (!data)
            return AVERROR(ENOMEM);
        std::memcpy(data, &metadata.mastering, sizeof(AVMasteringDisplayMetadata));
    }
    if (metadata.hasLight) {
        uint8_t* data = av_stream_new_side_data(stream, AV_PKT_DATA_CONTENT_LIGHT_LEVEL,
                                                sizeof(AVContentLightMetadata));
        if (!data)
            return AVERROR(ENOMEM);
        std::memcpy(data, &metadata.light, sizeof(AVContentLightMetadata));
    }
    return 0;
}

// Returns 0 or more on success, including when there is nothing to add, and a negative libav error
// when the dictionary cannot be set.
int AddHdrEncoderOptions(const std::string& encoderName, const HdrMetadata& metadata,
                         AVDictionary** options)
{
    if (metadata.Empty())
        return 0;
    std::string added;
    const char* key = nullptr;
    if (encoderName == "libx265") {
        key = "x265-params";
        added = "hdr10=1";
        if (metadata.hasMastering)
            added += ":master-display=" + MasteringText(metadata.mastering, true);
        if (metadata.hasLight)
            added += ":max-cll=" + LightText(metadata.light);
    } else if (encoderName == "libsvtav1") {
        key = "svtav1-params";
        if (metadata.hasMastering)
            added = "mastering-display=" + MasteringText(metadata.mastering, false);
        if (metadata.hasLight)
            added += std::string(added.empty() ? "" : ":") +
                     "content-light=" + LightText(metadata.light);
    }
    if (!key || added.empty())
        return 0;
    // av_dict_set replaces the entry, so parameters already given are joined in front: "aq-mode=3"
    // becomes "aq-mode=3:hdr10=1:max-cll=1000,400". The joined text is a copy, so it stays valid
    // while the old entry is replaced.
    const AVDictionaryEntry* given = av_dict_get(*options, key, nullptr, 0);
    const std::string value =
        given && *given->value ? std::string(given->value) + ":" + added : added;
    return av_dict_set(options, key, value.c_str(), 0);
}

HdrMetadata ReadHdrMetadata(const AVStream* stream, const std::string& path)
{
    HdrMetadata metadata;
    size_t size = 0;
    if (const uint8_t* data =
            av_stream_get_side_data(stream, AV_PKT_DATA_MASTERING_DISPLAY_METADATA, &size)) {
        std::memcpy(&metadata.mastering, data, std::min(sizeof metadata.mastering, size));
        metadata.hasMastering = HasAny(metadata.mastering);
    }
    if (const uint8_t* data =
            av_stream_get_side_data(stream, AV_PKT_DATA_CONTENT_LIGHT_LEVEL, &size)) {
        std::memcpy(&metadata.light, data, std::min(sizeof metadata.light, size));
        metadata.hasLight = metadata.light.MaxCLL > 0;
    }
    // One record is enough to stop here; the coded stream is then not searched for the other.
    if (!metadata.Empty())
        return metadata;

    // Most cameras state it in the coded stream only: the first picture carries it.
    MediaInput input;
    std::string error;
    if (input.Open(path, error) < 0)
        return metadata;
    AVFormatContext* context = input.Context();
    const int index = stream->index;
    // The index comes from the caller's context, so it is checked against this newly opened one
    // before use.
    if (index < 0 || unsigned(index) >= context->nb_streams)
        return metadata;
    const AVCodecParameters* parameters = context->streams[index]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    const CodecContextPtr decoder(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!decoder || avcodec_parameters_to_context(decoder.get(), parameters) < 0 ||
        avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return metadata;
    const PacketPtr packet(av_packet_alloc());
    const FramePtr frame(av_frame_alloc());
    if (!packet || !frame)
        return metadata;
    constexpr int kPacketLimit = 200;
    // The limit counts packets of all streams, the skipped ones too, which bounds the reading when
    // the wanted stream starts late or never decodes.
    for (int read = 0; read < kPacketLimit; ++read) {
        const bool more = av_read_frame(context, packet.get()) >= 0;
        if (more && packet->stream_index != index) {
            av_packet_unref(packet.get());
            continue;
        }
        // At the end of the file, or on a read error, a null packet makes the decoder hand out
        // pictures it was holding back for reordering. A packet it refuses is passed over and the
        // next one tried.
        avcodec_send_packet(decoder.get(), more ? packet.get() : nullptr);
        av_packet_unref(packet.get());
        // The first picture settles it, whether or not it carries any side data.
        if (avcodec_receive_frame(decoder.get(), frame.get()) >= 0) {
            TakeFrameSideData(frame.get(), metadata);
            break;
        }
        if (!more)
            break;
    }
    return metadata;
}

} // namespace vexo
