#pragma once
// CPreset: a named, complete parameter set of one format. It refers, without owning
// them, to its format and to one video and one audio codec of that format.
#include <memory>
#include <vector>

#include <QString>

#include "catalog/catalog_types.h"

class CFileFormat;
class CVideoCodec;
class CAudioCodec;

class CPreset
{
public:
    // Zeroed record, no codec links.
    explicit CPreset(CFileFormat* format);
    CPreset(const CPreset&) = default;
    CPreset& operator=(const CPreset&) = default;
    virtual ~CPreset() = default;

    // Copies the record and binds the codecs named by its ids; false when a codec of a
    // kind the format carries is unknown (that link is then empty).
    bool SetFromInfo(const PRESETINFO& info);
    void SetFavorite(bool favorite);
    bool IsFavorite() const { return (m_info.dwFlags & PIF_FAVORITE) != 0; }

    QString GetName() const { return GetPresetText(m_info.szName); }
    // Cut to 63 characters at a character boundary.
    void SetName(const QString& name) { SetPresetText(m_info.szName, name); }

    // Same format, flags (bits 0-27), codec objects and values; names and marks do not count.
    static bool IsSameSettings(const CPreset& a, const CPreset& b);

    // Name, with the size "%d x %d" when the preset has a video codec and a set size:
    // "name\tsize" in the tabbed form, "name (size)" otherwise.
    QString GetListText(bool tabbed) const;
    // Format text, video text and audio text (each empty when it does not apply).
    void GetDescription(QString& formatText, QString& videoText, QString& audioText) const;
    // "format; Video: video; Audio: audio", leaving out empty parts.
    QString GetSummary() const;

    PRESETINFO m_info;
    CFileFormat* m_pFormat = nullptr;
    CVideoCodec* m_pVideoCodec = nullptr;
    CAudioCodec* m_pAudioCodec = nullptr;
};

using CPresetList = std::vector<std::unique_ptr<CPreset>>;
