/*
 * Translates engine names for codecs and containers by exact, case-sensitive comparison, with no
 * state. A name without a special case passes through EncoderNameFor and MuxerNameFor unchanged,
 * an empty one included.
 */
#include "codec_names.h"

namespace vexo {

std::string EncoderNameFor(const std::string& engineName)
{
    if (engineName == "libfaac")
        return "aac";
    if (engineName == "vorbis")
        return "libvorbis";
    return engineName;
}

std::string MuxerNameFor(const std::string& engineName)
{
    if (engineName == "wma")
        return "asf";
    if (engineName == "aac")
        return "adts";
    return engineName;
}

bool IsAmrNbName(const std::string& engineName)
{
    return engineName == "libamr_nb" || engineName == "amr_nb" || engineName == "libopencore_amrnb";
}

bool IsAmrWbName(const std::string& engineName)
{
    return engineName == "libamr_wb" || engineName == "amr_wb" || engineName == "libvo_amrwbenc";
}

std::string MissingEncoderReason(const std::string& engineName)
{
    if (engineName == "msmpeg4v1")
        return "The video codec \"msmpeg4v1\" (MS MPEG4 V1) cannot be written: no encoder "
               "for it exists. Choose another video codec.";
    // An empty string means no reason is known here; it does not promise that an encoder exists.
    return {};
}

} // namespace vexo
