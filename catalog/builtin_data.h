#pragma once
// The built-in catalog data: codec definitions, formats and factory preset rows. Internal
// to the catalog library.
#include <cstdint>
#include <memory>
#include <vector>

#include "catalog/audio_codec.h"
#include "catalog/catalog_types.h"
#include "catalog/video_codec.h"

struct AudioCodecData
{
    const char* id;
    const char* name;
    const char* engineCodec;
    std::vector<int> channels;
    int defaultChannels;
    std::vector<int> sampleRates;
    int defaultSampleRate;
    std::vector<int> bitRates;
    int defaultBitRate;
};

struct VideoCodecData
{
    const char* id;
    const char* name;
    const char* engineCodec;
    uint32_t flags;
    std::vector<FRAMESIZE> sizes;
    FRAMESIZE defaultSize;
    std::vector<FRAMERATE> frameRates;
    FRAMERATE defaultFrameRate;
    int defaultBitRate;
};

// One factory preset row; empty codec ids and zeros for a kind the format does not carry.
struct FactoryRow
{
    const char* name;
    uint32_t flags;
    const char* audioCodec;
    int sampleRate;
    int audioBitRate;
    int channels;
    const char* videoCodec;
    int frameRateNum;
    int frameRateDen;
    int videoBitRate;
    int width;
    int height;
};

struct FormatData
{
    const char* group;
    const char* name;
    const char* id;
    const char* ext;
    const char* description;
    const char* engineFormat;
    uint32_t flags;
    std::vector<const char*> audioCodecs; // ids, the first is the default
    std::vector<const char*> videoCodecs;
    int factoryDefault;
    std::vector<FactoryRow> rows;
};

// The group names in display order.
const std::vector<const char*>& BuiltinGroupNames();
// The formats in catalog order: the original 29, then the current ones.
const std::vector<FormatData>& BuiltinFormats();
const std::vector<AudioCodecData>& BuiltinAudioCodecs();
const std::vector<VideoCodecData>& BuiltinVideoCodecs();
// The standard video bit-rate list every video codec offers (220 entries).
const std::vector<int>& StandardVideoBitRates();

// A fresh codec object of a definition; null for an unknown id.
std::unique_ptr<CAudioCodec> CreateAudioCodec(const char* id);
std::unique_ptr<CVideoCodec> CreateVideoCodec(const char* id);

PRESETINFO MakePresetInfo(const FactoryRow& row);
