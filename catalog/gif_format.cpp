/*
 * Runs the inherited ApplyToOutput and then sets the pixel format; if the inherited step fails,
 * that field is left alone.
 */
#include "catalog/gif_format.h"

bool CGifFormat::ApplyToOutput(COutputParams& output, const CPreset& preset,
                               const VIDEOVALUES* video, const AUDIOVALUES* audio) const
{
    if (!CBuiltinFormat::ApplyToOutput(output, preset, video, audio)) {
        return false;
    }
    output.pixelFormat = PIXEL_FORMAT_RGB24;
    return true;
}
