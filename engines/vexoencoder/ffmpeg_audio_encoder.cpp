/*
 * Describes what an FFmpeg audio encoder accepts and opens it with the settings chosen. The three
 * list methods read only the codec's static tables, so they work before Open, and an empty list
 * means the codec states no restriction there. FrameSize needs the context that Open creates.
 */
#include "ffmpeg_audio_encoder.h"

#include "encoder_settings.h"
#include "engine_result.h"

namespace vexo {
namespace {

// The most channels of an encoder that lists no layouts; 0 where it takes any number.
int MostChannels(AVCodecID id)
{
    switch (id) {
    case AV_CODEC_ID_WMAV1:
    case AV_CODEC_ID_WMAV2:
    case AV_CODEC_ID_ADPCM_ADX:
    case AV_CODEC_ID_ROQ_DPCM:
        return 2;
    case AV_CODEC_ID_ADPCM_G726:
    case AV_CODEC_ID_ADPCM_G726LE:
    case AV_CODEC_ID_DFPWM:
        return 1;
    default:
        return 0;
    }
}

} // namespace

std::vector<AVSampleFormat> FfmpegAudioEncoder::SampleFormats() const
{
    std::vector<AVSampleFormat> formats;
    // The table may be null, which gives an empty list; otherwise AV_SAMPLE_FMT_NONE ends it.
    for (const AVSampleFormat* f = m_codec->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f)
        formats.push_back(*f);
    return formats;
}

std::vector<int> FfmpegAudioEncoder::SampleRates() const
{
    std::vector<int> rates;
    for (const int* r = m_codec->supported_samplerates; r && *r; ++r)
        rates.push_back(*r);
    return rates;
}

std::vector<AVChannelLayout> FfmpegAudioEncoder::Layouts() const
{
    // The codec's table holds native layouts only, so a shallow copy owns nothing.
    std::vector<AVChannelLayout> layouts;
    for (const AVChannelLayout* l = m_codec->ch_layouts; l && l->nb_channels; ++l)
        layouts.push_back(*l);
    // Some encoders list no layouts yet refuse more than one or two channels: a surround
    // source is then down-mixed like for the others instead of refused.
    if (layouts.empty()) {
        const int most = MostChannels(m_codec->id);
        // A limit of 2 yields mono and stereo; a limit of 0 skips the loop and leaves the list
        // empty, meaning any layout.
        for (int channels = 1; channels <= most; ++channels) {
            AVChannelLayout layout = {};
            av_channel_layout_default(&layout, channels);
            layouts.push_back(layout);
        }
    }
    return layouts;
}

int FfmpegAudioEncoder::Open(const AudioEncoderSettings& settings, std::string& error)
{
    m_context.reset(avcodec_alloc_context3(m_codec));
    if (!m_context)
        return Fail(error, kErrorNoMemory, "Not enough memory for the audio encoder.");
    AVCodecContext* context = m_context.get();
    context->sample_rate = settings.sampleRate;
    context->sample_fmt = settings.sampleFormat;
    if (av_channel_layout_copy(&context->ch_layout, &settings.layout) < 0)
        return Fail(error, kErrorNoMemory, "Not enough memory for the audio encoder.");
    // One tick is one sample, so timestamps count samples: at 48000 Hz a frame of 1024 samples
    // lasts 1024 ticks, about 21.3 ms.
    context->time_base = AVRational{1, settings.sampleRate};
    if (settings.bitRate > 0)
        context->bit_rate = settings.bitRate;
    // Puts the codec's header in the context's extradata instead of the packets, for containers
    // that store it once.
    if (settings.globalHeader)
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // Zero lets libavcodec choose the number of threads.
    context->thread_count = 0;
    AVDictionary* options = nullptr;
    // The container name is left empty because it only matters for the H.265 tag.
    int result = ApplyEncoderSettings(m_codec->name, {}, context, &options);
    if (result >= 0)
        result = avcodec_open2(context, m_codec, &options);
    // avcodec_open2 swaps the dictionary for one holding the options it did not recognize, so
    // ownership is taken only after the call. This frees it on success and failure alike.
    const DictionaryPtr unused(options);
    if (result < 0)
        return Fail(error, result,
                    "The audio encoder \"" + std::string(m_codec->name) +
                        "\" cannot encode this audio (" + std::to_string(settings.sampleRate) +
                        " Hz, " + std::to_string(settings.layout.nb_channels) + " channels, " +
                        std::to_string(settings.bitRate) + " bit/s): " + ErrorText(result) + ".");
    return 0;
}

int FfmpegAudioEncoder::FrameSize() const
{
    // Zero tells the caller that frames of any length will do; otherwise each frame but the last
    // must hold frame_size samples, a value the encoder sets while opening.
    if (m_codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE)
        return 0;
    return m_context->frame_size;
}

} // namespace vexo
