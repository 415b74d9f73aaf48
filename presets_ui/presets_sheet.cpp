/*
 * Builds one page per format group of the catalog and carries Reset All to them. The button goes
 * through OnResetAll, which asks first, and then ResetAll, which runs each page's own reset and
 * records that the catalog was changed. The sheet owns its pages.
 */
#include "presets_ui/presets_sheet.h"

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>

#include "catalog/media_catalog.h"
#include "frame/command_ids.h"
#include "frame/ui_resources.h"
#include "presets_ui/presets_page.h"

CPresetsSheet::CPresetsSheet(CMediaCatalog* catalog, QWidget* parent)
    : CPropertySheet2(tr("Presets"), parent), m_pResetAll(new QPushButton(tr("Reset All"), this))
{
    setObjectName(QStringLiteral("presetsSheet"));
    m_pResetAll->setObjectName(QStringLiteral("resetAllButton"));
    // Keeps Enter from triggering the reset when the button has the focus.
    m_pResetAll->setAutoDefault(false);
    // beside OK and Cancel, at the left end of their row
    if (auto* buttons = qobject_cast<QDialogButtonBox*>(GetButton(IDCANCEL)->parentWidget()))
        buttons->addButton(m_pResetAll, QDialogButtonBox::ResetRole);
    connect(m_pResetAll, &QPushButton::clicked, this, [this] { OnResetAll(); });
    if (catalog) {
        for (const auto& group : catalog->m_pGroups) {
            // Pages follow the order of the catalog's groups, which is what makes the index of
            // GetPresetsPage a group index.
            m_pages.push_back(std::make_unique<CPresetsPage>(group.get(), catalog));
            AddPage(m_pages.back().get());
        }
    }
}

// Defined here because the header just forward-declares CPresetsPage, and unique_ptr needs the
// full type to delete it.
CPresetsSheet::~CPresetsSheet() = default;

CPresetsPage* CPresetsSheet::GetPresetsPage(int group) const
{
    return group >= 0 && group < int(m_pages.size()) ? m_pages[size_t(group)].get() : nullptr;
}

bool CPresetsSheet::OnInitDialog()
{
    m_pResetAll->setFont(CUiResources::Get().GetNormalFont());
    if (!CPropertySheet2::OnInitDialog())
        return false;
    SetTitle(tr("Presets"));
    return true;
}

void CPresetsSheet::OnResetAll()
{
    // this acts on the catalog at once and Cancel cannot undo it
    const auto answer = QMessageBox::question(
        this, windowTitle(),
        tr("Reload the factory presets of every format? Your own presets will be lost."),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer == QMessageBox::Yes)
        ResetAll();
}

void CPresetsSheet::ResetAll()
{
    for (const auto& page : m_pages)
        page->ResetAll();
    // Stays set if the sheet is then cancelled, since the catalog has already changed.
    m_bCatalogReset = true;
}
