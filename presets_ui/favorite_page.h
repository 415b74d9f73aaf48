#pragma once
// CFavoritePage: the "Favorites" page of the format settings sheet. It lists every favorite
// preset of the catalog, shows the selected one's settings read-only and lets the user
// remove it from the favorites (at once; Step 2 lists the favorites anew after OK).
#include "frame/property_page.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class CMediaCatalog;
class CPreset;
class CTabbedComboBox;
class CToolTipCtrlEx;

class CFavoritePage : public CPropertyPage
{
    Q_OBJECT
public:
    explicit CFavoritePage(CMediaCatalog* catalog);

    int OnCreate() override;
    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnApply() override;

    // Lists the favorites again, keeping keep selected when it is listed.
    void FillList(const CPreset* keep = nullptr);

    // Set when a favorite was added or removed while the sheet was open.
    bool m_bChanged = false;

    CPreset* GetCurrentPreset() const { return m_pCurrentPreset; }
    CTabbedComboBox* GetFavoritesCombo() const { return m_pFavorites; }
    QPushButton* GetRemoveButton() const { return m_pRemove; }
    QLineEdit* GetVideoCodecText() const { return m_pVideoCodec; }
    QLineEdit* GetSizeText() const { return m_pSize; }
    QLineEdit* GetAudioCodecText() const { return m_pAudioCodec; }
    QGroupBox* GetVideoGroup() const { return m_pVideoGroup; }
    QGroupBox* GetAudioGroup() const { return m_pAudioGroup; }

protected:
    void OnIdleUpdateCmdUI(bool disableIfNoHandler) override;

private:
    void OnSelectionChange();
    void OnRemove();
    void UpdateRemoveButton();

    CMediaCatalog* m_pCatalog;
    CToolTipCtrlEx* m_pToolTip = nullptr;
    CPreset* m_pCurrentPreset = nullptr;
    CTabbedComboBox* m_pFavorites = nullptr;
    QGroupBox* m_pVideoGroup = nullptr;
    QGroupBox* m_pAudioGroup = nullptr;
    QList<QWidget*> m_videoParts;
    QList<QWidget*> m_audioParts;
    QLineEdit* m_pVideoCodec = nullptr;
    QLineEdit* m_pFrameRate = nullptr;
    QLineEdit* m_pVideoBitRate = nullptr;
    QLineEdit* m_pSize = nullptr;
    QLineEdit* m_pAudioCodec = nullptr;
    QLineEdit* m_pSampleRate = nullptr;
    QLineEdit* m_pAudioBitRate = nullptr;
    QLineEdit* m_pChannels = nullptr;
    QPushButton* m_pRemove = nullptr;
};
