/*
 * Turns one row of the built-in tables into a working format. The constructor fills in names,
 * flags, codecs and the custom preset, but leaves the preset list empty until LoadPresets runs.
 */
#include "catalog/builtin_format.h"

#include <cstring>
#include <vector>

#include "catalog/builtin_data.h"

// Only a reference to data is kept, and LoadFactoryPresets reads it again, so the row must outlive
// the format.
CBuiltinFormat::CBuiltinFormat(const FormatData& data) : m_data(data)
{
    m_strId = QString::fromUtf8(data.id);
    m_strName = QString::fromUtf8(data.name);
    m_strExt = QString::fromUtf8(data.ext);
    m_strDescription = QString::fromUtf8(data.description);
    m_strEngineFormat = QString::fromUtf8(data.engineFormat);
    m_nFlags = data.flags;
    m_bDeviceFormat = std::strcmp(data.group, "Devices") == 0;
    for (const char* id : data.audioCodecs) {
        m_pAudioCodecs.push_back(CreateAudioCodec(id));
    }
    m_nDefaultAudioCodec = 0;
    for (const char* id : data.videoCodecs) {
        m_pVideoCodecs.push_back(CreateVideoCodec(id));
    }
    m_nDefaultVideoCodec = 0;
    m_nDefaultPreset = data.factoryDefault;

    m_pCustomPreset = std::make_unique<CPreset>(this);
    // factoryDefault is used as an index without a check, so a format needs at least one row.
    m_pCustomPreset->SetFromInfo(MakePresetInfo(data.rows[data.factoryDefault]));
    // Set after SetFromInfo, because the row carries a name of its own.
    m_pCustomPreset->SetName(QStringLiteral("Custom"));
}

void CBuiltinFormat::LoadFactoryPresets()
{
    m_nDefaultPreset = m_data.factoryDefault;
    std::vector<PRESETINFO> rows;
    rows.reserve(m_data.rows.size());
    for (const FactoryRow& row : m_data.rows) {
        rows.push_back(MakePresetInfo(row));
    }
    LoadPresets(rows.data(), static_cast<int>(rows.size()));
}
