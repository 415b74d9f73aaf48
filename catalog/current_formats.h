#pragma once
// The formats and codecs of today's files (MKV, WebM, MP4 with H.265 or AV1, phones and
// TVs, FLAC, Opus). The built-in tables append them after the original ones. Internal to
// the catalog library.
#include <vector>

#include "catalog/builtin_data.h"

const std::vector<AudioCodecData>& CurrentAudioCodecs();
const std::vector<VideoCodecData>& CurrentVideoCodecs();
const std::vector<FormatData>& CurrentFormats();
