#pragma once
// CInputPage4: the "Audio" page of the input settings: a replacement audio file, what the
// encoder engine reported about it, and which of its audio streams to take.
#include "frame/property_page.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class CConvertItem;
struct CMultiEdit;
class CEncoderEngine;
class CIconComboBox;

class CInputPage4 : public CPropertyPage
{
    Q_OBJECT
public:
    CInputPage4();

    // multi (not owned) when the sheet edits several rows: the page shows what they share
    // and writes what the user changed into multi->changes instead of the item.
    void SetItem(CConvertItem* item, CMultiEdit* multi = nullptr);
    void SetEngine(CEncoderEngine* engine) { m_pEngine = engine; }

    CIconComboBox* GetAudioStreamChooser() const { return m_pAudioStream; }
    QTreeWidget* GetInfoList() const { return m_pInfoList; }
    QCheckBox* GetReplaceCheck() const { return m_pReplaceCheck; }
    QLineEdit* GetPathBox() const { return m_pPath; }
    QPushButton* GetBrowseButton() const { return m_pBrowse; }

    int OnCreate() override;
    bool OnInitDialog() override;
    bool OnApply() override;

    // "Browse...": the file dialog, then TakeAudioFile with the chosen file.
    void OnBrowse();
    // Takes a chosen file as the replacement audio: nothing happens unless the engine
    // finds an audio stream in it and it is not the file in use already; a file that
    // cannot be read leaves the previous one in force. True when the file was taken.
    bool TakeAudioFile(const QString& path);

private:
    void Load();
    void UpdateEnables();

    CIconComboBox* m_pAudioStream = nullptr;
    QTreeWidget* m_pInfoList = nullptr;
    bool m_bReplace = false;
    QString m_strPath;
    int m_nEntry = -1;

    CConvertItem* m_pItem = nullptr;
    CMultiEdit* m_pMulti = nullptr;
    bool m_bFileChosen = false; // over several rows: a file was chosen for all of them
    bool m_bCheckShown = false; // ... and the check box shows what they share
    CEncoderEngine* m_pEngine = nullptr;
    QCheckBox* m_pReplaceCheck = nullptr;
    QLineEdit* m_pPath = nullptr;
    QPushButton* m_pBrowse = nullptr;
};
