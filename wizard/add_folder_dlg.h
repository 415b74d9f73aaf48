#pragma once
// CAddFolderDlg: Step 1's "Add Folder" dialog: the folder to walk (typed, or chosen with
// the desktop's folder dialog), the "Include:" filter with the recent filters as choices,
// and "Include subfolders". OK is offered only for an existing folder.
#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QPushButton;

class CAddFolderDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CAddFolderDlg(QWidget* parent = nullptr);

    void SetFolder(const QString& folder);
    // The first choice becomes the "Include:" text.
    void SetFilterChoices(const QStringList& choices);
    void SetIncludeSubfolders(bool include);

    // The folder as an absolute path without a trailing separator.
    QString GetFolder() const;
    QString GetFilterText() const;
    bool GetIncludeSubfolders() const;

    QLineEdit* GetFolderEdit() const { return m_pFolder; }
    QComboBox* GetFilterBox() const { return m_pFilter; }
    QCheckBox* GetSubfoldersBox() const { return m_pSubfolders; }
    QPushButton* GetOkButton() const;

private:
    void OnBrowse();
    void UpdateOkButton();

    QLineEdit* m_pFolder;
    QPushButton* m_pBrowse;
    QComboBox* m_pFilter;
    QCheckBox* m_pSubfolders;
    QDialogButtonBox* m_pButtons;
};
