#pragma once
// CGifFormat: the animated-GIF format, whose output always uses the rgb24 pixel format.
#include "catalog/builtin_format.h"

class CGifFormat : public CBuiltinFormat
{
public:
    using CBuiltinFormat::CBuiltinFormat;

    bool ApplyToOutput(COutputParams& output, const CPreset& preset, const VIDEOVALUES* video,
                       const AUDIOVALUES* audio) const override;
};
