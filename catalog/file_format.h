#pragma once
// CFileFormat: one output file format with the codecs it offers, its preset list and its
// "Custom" preset. The built-in formats are made from fixed data (CBuiltinFormat); the
// GIF format adds one step to ApplyToOutput.
#include <cstdint>
#include <memory>

#include <QString>

#include "catalog/audio_codec.h"
#include "catalog/catalog_types.h"
#include "catalog/output_params.h"
#include "catalog/preset.h"
#include "catalog/video_codec.h"

class CFileFormat
{
public:
    CFileFormat();
    CFileFormat(const CFileFormat&) = delete;
    CFileFormat& operator=(const CFileFormat&) = delete;
    virtual ~CFileFormat();

    // Effective engine parameters of a preset for an input: out (zeroed by the caller)
    // gets the engine container name in szName, engine codec names, the preset's flags
    // merged with the format's, and every value passed through the codec's
    // nearest-allowed-value rule. A kind without input values (null) stays 0.
    virtual bool ResolveParams(PRESETINFO& out, const CPreset& preset, const VIDEOVALUES* video,
                               const AUDIOVALUES* audio) const;
    // Writes the resolved parameters into the argument record: container, codecs and every
    // value greater than 0, or noAudio / noVideo. Fields it does not set keep their values.
    virtual bool ApplyToOutput(COutputParams& output, const CPreset& preset,
                               const VIDEOVALUES* video, const AUDIOVALUES* audio) const;
    // m_nDefaultPreset becomes the factory default and the preset list the factory rows.
    virtual void LoadFactoryPresets() = 0;

    // Replaces the preset list by one preset per row; a row whose codec binding fails stays
    // in the list with the missing link empty.
    bool LoadPresets(const PRESETINFO* rows, int count);
    // Destroys every preset; freeList also releases the list's storage.
    void ClearPresets(bool freeList);

    // Exact (case-sensitive) id lookups; none when the format lacks that kind.
    CVideoCodec* FindVideoCodec(const QString& id) const;
    // Searched in the video codec's private list when it has one, else the format's.
    CAudioCodec* FindAudioCodec(const QString& id, const CVideoCodec* videoCodec) const;
    // Index of the first preset with the same settings, else -1.
    int FindPreset(const CPreset& preset) const;

    bool HasAudio() const { return (m_nFlags & PIF_AUDIO) != 0; }
    bool HasVideo() const { return (m_nFlags & PIF_VIDEO) != 0; }
    int GetPresetCount() const { return static_cast<int>(m_pPresets.size()); }
    // The preset at index, or null when out of range.
    CPreset* GetPreset(int index) const;
    // The preset at m_nDefaultPreset, or null when the list is empty.
    CPreset* GetDefaultPreset() const { return GetPreset(m_nDefaultPreset); }

    QString m_strId;           // such as "3g2" or "iPod.mpeg4"; takes no part in the store
    QString m_strName;         // display name and key in the store, such as "Mobile Phone - 3G2"
    QString m_strExt;          // output extension with the dot, such as ".3g2"
    QString m_strDescription;  // such as "3GPP2"
    QString m_strEngineFormat; // container name handed to the encoder engine
    bool m_bDeviceFormat = false; // of the "Devices" group: its fixed sizes are padded
    uint32_t m_nFlags = 0;     // PIF_AUDIO, PIF_VIDEO
    CAudioCodecList m_pAudioCodecs; // empty for a format without audio
    int m_nDefaultAudioCodec = 0;
    CVideoCodecList m_pVideoCodecs; // empty for a format without video
    int m_nDefaultVideoCodec = 0;
    CPresetList m_pPresets;
    int m_nDefaultPreset = 0;
    std::unique_ptr<CPreset> m_pCustomPreset; // "Custom": never in m_pPresets, never stored
    int m_nCustomIndex = -1;  // position of "Custom" in the last filled preset combo box
    int m_nCurrentPreset = -1; // combo position chosen in this run; -1 = m_nDefaultPreset
};
