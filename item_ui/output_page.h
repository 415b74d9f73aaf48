#pragma once
// COutputPage1: the "Output" page of the output properties sheet: the converted file's
// name, its folder and what the encoder engine last reported about it. The name box is
// editable for a converted file when the page has a rename function, which OK calls with a
// changed name; else it is read-only.
#include <functional>

#include "frame/property_page.h"

class QLineEdit;
class QTreeWidget;
class CConvertItem;

class COutputPage1 : public CPropertyPage
{
    Q_OBJECT
public:
    COutputPage1();

    // Renames the item's file; false keeps the sheet open.
    using RenameFunction = std::function<bool(const QString& name)>;

    // The item (not owned); the page shows it at once when its controls exist.
    void SetItem(const CConvertItem* item);
    void SetRenameFunction(RenameFunction rename) { m_rename = std::move(rename); }
    const CConvertItem* GetItem() const { return m_pItem; }

    QTreeWidget* GetInfoList() const { return m_pInfoList; }
    QLineEdit* GetFileEdit() const { return m_pFileEdit; }
    QLineEdit* GetFolderEdit() const { return m_pFolderEdit; }

    int OnCreate() override;
    bool OnInitDialog() override;
    bool OnApply() override;

private:
    void Load();

    QTreeWidget* m_pInfoList = nullptr;
    QString m_strFileName;
    const CConvertItem* m_pItem = nullptr;
    RenameFunction m_rename;
    QLineEdit* m_pFileEdit = nullptr;
    QLineEdit* m_pFolderEdit = nullptr;
};
