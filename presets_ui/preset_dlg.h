#pragma once
// CPresetDlg: the modal dialog "Preset Settings" that edits one preset in place, its name
// and its output parameters. The preset changes only when OK is pressed.
#include <QDialog>

class QLineEdit;
class CPreset;
class CPresetParamsPanel;
class CToolTipCtrlEx;

class CPresetDlg : public QDialog
{
    Q_OBJECT
public:
    // The preset is not owned; it belongs to a format, whose codecs the dialog offers.
    explicit CPresetDlg(CPreset* preset, QWidget* parent = nullptr);

    // IDOK after the preset was written, IDCANCEL when it was left as it was.
    int DoModal();

    QLineEdit* GetNameEdit() const { return m_pName; }
    CPresetParamsPanel* GetParams() const { return m_pParams; }

public slots:
    void accept() override;

private:
    CPreset* m_pPreset;
    CToolTipCtrlEx* m_pToolTip;
    QLineEdit* m_pName;
    CPresetParamsPanel* m_pParams;
};
