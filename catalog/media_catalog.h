#pragma once
// CMediaCatalog: the root of the catalog and the owner of the preset store. It owns its
// groups; the store is read by Init and written once by Close (or the destructor).
#include <cstdint>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <Qt>

#include "catalog/format_group.h"

class CMediaCatalog
{
public:
    CMediaCatalog();
    CMediaCatalog(const CMediaCatalog&) = delete;
    CMediaCatalog& operator=(const CMediaCatalog&) = delete;
    virtual ~CMediaCatalog(); // runs Close

    // The store path becomes directory/Presets.xml and the store is read into the existing
    // groups and formats; when it cannot be used every format loads its factory presets.
    // An empty directory means no store at all. Returns true.
    virtual bool Init(const QString& directory);
    // Writes the store (once, after Init, unless read-only; failures are silent), then
    // destroys every group.
    virtual void Close();

    // A read-only catalog never writes the store: Close and the destructor only free it.
    // morvane-cli uses this, as it reads the user's presets but must not change them.
    void SetReadOnly(bool readOnly) { m_bReadOnly = readOnly; }
    bool IsReadOnly() const { return m_bReadOnly; }
    // A file was at the store path but could not be used (Init fell back to the factory).
    bool IsStoreUnreadable() const { return m_bStoreUnreadable; }

    int GetGroupCount() const { return static_cast<int>(m_pGroups.size()); }
    // The group at index, or null when out of range.
    CFormatGroup* GetGroup(int index) const;
    CFormatGroup* GetDefaultGroup() const { return GetGroup(m_nDefaultGroup); }
    // The first format, in catalog order, whose display name or id equals text.
    CFileFormat* FindFormat(const QString& text,
                            Qt::CaseSensitivity sensitivity = Qt::CaseSensitive) const;
    // Every favorite preset in catalog order (groups, formats, presets in list order).
    std::vector<CPreset*> GetFavorites() const;

    QString m_strSignature;   // "Zembrin Morvane": written into the store, required to read it
    uint32_t m_nFeatures = 0; // CF_*
    std::vector<std::unique_ptr<CFormatGroup>> m_pGroups;
    int m_nDefaultGroup = 0;
    QString m_strStorePath;     // "Presets.xml" until Init, then the full path (or empty)
    int m_nCurrentGroup = 0;    // tab open in this run; -1 = m_nDefaultGroup; not stored
    int m_nCurrentFavorite = 0; // favorites entry of this run; -1 = the first; not stored

    // A store element this version cannot use (a preset with an unknown codec or a missing
    // value, a format or group it does not have), as it was read: the store writes it back
    // where it stood, so no preset of the user's is lost by a save.
    struct CKeptElement
    {
        QString group;  // the group it stood in; empty: in the store's root
        QString format; // the format it stood in; empty: in the group (or the root)
        QByteArray xml;
    };
    std::vector<CKeptElement> m_keptElements;
    // "Format: Preset" for each preset in them, for the program to tell the user.
    QStringList m_unreadPresets;

private:
    bool m_bReadOnly = false;
    bool m_bStoreOpen = false;       // Init ran and Close has not written yet
    bool m_bStoreUnreadable = false; // a file existed at the store path but was unusable
};
