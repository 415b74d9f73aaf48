#pragma once
// CFormatSheet: the modal sheet "Format Settings" that Step 2's "Advanced..." opens: the
// "Favorites" page, then one format page per group. Favorites, the current choices and the
// "Custom" preset of the page showing at OK go straight into the catalog; the sheet records
// in m_nCurrentGroup which page showed.
#include <memory>
#include <vector>

#include "frame/property_sheet2.h"

class CFavoritePage;
class CFormatPage;
class CMediaCatalog;

class CFormatSheet : public CPropertySheet2
{
    Q_OBJECT
public:
    explicit CFormatSheet(CMediaCatalog* catalog, QWidget* parent = nullptr);
    ~CFormatSheet() override;

    // Null when the catalog offers no favorites views.
    CFavoritePage* GetFavoritePage() const { return m_pFavoritePage.get(); }
    CFormatPage* GetFormatPage(int group) const;
    // A favorite was added or removed while the sheet was open.
    bool IsFavoritesChanged() const;

protected:
    bool OnInitDialog() override;

private:
    std::unique_ptr<CFavoritePage> m_pFavoritePage;
    std::vector<std::unique_ptr<CFormatPage>> m_formatPages;
};
