#pragma once
// CPresetsPage: one format group's page of the preset manager. A tree lists the group's
// formats; the list shows the selected format's presets, with a check box for a favorite
// and the default in bold. Every change works on copies: a format's copies wait in its
// record until OK hands them to the catalog, and Cancel drops them.
#include <functional>
#include <memory>
#include <vector>

#include "catalog/preset.h"
#include "controls/image_list.h"
#include "frame/property_page.h"

class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class CFileFormat;
class CFormatGroup;
class CItemListCtrl;
class CToolTipCtrlEx;

class CPresetsPage : public CPropertyPage
{
    Q_OBJECT
public:
    explicit CPresetsPage(CFormatGroup* group);
    ~CPresetsPage() override;

    int OnCreate() override;
    bool OnInitDialog() override;
    bool OnApply() override;

    // Reset All: the catalog's formats of this group load their factory presets at once;
    // pending copies are dropped.
    void ResetAll();

    // Runs the preset dialog on a preset; IDOK or IDCANCEL. Tests replace it.
    std::function<int(CPreset& preset, QWidget* parent)> m_runPresetDialog;

    // The shown format's pending default row (-1 when there is none).
    int GetPendingDefault() const;
    CFileFormat* GetShownFormat() const;
    // Selects the format's tree item, showing its presets.
    void SelectFormat(int index);

    QTreeWidget* GetFormatTree() const { return m_pTree; }
    CItemListCtrl* GetPresetList() const { return m_pList; }
    QPushButton* GetButton(const char* name) const;
    QPlainTextEdit* GetDescription() const { return m_pDescription; }

    // The command-update rules, run on idle and after every action.
    void UpdateButtons();

protected:
    void OnIdleUpdateCmdUI(bool disableIfNoHandler) override;

private:
    // One per format: the copies waiting for OK while another format shows.
    struct CFormatRecord
    {
        CFileFormat* format = nullptr;
        bool hasPending = false;
        CPresetList pending;
        int pendingDefault = 0;
    };

    void FillTree();
    CFormatRecord* RecordOf(QTreeWidgetItem* item) const;
    CFormatRecord* ShownRecord() const;
    void ShowFormat(QTreeWidgetItem* item);
    void LeaveFormat(QTreeWidgetItem* item);
    void ClearList();
    int InsertRow(int row, std::unique_ptr<CPreset> copy);
    CPreset* RowPreset(int row) const;
    void OnSelectionChanged();
    void OnAdd();
    void OnDelete();
    void OnEdit();
    void OnDefault();
    void OnFavorite();
    void OnMove(bool up);
    void OnReset();

    CFormatGroup* m_pGroup;
    CToolTipCtrlEx* m_pToolTip = nullptr;
    CImageList m_checkImages;
    int m_nLastSelected = -1;
    CItemListCtrl* m_pList = nullptr;
    QTreeWidget* m_pTree = nullptr;
    QPlainTextEdit* m_pDescription = nullptr;
    std::vector<std::unique_ptr<CFormatRecord>> m_records;
    // the copies the list rows show (the tree's selected format)
    std::vector<std::unique_ptr<CPreset>> m_rowCopies;
    QTreeWidgetItem* m_pShownItem = nullptr;
};
