#pragma once
// CPresetsSheet: the modal sheet "Presets" (the preset manager), one page per format group,
// with "Reset All" beside the sheet's buttons. OK hands every format's edited copies to the
// catalog; Cancel drops them, except what "Reset All" did, which acts on the catalog at once.
#include <memory>
#include <vector>

#include "frame/property_sheet2.h"

class QPushButton;
class CMediaCatalog;
class CPresetsPage;

class CPresetsSheet : public CPropertySheet2
{
    Q_OBJECT
public:
    explicit CPresetsSheet(CMediaCatalog* catalog, QWidget* parent = nullptr);
    ~CPresetsSheet() override;

    CPresetsPage* GetPresetsPage(int group) const;
    QPushButton* GetResetAllButton() const { return m_pResetAll; }
    // "Reset All" changed the catalog, whatever the sheet's result.
    bool IsCatalogReset() const { return m_bCatalogReset; }
    // Reset All without asking (the button asks first).
    void ResetAll();

protected:
    bool OnInitDialog() override;

private:
    void OnResetAll();

    QPushButton* m_pResetAll;
    std::vector<std::unique_ptr<CPresetsPage>> m_pages;
    bool m_bCatalogReset = false;
};
