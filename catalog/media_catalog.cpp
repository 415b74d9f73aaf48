#include "catalog/media_catalog.h"

#include <QDir>
#include <QFile>

#include "catalog/preset_store.h"

CMediaCatalog::CMediaCatalog()
    : m_strSignature(QStringLiteral("Zembrin Morvane")),
      m_strStorePath(QString::fromLatin1(CPresetStore::FileName))
{}

CMediaCatalog::~CMediaCatalog()
{
    CMediaCatalog::Close();
}

bool CMediaCatalog::Init(const QString& directory)
{
    m_strStorePath =
        directory.isEmpty() ? QString() : QDir(directory).filePath(CPresetStore::FileName);
    const CPresetStore::ReadResult result = CPresetStore::Read(*this);
    m_bStoreUnreadable = result == CPresetStore::ReadResult::Unreadable;
    if (result != CPresetStore::ReadResult::Usable) {
        for (const auto& group : m_pGroups) {
            for (const auto& format : group->m_pFormats) {
                format->LoadFactoryPresets();
            }
        }
    }
    m_bStoreOpen = !m_strStorePath.isEmpty();
    return true;
}

void CMediaCatalog::Close()
{
    // Written at most once, and only for a store that Init opened: a catalog that was
    // never initialised, or is closed twice, must not replace the user's presets.
    if (m_bStoreOpen && !m_bReadOnly) {
        if (m_bStoreUnreadable) {
            // The factory presets are about to replace a store that could not be read;
            // keep the old file beside it so nothing the user had is lost.
            const QString backup = m_strStorePath + QLatin1String(CPresetStore::BackupSuffix);
            QFile::remove(backup);
            QFile::copy(m_strStorePath, backup);
        }
        CPresetStore::Write(*this, m_strStorePath);
    }
    m_bStoreOpen = false;
    m_bStoreUnreadable = false;
    m_pGroups.clear();
}

CFormatGroup* CMediaCatalog::GetGroup(int index) const
{
    if (index < 0 || index >= GetGroupCount()) {
        return nullptr;
    }
    return m_pGroups[static_cast<size_t>(index)].get();
}

CFileFormat* CMediaCatalog::FindFormat(const QString& text, Qt::CaseSensitivity sensitivity) const
{
    for (const auto& group : m_pGroups) {
        for (const auto& format : group->m_pFormats) {
            if (format->m_strName.compare(text, sensitivity) == 0 ||
                format->m_strId.compare(text, sensitivity) == 0) {
                return format.get();
            }
        }
    }
    return nullptr;
}

std::vector<CPreset*> CMediaCatalog::GetFavorites() const
{
    std::vector<CPreset*> favorites;
    for (const auto& group : m_pGroups) {
        for (const auto& format : group->m_pFormats) {
            for (const auto& preset : format->m_pPresets) {
                if (preset->IsFavorite()) {
                    favorites.push_back(preset.get());
                }
            }
        }
    }
    return favorites;
}
