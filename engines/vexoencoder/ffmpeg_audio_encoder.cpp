#include "ffmpeg_audio_encoder.h"

#include "encoder_settings.h"
#include "engine_result.h"

namespace vexo {

std::vector<AVSampleFormat> FfmpegAudioEncoder::SampleFormats() const
{
    std::vector<AVSampleFormat> formats;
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
    context->time_base = AVRational{1, settings.sampleRate};
    if (settings.bitRate > 0)
        context->bit_rate = settings.bitRate;
    if (settings.globalHeader)
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    context->thread_count = 0;
    AVDictionary* options = nullptr;
    int result = ApplyEncoderSettings(m_codec->name, {}, context, &options);
    if (result >= 0)
        result = avcodec_open2(context, m_codec, &options);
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
    if (m_codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE)
        return 0;
    return m_context->frame_size;
}

} // namespace vexo
