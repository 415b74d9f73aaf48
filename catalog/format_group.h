#pragma once
// CFormatGroup: one tab of formats ("Devices", "Flash", "Videos", "Audios").
#include <memory>
#include <vector>

#include <QString>

#include "catalog/file_format.h"

class CFormatGroup
{
public:
    explicit CFormatGroup(const QString& name) : m_strName(name) {}
    CFormatGroup(const CFormatGroup&) = delete;
    CFormatGroup& operator=(const CFormatGroup&) = delete;
    virtual ~CFormatGroup();

    int GetFormatCount() const { return static_cast<int>(m_pFormats.size()); }
    // The format at index, or null when out of range.
    CFileFormat* GetFormat(int index) const;
    CFileFormat* GetDefaultFormat() const { return GetFormat(m_nDefaultFormat); }

    QString m_strName;
    std::vector<std::unique_ptr<CFileFormat>> m_pFormats;
    int m_nDefaultFormat = 0;
    int m_nCurrentFormat = 0; // chosen in this run; -1 = m_nDefaultFormat; not stored
};
