#pragma once
// CFormatPage: one format group's page of the format settings sheet. The user picks a
// format and a preset and edits the output parameters; while the values equal a preset of
// the format that preset is selected, otherwise the format's "Custom" entry. OK stores the
// values of the page that shows into the format's "Custom" preset.
#include "frame/property_page.h"

class QLabel;
class QPushButton;
class CFileFormat;
class CFormatGroup;
class CMediaCatalog;
class CPreset;
class CPresetParamsPanel;
class CTabbedComboBox;
class CToolTipCtrlEx;

class CFormatPage : public CPropertyPage
{
    Q_OBJECT
public:
    CFormatPage(CMediaCatalog* catalog, CFormatGroup* group);

    int OnCreate() override;
    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnApply() override;

    CFormatGroup* GetGroup() const { return m_pGroup; }
    CFileFormat* GetCurrentFormat() const { return m_pCurrentFormat; }
    CPreset* GetCurrentPreset() const { return m_pCurrentPreset; }
    int GetPresetIndex() const { return m_nPresetIndex; }

    CTabbedComboBox* GetFormatCombo() const { return m_pFormats; }
    CTabbedComboBox* GetPresetCombo() const { return m_pPresets; }
    CPresetParamsPanel* GetParams() const { return m_pParams; }
    QPushButton* GetAddFavoriteButton() const { return m_pAddFavorite; }
    QPushButton* GetRemoveFavoriteButton() const { return m_pRemoveFavorite; }
    CToolTipCtrlEx* GetToolTip() const { return m_pToolTip; }

private:
    void FillPresetList();
    void LoadCurrentPreset();
    void OnFormatChange();
    void OnPresetChange();
    void MatchPreset();
    void OnFavorite(bool favorite);
    void UpdateFavoriteButtons();

    CMediaCatalog* m_pCatalog;
    CFormatGroup* m_pGroup;
    CToolTipCtrlEx* m_pToolTip = nullptr;
    CFileFormat* m_pCurrentFormat = nullptr;
    CPreset* m_pCurrentPreset = nullptr;
    int m_nFormatIndex = -1;
    int m_nPresetIndex = -1;

    CTabbedComboBox* m_pFormats = nullptr;
    CTabbedComboBox* m_pPresets = nullptr;
    CPresetParamsPanel* m_pParams = nullptr;
    QPushButton* m_pAddFavorite = nullptr;
    QPushButton* m_pRemoveFavorite = nullptr;
};
