/*
 * Turns a preset into encoder settings and manages a format's presets and codec lookups.
 * ApplyToOutput calls ResolveParams, which passes the preset's values through its linked codecs
 * into a temporary record; the results are then copied to the output, and device limits are
 * applied to them. LoadPresets builds the presets that GetPreset and FindPreset work on. The
 * format owns its codecs and presets, so pointers handed out here are borrowed.
 */
#include "catalog/file_format.h"

#include <algorithm>
#include <vector>

#include "catalog/device_limits.h"

CFileFormat::CFileFormat() = default;

// Presets refer to the codecs, so they go first.
CFileFormat::~CFileFormat()
{
    m_pCustomPreset.reset();
    m_pPresets.clear();
}

bool CFileFormat::ResolveParams(PRESETINFO& out, const CPreset& preset, const VIDEOVALUES* video,
                                const AUDIOVALUES* audio) const
{
    const PRESETINFO& info = preset.m_info;
    // The format's PIF_AUDIO and PIF_VIDEO are added here, while the preset's PIF_NOAUDIO and
    // PIF_NOVIDEO survive the merge and win later in ApplyToOutput.
    out.dwFlags = info.dwFlags | m_nFlags;
    SetPresetText(out.szName, m_strEngineFormat);

    // With no linked codec or no input values, the video fields keep the caller's zeros, which
    // ApplyToOutput skips.
    if (preset.m_pVideoCodec && video) {
        const CVideoCodec& codec = *preset.m_pVideoCodec;
        SetPresetText(out.szVideoCodec, codec.m_strEngineCodec);
        const FRAMERATE rate = codec.GetNearestFrameRate(info.nFrameRateNum, info.nFrameRateDen,
                                                         video->frameRateNum, video->frameRateDen);
        out.nFrameRateNum = rate.num;
        out.nFrameRateDen = rate.den;
        out.nVideoBitRate = codec.GetNearestBitRate(info.nVideoBitRate, video->bitRate);
        const FRAMESIZE size =
            codec.GetNearestSize(info.nWidth, info.nHeight, video->width, video->height);
        out.nWidth = size.width;
        out.nHeight = size.height;
    }
    if (preset.m_pAudioCodec && audio) {
        const CAudioCodec& codec = *preset.m_pAudioCodec;
        SetPresetText(out.szAudioCodec, codec.m_strEngineCodec);
        out.nSampleRate = codec.GetNearestSampleRate(info.nSampleRate, audio->sampleRate);
        out.nAudioBitRate = codec.GetNearestBitRate(info.nAudioBitRate, audio->bitRate);
        out.nChannels = codec.GetNearestChannels(info.nChannels, audio->channels);
    }
    return true;
}

bool CFileFormat::ApplyToOutput(COutputParams& output, const CPreset& preset,
                                const VIDEOVALUES* video, const AUDIOVALUES* audio) const
{
    PRESETINFO resolved;
    // ResolveParams may leave a whole kind unwritten, so without this the tests below would read
    // uninitialised memory.
    ZeroPresetInfo(resolved);
    if (!ResolveParams(resolved, preset, video, audio)) {
        return false;
    }
    const QString format = GetPresetText(resolved.szName);
    if (!format.isEmpty()) {
        output.format = format;
    }
    if ((resolved.dwFlags & PIF_AUDIO) && !(resolved.dwFlags & PIF_NOAUDIO)) {
        const QString codec = GetPresetText(resolved.szAudioCodec);
        if (!codec.isEmpty()) {
            output.audioCodec = codec;
        }
        // A copied stream keeps all its values.
        const bool copied = codec == QLatin1String(kCopyCodecName);
        // 0 means Auto and leaves the output's earlier value in place; the same holds for the
        // other numbers below.
        if (resolved.nChannels > 0 && !copied) {
            output.channels = resolved.nChannels;
        }
        if (resolved.nSampleRate > 0 && !copied) {
            output.sampleRate = resolved.nSampleRate;
        }
        if (resolved.nAudioBitRate > 0 && !copied) {
            output.audioBitRate = resolved.nAudioBitRate;
        }
    } else {
        output.noAudio = true;
    }
    if ((resolved.dwFlags & PIF_VIDEO) && !(resolved.dwFlags & PIF_NOVIDEO)) {
        const QString codec = GetPresetText(resolved.szVideoCodec);
        if (!codec.isEmpty()) {
            output.videoCodec = codec;
        }
        const bool copied = codec == QLatin1String(kCopyCodecName);
        if (resolved.nWidth > 0 && resolved.nHeight > 0 && !copied) {
            output.width = resolved.nWidth;
            output.height = resolved.nHeight;
            // A device's player shows one of a few sizes and ignores a pixel shape: the
            // picture is fitted inside with black bars, not stretched. Codecs that take any
            // size have no such player.
            output.padToSize = m_bDeviceFormat && preset.m_pVideoCodec &&
                               !(preset.m_pVideoCodec->m_nFlags & VCF_ANYSIZE);
        }
        // Both parts must be positive, so neither 0/0 nor a fraction with a zero denominator
        // reaches the output.
        if (resolved.nFrameRateNum > 0 && resolved.nFrameRateDen > 0 && !copied) {
            output.frameRateNum = resolved.nFrameRateNum;
            output.frameRateDen = resolved.nFrameRateDen;
        }
        if (resolved.nVideoBitRate > 0 && !copied) {
            output.videoBitRate = resolved.nVideoBitRate;
        }
        // Must follow the size and bit rate above, because ApplyDeviceLimits reads both from
        // output. An iPod.h264 preset resolved to 700000 bit/s gets a 1400000-bit buffer this way.
        if (preset.m_pVideoCodec && !copied) {
            ApplyDeviceLimits(output, preset.m_pVideoCodec->m_strId);
        }
        // Unlike the numbers above, these two are written for copied streams as well, and they
        // overwrite earlier values even when the flags are clear.
        output.toneMapHdr = (resolved.dwFlags & PIF_TONEMAP) != 0;
        output.effort = resolved.dwFlags & PIF_EFFORT_MASK;
    } else {
        output.noVideo = true;
    }
    output.alwaysConvert = (resolved.dwFlags & PIF_ALWAYSCONVERT) != 0;
    return true;
}

// Pointers to the old presets dangle after this call. m_nDefaultPreset is not touched, so the
// caller has to set an index that fits the new rows. A count of 0 or less leaves the list empty.
bool CFileFormat::LoadPresets(const PRESETINFO* rows, int count)
{
    // Copied first: the rows may be the records of the presets about to be destroyed.
    const std::vector<PRESETINFO> copies(rows, rows + std::max(count, 0));
    ClearPresets(false);
    m_pPresets.reserve(copies.size());
    for (const PRESETINFO& row : copies) {
        auto preset = std::make_unique<CPreset>(this);
        preset->SetFromInfo(row); // a failed binding keeps the preset with an empty link
        m_pPresets.push_back(std::move(preset));
    }
    return true;
}

void CFileFormat::ClearPresets(bool freeList)
{
    m_pPresets.clear();
    // Clearing alone keeps the vector's capacity, which suits LoadPresets as it refills the list
    // at once.
    if (freeList) {
        m_pPresets.shrink_to_fit();
    }
}

CVideoCodec* CFileFormat::FindVideoCodec(const QString& id) const
{
    // The flag decides, not the list: without PIF_VIDEO even a listed codec is not found.
    if (!HasVideo()) {
        return nullptr;
    }
    for (const auto& codec : m_pVideoCodecs) {
        if (codec->m_strId == id) {
            return codec.get();
        }
    }
    return nullptr;
}

CAudioCodec* CFileFormat::FindAudioCodec(const QString& id, const CVideoCodec* videoCodec) const
{
    if (!HasAudio()) {
        return nullptr;
    }
    // A private list replaces the format's list rather than extending it, so an id found only in
    // the format's list gives null here.
    const CAudioCodecList& list = (videoCodec && !videoCodec->m_pAudioCodecs.empty())
                                      ? videoCodec->m_pAudioCodecs
                                      : m_pAudioCodecs;
    for (const auto& codec : list) {
        if (codec->m_strId == id) {
            return codec.get();
        }
    }
    return nullptr;
}

int CFileFormat::FindPreset(const CPreset& preset) const
{
    for (size_t i = 0; i < m_pPresets.size(); ++i) {
        // The scan runs in list order, so among presets with equal settings the lowest index is
        // returned.
        if (CPreset::IsSameSettings(*m_pPresets[i], preset)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

CPreset* CFileFormat::GetPreset(int index) const
{
    // This also turns the -1 that FindPreset returns for no match into null.
    if (index < 0 || index >= GetPresetCount()) {
        return nullptr;
    }
    return m_pPresets[static_cast<size_t>(index)].get();
}
