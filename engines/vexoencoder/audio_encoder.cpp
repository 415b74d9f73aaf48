/*
 * Picks the encoder object for an output: the AMR classes first, then whatever libavcodec offers.
 * A given name decides alone; the codec id counts only when the name is empty. On failure the
 * result is null and the error text is set.
 */
#include "audio_encoder.h"

#include "amr_encoder.h"
#include "codec_names.h"
#include "ffmpeg_audio_encoder.h"

namespace vexo {

std::unique_ptr<AudioEncoder> CreateAudioEncoder(const std::string& engineName, AVCodecID id,
                                                 std::string& error)
{
    if (IsAmrNbName(engineName) || (engineName.empty() && id == AV_CODEC_ID_AMR_NB))
        return std::make_unique<AmrEncoder>(false);
    if (IsAmrWbName(engineName) || (engineName.empty() && id == AV_CODEC_ID_AMR_WB))
        return std::make_unique<AmrEncoder>(true);
    const std::string missing = MissingEncoderReason(engineName);
    if (!missing.empty()) {
        error = missing;
        return nullptr;
    }
    const AVCodec* codec = engineName.empty()
                               ? avcodec_find_encoder(id)
                               : avcodec_find_encoder_by_name(EncoderNameFor(engineName).c_str());
    // Lookup by name covers encoders of every media type, so a name that leads to a video encoder
    // is turned down here.
    if (!codec || codec->type != AVMEDIA_TYPE_AUDIO) {
        error = engineName.empty()
                    ? std::string("No audio encoder is available for this output format.")
                    : "The audio codec \"" + engineName + "\" is not known to the engine.";
        return nullptr;
    }
    return std::make_unique<FfmpegAudioEncoder>(codec);
}

} // namespace vexo
