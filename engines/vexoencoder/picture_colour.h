#pragma once
// How a picture's values are to be read (primaries, transfer, matrix, range), whether an
// output can hold an HDR picture as it is, and the filters that bring an HDR picture to
// SDR BT.709 where it cannot.
#include "av_handles.h"

#include <string>
#include <vector>

extern "C" {
#include <libavutil/mastering_display_metadata.h>
}

namespace vexo {

struct PictureColour
{
    AVColorPrimaries primaries = AVCOL_PRI_UNSPECIFIED;
    AVColorTransferCharacteristic transfer = AVCOL_TRC_UNSPECIFIED;
    AVColorSpace matrix = AVCOL_SPC_UNSPECIFIED;
    AVColorRange range = AVCOL_RANGE_UNSPECIFIED;
};

// The brightest light of an HDR picture, as its mastering display and content light
// records state it (either may be missing).
struct HdrMetadata
{
    bool hasMastering = false;
    AVMasteringDisplayMetadata mastering{};
    bool hasLight = false;
    AVContentLightMetadata light{};

    bool Empty() const { return !hasMastering && !hasLight; }
    // The peak in nits: the content's brightest pixel, else the mastering display's
    // peak; 0 when neither is stated.
    double PeakNits() const;
};

// PQ (SMPTE 2084) and HLG (ARIB STD-B67): the transfers of HDR video.
bool IsHdrTransfer(AVColorTransferCharacteristic transfer);

// An HDR picture stays HDR in H.265, AV1 and VP9 of 10 bits or more, in the containers
// that carry its description (Matroska, WebM, the MP4 family).
bool CodecHoldsHdr(AVCodecID codec);
bool ContainerHoldsHdr(const AVOutputFormat* format);
bool IsDeepYuv(AVPixelFormat format);

// The filters (joined by commas) that take an HDR picture to SDR BT.709 in the limited
// range: linear light, BT.709 primaries, the tone curve (highlights rolled off up to the
// peak), then the BT.709 transfer and matrix. The pixel format filter that follows them
// must name one format, so that the last of them writes it.
// peakNits: the source's peak, 0 when not stated.
std::string ToneMapFilters(const PictureColour& source, double peakNits);

// The range of the output's values: a "J" format is full by its definition, and the
// filters convert a "J" source into any other format's limited range; else the source's
// stated range, and limited (what nearly all video is) when it states none.
AVColorRange OutputRange(AVColorRange sourceRange, AVPixelFormat sourceFormat,
                         AVPixelFormat outputFormat);

// What the tone-mapped picture holds.
PictureColour ToneMappedColour();

// The stream side data of the metadata (for the muxers that write it: Matroska, WebM).
int AddHdrSideData(AVStream* stream, const HdrMetadata& metadata);

// The encoder options that write the metadata into the stream itself: libx265's
// "master-display" and "max-cll" (added to its x265-params), libsvtav1's
// "mastering-display" and "content-light". Other encoders take none.
int AddHdrEncoderOptions(const std::string& encoderName, const HdrMetadata& metadata,
                         AVDictionary** options);

// The metadata of an input stream: its own side data, else that of its first picture.
// Empty when there is none or the picture cannot be read.
HdrMetadata ReadHdrMetadata(const AVStream* stream, const std::string& path);

} // namespace vexo
