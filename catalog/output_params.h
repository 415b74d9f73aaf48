#pragma once
// COutputParams: the part of the encoder argument record that a format writes when it
// turns a preset into engine settings (CFileFormat::ApplyToOutput). The catalog does not
// know the conversion side; core/'s CEncodeArgs derives from this record, so FillArgs
// hands its argument record straight to ApplyToOutput. Names, meanings and defaults are
// those of the argument record's fields.
#include <cstdint>

#include <QString>

// Index of "rgb24" in the argument record's pixel format table.
constexpr int PIXEL_FORMAT_RGB24 = 13;

class COutputParams
{
public:
    QString format; // engine name of the output container format
    bool noAudio = false;
    QString audioCodec; // engine name of the audio codec
    int channels = 0;   // 0 = engine default
    int sampleRate = 0; // Hz, 0 = engine default
    int audioBitRate = 0;
    bool noVideo = false;
    QString videoCodec; // engine name of the video codec
    int width = 0;      // 0 = unchanged
    int height = 0;
    // The picture keeps its shape inside width x height, with black bars and square pixels.
    bool padToSize = false;
    // An HDR source is tone-mapped to SDR even where the output could keep it.
    bool toneMapHdr = false;
    // The video encoder's speed against file size (PIF_EFFORT_FASTER, PIF_EFFORT_SMALLER or
    // 0 for Balanced).
    uint32_t effort = 0;
    // No stream is copied where the output would equal the input.
    bool alwaysConvert = false;
    int frameRateNum = 0; // 0 = unchanged
    int frameRateDen = 0;
    int videoBitRate = 0; // bit/s, 0 = engine default
    int pixelFormat = -1; // index into the pixel format table, -1 = engine default
    // What a device's player takes (catalog/device_limits.h); empty / 0 / -1 = not given.
    QString videoProfile; // H.264 profile: "baseline", "main", "high"
    int videoLevel = 0;   // H.264 level times ten
    int maxBFrames = -1;
    int64_t maxRate = 0;    // bit/s
    int64_t bufferSize = 0; // bits

    // Gives these fields their defaults (for the deriving record's Reset).
    void ResetOutputParams() { *this = COutputParams(); }
};
