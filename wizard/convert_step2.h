#pragma once
// CConvertStep2: the wizard's second step. The user picks the output folder (or the folder
// of each input), whether existing files are replaced, and the output format with one of
// its presets, by format group or from the favorites. The choices live in the catalog
// (current tab, favorite, format and preset), so a later visit and the format sheet show
// the same ones; the converting step reads the folder, the two flags and the preset.
#include <functional>

#include <QList>

#include "core/wizard_session.h"
#include "frame/property_page_ex2.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class CAppSettings;
class CConvertItem;
class CFileFormat;
class CFlatTabCtrl;
class CFolderComboBox;
class CFormatGroup;
class CMediaCatalog;
class CPreset;
class CTabbedComboBox;
class CToolTipCtrlEx;

class CConvertStep2 : public CPropertyPageEx2
{
    Q_OBJECT
public:
    // session is the wizard's and outlives the page; settings and catalog are not owned,
    // and without a catalog the page offers no format.
    CConvertStep2(CWizardSession& session, CAppSettings* settings, CMediaCatalog* catalog);
    ~CConvertStep2() override;

    // What the run takes from the page.
    QString GetOutputFolder() const;
    // The page's choices: the folder, "Same as input folder", "Overwrite existing files"
    // and the current preset.
    WIZARDOUTPUT GetOutputChoices() const;
    bool IsSameAsInput() const { return m_bSameAsInput; }
    bool IsOverwrite() const;
    CPreset* GetCurrentPreset() const { return m_pCurrentPreset; }
    CFileFormat* GetCurrentFormat() const { return m_pCurrentFormat; }
    CFormatGroup* GetCurrentGroup() const { return m_pCurrentGroup; }
    int GetCurrentTab() const { return m_nCurrentTab; }

    // Rebuilds the favorites list, keeping keep (or the selected favorite) selected;
    // returns the number of favorites.
    int RefreshFavorites(CPreset* keep = nullptr);
    // Rebuilds the preset list of the current format.
    void RefreshPresets();
    // Stores "Same as input folder", "Overwrite existing files" and, without the first,
    // the output folder into the recent folders.
    void StoreOutputSettings();

    // The page's controls (for the pages and tests that drive them).
    CFolderComboBox* GetFolderCombo() const { return m_pFolderCombo; }
    CFlatTabCtrl* GetTabCtrl() const { return m_pTabs; }
    CTabbedComboBox* GetFavoritesCombo() const { return m_pFavorites; }
    CTabbedComboBox* GetFormatCombo() const { return m_pFormats; }
    CTabbedComboBox* GetPresetCombo() const { return m_pPresets; }
    QPushButton* GetAddFavoriteButton() const { return m_pAddFavorite; }
    QPushButton* GetRemoveFavoriteButton() const { return m_pRemoveFavorite; }
    QLineEdit* GetSizeText() const { return m_pSizeText; }
    QLineEdit* GetNameTemplateEdit() const { return m_pNameTemplate; }
    // The first file's output name, or why the template cannot name the files.
    QLabel* GetNamePreview() const { return m_pNamePreview; }
    // Why the name template cannot name the files; empty when it can.
    QString GetNameTemplateError() const;
    QPushButton* GetCopyCommandButton() const { return m_pCopyCommand; }

    // The files the page predicts and writes commands for: the session's, in order.
    QList<CConvertItem*> GetInputItems() const;
    // "Copy ffmpeg Command": the commands of every file, one line each, onto the
    // clipboard, and a notice of how many; false (after a message) when a file has none.
    bool CopyFfmpegCommand();
    // "Copied 3 commands" for a few seconds, empty else.
    QLabel* GetCopyNotice() const { return m_pCopyNotice; }

    // The folder the output combo shows on a first start: the user's videos folder, or
    // home when the desktop names none.
    static QString GetDefaultOutputFolder();

    int OnCreate() override;
    bool OnInitDialog() override;
    bool OnSetActive() override;
    int OnWizardNext() override;
    bool OnKillActive() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InitialFill();
    void OnTabChange();
    void OnFormatSelection();
    void OnFavoriteSelection();
    void OnPresetSelection();
    void OnBrowse();
    void OnSameAsInput();
    void OnAdvanced();
    void OnFavoriteButton(bool favorite);
    void RefreshSummary();
    void ShowCopyNotice(const QString& text);
    // The predicted size of the files with the current preset.
    void RefreshPrediction();
    // The preview line under the name template.
    void RefreshNamePreview();
    // The favorites changed under the page: list them again, the buttons follow.
    void OnFavoritesChanged();
    // The options or presets sheet closed with OK.
    void OnPresetsChanged();
    bool IsInCatalog(const CPreset* preset) const;
    void StoreSelection();
    bool IsFavoritesTab() const { return m_pCurrentGroup == nullptr; }

    CWizardSession& m_session;
    CAppSettings* m_pSettings;
    CMediaCatalog* m_pCatalog;

    CToolTipCtrlEx* m_pToolTip = nullptr;
    CFormatGroup* m_pCurrentGroup = nullptr;
    CFileFormat* m_pCurrentFormat = nullptr;
    CPreset* m_pCurrentPreset = nullptr;
    CTabbedComboBox* m_pFavorites = nullptr;
    CTabbedComboBox* m_pPresets = nullptr;
    CFlatTabCtrl* m_pTabs = nullptr;
    CTabbedComboBox* m_pFormats = nullptr;
    CFolderComboBox* m_pFolderCombo = nullptr;
    QString m_strOutputFolder;
    bool m_bSameAsInput = false;
    bool m_bOverwrite = false;
    QString m_strNameTemplate = QStringLiteral("{name}");
    int m_nFavoriteIndex = -1;
    int m_nFormatIndex = -1;
    int m_nPresetIndex = -1;
    int m_nCurrentTab = -1;

    QLabel* m_pFolderLabel = nullptr;
    QLabel* m_pFormatLabel = nullptr;
    QPushButton* m_pBrowse = nullptr;
    QLabel* m_pNameLabel = nullptr;
    QLineEdit* m_pNameTemplate = nullptr;
    QLabel* m_pNamePreview = nullptr;
    QCheckBox* m_pSameAsInput = nullptr;
    QCheckBox* m_pOverwrite = nullptr;
    QPushButton* m_pAdvanced = nullptr;
    QPushButton* m_pAddFavorite = nullptr;
    QPushButton* m_pRemoveFavorite = nullptr;
    QGroupBox* m_pSettingsBox = nullptr;
    QLineEdit* m_pFormatText = nullptr;
    QLabel* m_pVideoLabel = nullptr;
    QLineEdit* m_pVideoText = nullptr;
    QLabel* m_pAudioLabel = nullptr;
    QLineEdit* m_pAudioText = nullptr;
    QLabel* m_pSizeLabel = nullptr;
    QLineEdit* m_pSizeText = nullptr;
    QPushButton* m_pCopyCommand = nullptr;
    QLabel* m_pCopyNotice = nullptr;
    QTimer* m_pNoticeTimer = nullptr;
};
