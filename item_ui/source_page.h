#pragma once
// CInputPage1: the "Source" page of the input settings: the input file, what the encoder
// engine reported about it, and which of its video and audio streams to convert.
#include "frame/property_page.h"

class QLineEdit;
class QTreeWidget;
class CConvertItem;
struct CMultiEdit;
class CIconComboBox;

class CInputPage1 : public CPropertyPage
{
    Q_OBJECT
public:
    CInputPage1();

    // The sheet's working copy (not owned); the page reloads when its controls exist.
    // multi (not owned) when the sheet edits several rows: the page shows what they share
    // and writes what the user changed into multi->changes instead of the item.
    void SetItem(CConvertItem* item, CMultiEdit* multi = nullptr);

    CIconComboBox* GetVideoStreamChooser() const { return m_pVideoStream; }
    CIconComboBox* GetAudioStreamChooser() const { return m_pAudioStream; }
    QTreeWidget* GetInfoList() const { return m_pInfoList; }
    QLineEdit* GetSourceBox() const { return m_pSource; }

    int OnCreate() override;
    bool OnInitDialog() override;
    // Stores the chosen streams.
    bool OnApply() override;

private:
    void Load();

    CIconComboBox* m_pVideoStream = nullptr;
    CIconComboBox* m_pAudioStream = nullptr;
    QTreeWidget* m_pInfoList = nullptr;
    QString m_strSourcePath;
    int m_nAudioEntry = -1;
    int m_nVideoEntry = -1;
    CConvertItem* m_pItem = nullptr;
    CMultiEdit* m_pMulti = nullptr;
    QLineEdit* m_pSource = nullptr;
};
