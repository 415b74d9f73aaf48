#pragma once
// What the players of the device formats take, beyond a preset's size, rate and bit rate:
// the H.264 profile and level, B-frames, a rate buffer that holds the average rate near the
// preset's bit rate, and the picture sizes H.263 knows. One table, keyed by the catalog's
// video codec id, applied when a preset is turned into engine settings.
#include <QString>

class COutputParams;

struct DEVICELIMITS
{
    const char* videoCodecId; // CVideoCodec::m_strId
    const char* profile;      // H.264 profile, "" = the encoder's
    int level;                // H.264 level times ten, 0 = the encoder's
    int maxBFrames;           // -1 = the encoder's
    int bufferSeconds;        // rate buffer in seconds of the bit rate, 0 = none
    bool h263Sizes;           // the size is one H.263 can code
};

// The row of a video codec, or null when the codec has no device limits.
const DEVICELIMITS* FindDeviceLimits(const QString& videoCodecId);

// Adds the codec's limits to output (whose size and bit rate are already resolved).
void ApplyDeviceLimits(COutputParams& output, const QString& videoCodecId);
