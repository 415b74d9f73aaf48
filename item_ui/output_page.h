#pragma once
// COutputPage1: the "Output" page of the output properties sheet: the converted file's
// name, its folder and what the encoder engine last reported about it. It changes
// nothing: the name box is read-only (renaming is the converted-files step's command).
#include "frame/property_page.h"

class QLineEdit;
class QTreeWidget;
class CConvertItem;

class COutputPage1 : public CPropertyPage
{
    Q_OBJECT
public:
    COutputPage1();

    // The item (not owned); the page shows it at once when its controls exist.
    void SetItem(const CConvertItem* item);
    const CConvertItem* GetItem() const { return m_pItem; }

    QTreeWidget* GetInfoList() const { return m_pInfoList; }
    QLineEdit* GetFileEdit() const { return m_pFileEdit; }
    QLineEdit* GetFolderEdit() const { return m_pFolderEdit; }

    int OnCreate() override;
    bool OnInitDialog() override;

private:
    void Load();

    QTreeWidget* m_pInfoList = nullptr;
    QString m_strFileName;
    const CConvertItem* m_pItem = nullptr;
    QLineEdit* m_pFileEdit = nullptr;
    QLineEdit* m_pFolderEdit = nullptr;
};
