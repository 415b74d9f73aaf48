/*
 * Keeps a format list, a preset list and a parameter panel in step with the catalog's current
 * choices. OnCreate builds the controls and OnInitDialog fills them, so the first has to run
 * before the second. A choice runs downwards: the format fills the preset list and the preset
 * loads into the panel. An edit runs back up through MatchPreset, which selects the row that fits
 * the values. Chosen rows are written to the group and the format at once, while the parameter
 * values wait for OnApply.
 */
#include "presets_ui/format_page.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "catalog/media_catalog.h"
#include "controls/tabbed_combo_box.h"
#include "controls/tool_tip_ctrl_ex.h"
#include "frame/property_sheet.h"
#include "presets_ui/favorite_page.h"
#include "presets_ui/format_sheet.h"
#include "presets_ui/preset_params_panel.h"

namespace {

bool IsValidIndex(int index, int count)
{
    return index >= 0 && index < count;
}

} // namespace

// Both pointers are kept without ownership, and the group may be null: the title is then empty and
// both lists stay empty. The group's name doubles as the translation key in the context
// "FormatGroup", so a name without a translation shows unchanged. The controls are null until
// OnCreate has run.
CFormatPage::CFormatPage(CMediaCatalog* catalog, CFormatGroup* group)
    : CPropertyPage(
          group ? QCoreApplication::translate("FormatGroup", group->m_strName.toUtf8().constData())
                : QString()),
      m_pCatalog(catalog), m_pGroup(group)
{
    setObjectName(QStringLiteral("formatPage"));
    // the sheet opens at its largest page's size before any page is built
    SetTemplateSize(QSize(620, 290));
}

int CFormatPage::OnCreate()
{
    m_pToolTip = new CToolTipCtrlEx(this);
    auto* formatLabel = new QLabel(tr("Format:"), this);
    m_pFormats = new CTabbedComboBox(this);
    m_pFormats->setObjectName(QStringLiteral("formatCombo"));
    formatLabel->setBuddy(m_pFormats);
    auto* presetLabel = new QLabel(tr("Preset:"), this);
    m_pPresets = new CTabbedComboBox(this);
    m_pPresets->setObjectName(QStringLiteral("presetCombo"));
    presetLabel->setBuddy(m_pPresets);
    m_pParams = new CPresetParamsPanel(false, this);
    m_pAddFavorite = new QPushButton(tr("Add to Favorites"), this);
    m_pAddFavorite->setObjectName(QStringLiteral("addFavorite"));
    m_pRemoveFavorite = new QPushButton(tr("Remove from Favorites"), this);
    m_pRemoveFavorite->setObjectName(QStringLiteral("removeFavorite"));
    // the two share one place and keep it while hidden
    for (QPushButton* button : {m_pAddFavorite, m_pRemoveFavorite}) {
        QSizePolicy policy = button->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        button->setSizePolicy(policy);
    }

    auto* layout = new QVBoxLayout(this);
    auto* choices = new QGridLayout;
    choices->setColumnStretch(1, 1);
    choices->addWidget(formatLabel, 0, 0);
    choices->addWidget(m_pFormats, 0, 1);
    choices->addWidget(presetLabel, 1, 0);
    choices->addWidget(m_pPresets, 1, 1);
    layout->addLayout(choices);
    layout->addWidget(m_pParams);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* favoriteButtons = new QGridLayout;
    favoriteButtons->setContentsMargins(0, 0, 0, 0);
    favoriteButtons->addWidget(m_pAddFavorite, 0, 0);
    favoriteButtons->addWidget(m_pRemoveFavorite, 0, 0);
    buttons->addLayout(favoriteButtons);
    layout->addLayout(buttons);
    layout->addStretch(1);

    // QComboBox sends activated for a choice the user makes, not for a selection set from code, so
    // filling the lists does not run these handlers.
    connect(m_pFormats, &QComboBox::activated, this, [this] { OnFormatChange(); });
    connect(m_pPresets, &QComboBox::activated, this, [this] { OnPresetChange(); });
    connect(m_pParams, &CPresetParamsPanel::ValueChanged, this, [this] { MatchPreset(); });
    connect(m_pAddFavorite, &QPushButton::clicked, this, [this] { OnFavorite(true); });
    connect(m_pRemoveFavorite, &QPushButton::clicked, this, [this] { OnFavorite(false); });
    return 0;
}

bool CFormatPage::OnInitDialog()
{
    m_pToolTip->AddTool(m_pAddFavorite, tr("Add this preset to Favorites"));
    m_pToolTip->AddTool(m_pRemoveFavorite, tr("Remove this preset from Favorites"));
    m_pToolTip->AddTool(m_pFormats, tr("Select File Format"));
    m_pToolTip->AddTool(m_pPresets, tr("Select Preset for Format Settings"));
    m_pParams->RegisterToolTips(*m_pToolTip);
    m_pFormats->m_nSecondColumn = 124;
    m_pFormats->m_bGreySecondColumn = true;
    m_pPresets->m_nSecondColumn = 240;
    m_pPresets->m_bGreySecondColumn = true;

    m_pFormats->ResetContent();
    if (!m_pGroup)
        return true;
    // The tab splits the row into name and extension. Each row carries a raw pointer to its
    // format, which the group goes on owning, so the list must be refilled if the group's formats
    // change.
    for (const auto& format : m_pGroup->m_pFormats)
        m_pFormats->AddString(QStringLiteral("%1\t%2").arg(format->m_strName, format->m_strExt),
                              reinterpret_cast<quintptr>(format.get()));
    // -1 means that no format was chosen yet. With 3 formats and a default of 1, a stored 5 is out
    // of range and becomes 1; if the default were 7 as well, the first row would be taken.
    int index =
        m_pGroup->m_nCurrentFormat == -1 ? m_pGroup->m_nDefaultFormat : m_pGroup->m_nCurrentFormat;
    if (!IsValidIndex(index, m_pFormats->GetCount()))
        index = IsValidIndex(m_pGroup->m_nDefaultFormat, m_pFormats->GetCount())
                    ? m_pGroup->m_nDefaultFormat
                    : 0;
    if (m_pFormats->GetCount() == 0)
        return true;
    // The index is stored only once the list is known to have rows, so an empty group keeps its
    // old value.
    m_pGroup->m_nCurrentFormat = index;
    m_pFormats->SetCurSel(index);
    m_nFormatIndex = index;
    m_pCurrentFormat = reinterpret_cast<CFileFormat*>(m_pFormats->GetItemData(index));
    FillPresetList();
    return true;
}

// Rebuilds the preset list for m_pCurrentFormat and loads the selected preset into the panel. The
// old preset pointer and row are dropped first, so a format without presets leaves no preset of
// the previous format behind.
void CFormatPage::FillPresetList()
{
    m_pPresets->ResetContent();
    m_pCurrentPreset = nullptr;
    m_nPresetIndex = -1;
    CFileFormat* format = m_pCurrentFormat;
    if (!format)
        return;
    // Presets go in first and in their own order, so a preset's position in the format is also its
    // row. MatchPreset relies on this when it selects what FindPreset returns.
    for (const auto& preset : format->m_pPresets)
        m_pPresets->AddString(preset->GetName(), reinterpret_cast<quintptr>(preset.get()));
    // Stays -1 for a format without a custom preset, a value that no selected row can equal.
    format->m_nCustomIndex = -1;
    if (format->m_pCustomPreset)
        format->m_nCustomIndex =
            m_pPresets->AddString(format->m_pCustomPreset->GetName(),
                                  reinterpret_cast<quintptr>(format->m_pCustomPreset.get()));
    int index =
        format->m_nCurrentPreset == -1 ? format->m_nDefaultPreset : format->m_nCurrentPreset;
    // a list that changed since (presets deleted) falls back to the default, then the first
    if (!IsValidIndex(index, m_pPresets->GetCount()))
        index = IsValidIndex(format->m_nDefaultPreset, m_pPresets->GetCount())
                    ? format->m_nDefaultPreset
                    : 0;
    if (m_pPresets->GetCount() == 0)
        return;
    format->m_nCurrentPreset = index;
    m_pPresets->SetCurSel(index);
    m_nPresetIndex = index;
    m_pCurrentPreset = reinterpret_cast<CPreset*>(m_pPresets->GetItemData(index));
    LoadCurrentPreset();
}

// The buttons are updated even without a preset, since they then have to be greyed.
void CFormatPage::LoadCurrentPreset()
{
    if (m_pCurrentPreset)
        m_pParams->Load(m_pCurrentFormat, *m_pCurrentPreset);
    UpdateFavoriteButtons();
}

// Picking the same format again is ignored, because refilling would load the preset anew and
// discard the edits in the panel.
void CFormatPage::OnFormatChange()
{
    const int index = m_pFormats->GetCurSel();
    if (index < 0 || index == m_nFormatIndex)
        return;
    m_nFormatIndex = index;
    if (m_pGroup)
        m_pGroup->m_nCurrentFormat = index;
    m_pCurrentFormat = reinterpret_cast<CFileFormat*>(m_pFormats->GetItemData(index));
    FillPresetList();
}

// The comparison is with the row that shows, which MatchPreset may have moved. If row 2 was loaded
// and an edit moved the selection to "Custom" in row 5, picking row 2 differs from 5 and loads the
// preset afresh.
void CFormatPage::OnPresetChange()
{
    const int index = m_pPresets->GetCurSel();
    if (index < 0 || index == m_nPresetIndex)
        return;
    m_nPresetIndex = index;
    if (m_pCurrentFormat)
        m_pCurrentFormat->m_nCurrentPreset = index;
    m_pCurrentPreset = reinterpret_cast<CPreset*>(m_pPresets->GetItemData(index));
    LoadCurrentPreset();
}

// Runs after each change the panel reports. A format without a custom preset is left alone, since
// values that match nothing would have no row to go to.
void CFormatPage::MatchPreset()
{
    CFileFormat* format = m_pCurrentFormat;
    if (!format || !format->m_pCustomPreset)
        return;
    // A temporary preset receives the values, so the stored presets stay untouched while the user
    // edits. Passing false takes the free values the panel holds and does not read the edit fields
    // again.
    CPreset values(format);
    m_pParams->CollectInto(values, false);
    int position = format->FindPreset(values);
    if (position < 0)
        position = format->m_nCustomIndex;
    // Row, m_nPresetIndex and the format's current preset move together. Nothing is loaded here,
    // as that would overwrite the text the user is typing.
    m_pPresets->SetCurSel(position);
    m_nPresetIndex = position;
    format->m_nCurrentPreset = position;
    // the preset whose values were loaded stays current
    UpdateFavoriteButtons();
}

// Shows the button that fits the mark of m_pCurrentPreset, then greys both when there is no preset
// or the row is "Custom". The row is tested besides the pointer because an edit moves the row and
// leaves the pointer.
void CFormatPage::UpdateFavoriteButtons()
{
    const CFileFormat* format = m_pCurrentFormat;
    const bool favorite = m_pCurrentPreset && m_pCurrentPreset->IsFavorite();
    m_pRemoveFavorite->setVisible(favorite);
    m_pAddFavorite->setVisible(!favorite);
    // "Custom" is never a favorite; nor are values that match no preset
    const bool custom =
        !m_pCurrentPreset || (format && (m_pCurrentPreset == format->m_pCustomPreset.get() ||
                                         m_nPresetIndex == format->m_nCustomIndex));
    m_pAddFavorite->setEnabled(!custom);
    m_pRemoveFavorite->setEnabled(!custom);
}

// Sets the mark on the preset and passes the news to the Favorites page. The mark is set even when
// the sheet is of another class or has no such page.
void CFormatPage::OnFavorite(bool favorite)
{
    if (!m_pCurrentPreset)
        return;
    if (m_pCurrentPreset->IsFavorite() != favorite) {
        m_pCurrentPreset->SetFavorite(favorite);
        if (auto* sheet = qobject_cast<CFormatSheet*>(GetSheet())) {
            if (CFavoritePage* favorites = sheet->GetFavoritePage()) {
                // The list is refilled only if that page was already created, but m_bChanged is
                // set either way, since the sheet's IsFavoritesChanged reads it.
                if (favorites->IsCreated())
                    favorites->FillList(m_pCurrentPreset);
                favorites->m_bChanged = true;
            }
        }
    }
    UpdateFavoriteButtons();
}

bool CFormatPage::OnSetActive()
{
    // The stored number is the page's index in the sheet, which the sheet hands to SetStartPage
    // when it is built again.
    if (m_pCatalog && GetSheet())
        m_pCatalog->m_nCurrentGroup = GetSheet()->GetPageIndex(this);
    return CPropertyPage::OnSetActive();
}

bool CFormatPage::OnApply()
{
    // only the page that shows stores its values
    CPropertySheet* sheet = GetSheet();
    if (sheet && sheet->GetActivePage() == this && m_pCurrentFormat) {
        CFileFormat* format = m_pCurrentFormat;
        // "Custom" takes the values even when they equal another preset; only a format without one
        // has its current preset overwritten.
        CPreset* target =
            format->m_pCustomPreset ? format->m_pCustomPreset.get() : m_pCurrentPreset;
        if (target) {
            // The name is read before the clearing and set again at the end. The clearing is
            // needed because the panel writes nothing for a kind that is disabled, so its old
            // codec and values would otherwise remain.
            const QString name = target->GetName();
            ZeroPresetInfo(target->m_info);
            target->m_pVideoCodec = nullptr;
            target->m_pAudioCodec = nullptr;
            m_pParams->CollectInto(*target, true);
            target->SetName(name);
        }
        if (m_pCatalog)
            m_pCatalog->m_nCurrentGroup = sheet->GetPageIndex(this);
    }
    return CPropertyPage::OnApply();
}
