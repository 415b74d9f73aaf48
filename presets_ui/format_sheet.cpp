/*
 * Builds the pages from the catalog and owns them, while the base sheet gets plain pointers
 * through AddPage. Favorites comes first if the catalog has that feature, then one page per group
 * in catalog order, so GetFormatPage takes a group index that does not count Favorites. Without a
 * catalog the sheet has no pages.
 */
#include "presets_ui/format_sheet.h"

#include "catalog/media_catalog.h"
#include "presets_ui/favorite_page.h"
#include "presets_ui/format_page.h"

CFormatSheet::CFormatSheet(CMediaCatalog* catalog, QWidget* parent)
    : CPropertySheet2(tr("Format Settings"), parent)
{
    setObjectName(QStringLiteral("formatSheet"));
    if (!catalog)
        return;
    if (catalog->m_nFeatures & CF_FAVORITES) {
        m_pFavoritePage = std::make_unique<CFavoritePage>(catalog);
        AddPage(m_pFavoritePage.get());
    }
    for (const auto& group : catalog->m_pGroups) {
        m_formatPages.push_back(std::make_unique<CFormatPage>(catalog, group.get()));
        AddPage(m_formatPages.back().get());
    }
    SetStartPage(catalog->m_nCurrentGroup == -1 ? catalog->m_nDefaultGroup
                                                : catalog->m_nCurrentGroup);
}

// Defined here because the header only forward-declares the page classes, and unique_ptr needs the
// complete types to delete them.
CFormatSheet::~CFormatSheet() = default;

CFormatPage* CFormatSheet::GetFormatPage(int group) const
{
    return group >= 0 && group < int(m_formatPages.size()) ? m_formatPages[size_t(group)].get()
                                                           : nullptr;
}

bool CFormatSheet::IsFavoritesChanged() const
{
    return m_pFavoritePage && m_pFavoritePage->m_bChanged;
}

bool CFormatSheet::OnInitDialog()
{
    if (!CPropertySheet2::OnInitDialog())
        return false;
    SetTitle(tr("Format Settings"));
    return true;
}
