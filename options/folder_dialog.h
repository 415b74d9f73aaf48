#pragma once
// CFolderDialog: "Select a Folder": a folder picked in the folder tree, an include filter
// typed or picked from the recent ones (or from preset filters behind "..."), and whether
// subfolders are walked too. The dialog only collects the choice. Resizable down to
// 320 x 280 pixels; the start folder is expanded to and selected while the dialog shows.
#include <QDialog>
#include <QString>

class CFolderTreeCtrl;
class CIconComboBox;
class CToolTipCtrlEx;
class QCheckBox;
class QLabel;
class QPushButton;
class QSizeGrip;

class CFolderDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CFolderDialog(QWidget* parent = nullptr);
    ~CFolderDialog() override;

    // Inputs, set before exec(); m_strFilter, m_bSubfolders and m_strFolder are the results.
    QString m_strFilter;        // text of the "Include:" box; "*" after construction
    QString m_strPrompt;        // line above the tree
    bool m_bSubfolders = false; // "Include subfolders"
    QString m_strCaption;       // window caption; empty keeps "Select a Folder"
    QString m_strStartFolder;   // folder selected when the dialog opens
    int m_nFilterIndex = -1;    // include entry selected at start; -1: the first
    QString m_strPresetFilters; // names and patterns alternating, separated by "|"
    QString m_strFolder;        // result: the selected folder; empty when none
    QString m_strFilterList;    // entries of the include box, separated by "|"

    static constexpr QSize kMinimumSize{320, 280};

    CFolderTreeCtrl* GetTree() const { return m_pTree; }
    CIconComboBox* GetIncludeBox() const { return m_pInclude; }
    QPushButton* GetPresetButton() const { return m_pPresets; }
    QCheckBox* GetSubfoldersBox() const { return m_pSubfolders; }
    QPushButton* GetOkButton() const { return m_pOk; }
    QPushButton* GetCancelButton() const { return m_pCancel; }
    QLabel* GetPromptLabel() const { return m_pPrompt; }
    CToolTipCtrlEx* GetToolTip() const { return m_pToolTip; }
    // True once the start folder's selection has ended (or there was none to select).
    bool IsStartFolderDone() const { return m_bStartDone; }

    void accept() override;

signals:
    // The start folder has been selected, or could not be.
    void StartFolderDone(bool selected);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnInitDialog();
    void OnIncludeSelChange(int index);
    void OnPresetButton();
    void Layout();
    QStringList PresetEntries() const;

    QLabel* m_pPrompt;
    CFolderTreeCtrl* m_pTree;
    QLabel* m_pIncludeLabel;
    CIconComboBox* m_pInclude;
    QPushButton* m_pPresets;
    QCheckBox* m_pSubfolders;
    QPushButton* m_pOk;
    QPushButton* m_pCancel;
    QSizeGrip* m_pSizeGrip;
    CToolTipCtrlEx* m_pToolTip;
    bool m_bInitialized = false;
    bool m_bStartDone = false;
};
