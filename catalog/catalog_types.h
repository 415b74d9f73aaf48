#pragma once
// The catalog's plain records and flag constants: the preset parameter record, frame
// rates and sizes, and the stream values a preset is resolved against.
#include <cstdint>

#include <QString>

// Flags of PRESETINFO::dwFlags and (the first two) of CFileFormat::m_nFlags.
constexpr uint32_t PIF_AUDIO = 0x1;    // the format carries audio
constexpr uint32_t PIF_VIDEO = 0x2;    // the format carries video
constexpr uint32_t PIF_NOAUDIO = 0x10; // the output gets no audio
constexpr uint32_t PIF_NOVIDEO = 0x20; // the output gets no video
// "Keep HDR" off: an HDR source is tone-mapped to SDR even where the output could keep it.
// Set rather than cleared by the choice, so that presets of older stores keep HDR.
constexpr uint32_t PIF_TONEMAP = 0x40;
// Encoder effort: neither bit is Balanced, so presets of older stores are Balanced.
constexpr uint32_t PIF_EFFORT_FASTER = 0x80;
constexpr uint32_t PIF_EFFORT_SMALLER = 0x100;
constexpr uint32_t PIF_EFFORT_MASK = PIF_EFFORT_FASTER | PIF_EFFORT_SMALLER;
// "Always convert": no stream is copied, even where the output would equal the input.
constexpr uint32_t PIF_ALWAYSCONVERT = 0x400;

// The engine codec name of a stream copied as it is (the "Same as source" presets).
constexpr const char* kCopyCodecName = "copy";
constexpr uint32_t PIF_FAVORITE = 0x10000000;
// Bits 28 to 31 are marks that do not count when two presets are compared.
constexpr uint32_t PIF_SETTINGS_MASK = 0x0FFFFFFF;

// Flags of CVideoCodec::m_nFlags: any value of that kind is accepted; the list only
// offers choices.
constexpr uint32_t VCF_ANYFRAMERATE = 0x1;
constexpr uint32_t VCF_ANYBITRATE = 0x2;
constexpr uint32_t VCF_ANYSIZE = 0x4;

// Flags of CMediaCatalog::m_nFeatures.
constexpr uint32_t CF_FAVORITES = 0x1;

// Frame rate as a fraction; 0/0 is "Auto".
struct FRAMERATE
{
    int num = 0;
    int den = 0;
    friend bool operator==(const FRAMERATE&, const FRAMERATE&) = default;
};

// Frame size in pixels; 0 x 0 is "Auto".
struct FRAMESIZE
{
    int width = 0;
    int height = 0;
    friend bool operator==(const FRAMESIZE&, const FRAMESIZE&) = default;
};

// Texts of PRESETINFO hold at most 63 characters. They are UTF-8, so the buffers have
// room for 63 characters of any script (up to 4 bytes each) plus the terminator.
constexpr int PRESET_TEXT_CHARS = 63;
constexpr int PRESET_TEXT_SIZE = 256;

// The fixed-size parameter record: body of every preset, row form of the factory
// tables, and the form in which CFileFormat::ResolveParams returns effective values
// (then szName is the engine container name and the codec fields are engine codec names).
struct PRESETINFO
{
    char szName[PRESET_TEXT_SIZE];
    uint32_t dwFlags;
    char szAudioCodec[PRESET_TEXT_SIZE];
    int32_t nSampleRate;   // Hz, 0 = Auto
    int32_t nAudioBitRate; // bit/s, 0 = Auto
    int32_t nChannels;     // 0 = Auto, 1, 2 or 6
    char szVideoCodec[PRESET_TEXT_SIZE];
    int32_t nFrameRateNum; // 0/0 = Auto
    int32_t nFrameRateDen;
    int32_t nVideoBitRate; // bit/s, 0 = Auto
    int32_t nWidth;        // 0 x 0 = Auto
    int32_t nHeight;
};

// Zeroes the whole record.
void ZeroPresetInfo(PRESETINFO& info);

// Copies text into one of the record's text fields, cut to PRESET_TEXT_CHARS characters
// at a character boundary (never inside a UTF-8 sequence or a surrogate pair).
void SetPresetText(char (&field)[PRESET_TEXT_SIZE], const QString& text);
void SetPresetText(char (&field)[PRESET_TEXT_SIZE], const char* utf8);
QString GetPresetText(const char (&field)[PRESET_TEXT_SIZE]);

// Text cut to PRESET_TEXT_CHARS characters at a character boundary.
QString CutPresetText(const QString& text);

// Values of the input's selected video stream that a preset is resolved against.
struct VIDEOVALUES
{
    int frameRateNum = 0;
    int frameRateDen = 0;
    int bitRate = 0; // bit/s
    int width = 0;
    int height = 0;
};

// Values of the input's selected audio stream that a preset is resolved against.
struct AUDIOVALUES
{
    int sampleRate = 0; // Hz
    int bitRate = 0;    // bit/s
    int channels = 0;
};
