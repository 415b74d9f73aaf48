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
class CMediaCatalog;
class CToolTipCtrlEx;

class CPresetsPage : public CPropertyPage
{
    Q_OBJECT
public:
    // catalog (not owned) signs exported files and reads imported ones; without it the page
    // offers neither.
    explicit CPresetsPage(CFormatGroup* group, const CMediaCatalog* catalog = nullptr);
    ~CPresetsPage() override;

    int OnCreate() override;
    bool OnInitDialog() override;
    bool OnApply() override;

    // Reset All: the catalog's formats of this group load their factory presets at once;
    // pending copies are dropped.
    void ResetAll();

    // Runs the preset dialog on a preset; IDOK or IDCANCEL. Tests replace it.
    std::function<int(CPreset& preset, QWidget* parent)> m_runPresetDialog;
    // Asks for the file to export to (save) or import from; empty when the user cancels.
    // Tests replace it.
    std::function<QString(bool save, QWidget* parent)> m_choosePresetFile;
    // Asks whether an imported preset replaces the one of its name: QMessageBox::Yes, No,
    // YesToAll or Cancel. Tests replace it.
    std::function<int(const CPreset& existing, QWidget* parent)> m_askReplace;
    // Tells the outcome of an export or import. Tests replace it.
    std::function<void(const QString& text, bool failed, QWidget* parent)> m_tell;

    // Export...: the selected presets of the shown format, or every preset of the group
    // when none is selected, as they stand on the page. False when nothing was written.
    bool ExportPresets();
    // Import...: the presets of a file into this group's formats, merged by name; they wait
    // for OK like every other change. False when nothing changed.
    bool ImportPresets();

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
    // The dialogs of Export... and Import... (presets_page_exchange.cpp).
    void InitExchangeHooks();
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
    // The format's pending copies, made from the catalog's presets when it has none yet
    // (the shown format's rows must have been left first).
    CPresetList& PendingList(CFormatRecord& record);

    CFormatGroup* m_pGroup;
    const CMediaCatalog* m_pCatalog = nullptr;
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
