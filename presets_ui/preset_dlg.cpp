/*
 * Lets the user edit a preset's name and values in controls of their own, and writes to the preset
 * only in accept. The constructor loads the preset into the panel, DoModal runs the dialog and
 * turns its result into a command id, and a rejected dialog never reaches the writing code. A null
 * preset gives empty controls and an OK that stores nothing.
 */
#include "presets_ui/preset_dlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "catalog/file_format.h"
#include "controls/tool_tip_ctrl_ex.h"
#include "frame/command_ids.h"
#include "frame/ui_resources.h"
#include "presets_ui/preset_params_panel.h"

CPresetDlg::CPresetDlg(CPreset* preset, QWidget* parent)
    : QDialog(parent), m_pPreset(preset), m_pToolTip(new CToolTipCtrlEx(this)),
      m_pName(new QLineEdit(this)), m_pParams(new CPresetParamsPanel(true, this))
{
    setObjectName(QStringLiteral("presetDlg"));
    setWindowTitle(tr("Preset Settings"));
    setFont(CUiResources::Get().GetNormalFont());
    m_pName->setObjectName(QStringLiteral("presetName"));
    // the store keeps names of at most 63 characters
    m_pName->setMaxLength(PRESET_TEXT_CHARS);
    auto* nameLabel = new QLabel(tr("Name:"), this);
    nameLabel->setBuddy(m_pName);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    for (QAbstractButton* button : buttons->buttons())
        button->setIcon(QIcon());
    connect(buttons, &QDialogButtonBox::accepted, this, &CPresetDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPresetDlg::reject);

    auto* layout = new QVBoxLayout(this);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(m_pName, 1);
    layout->addLayout(nameRow);
    layout->addWidget(m_pParams);
    layout->addWidget(buttons);

    m_pParams->RegisterToolTips(*m_pToolTip);
    if (m_pPreset) {
        m_pName->setText(m_pPreset->GetName());
        m_pParams->Load(m_pPreset->m_pFormat, *m_pPreset);
    }
}

int CPresetDlg::DoModal()
{
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

// A name made only of blanks is refused and the dialog stays open. The test uses a trimmed copy,
// but the name is stored as typed, so " DVD " keeps its blanks. Passing true makes the panel parse
// the text in its edit fields, so what is stored is what the fields show at OK.
void CPresetDlg::accept()
{
    const QString name = m_pName->text();
    if (name.trimmed().isEmpty()) {
        QMessageBox::warning(this, windowTitle(), tr("Please enter a name for the preset."));
        m_pName->setFocus();
        return;
    }
    if (m_pPreset) {
        // the favorite mark goes too: the preset manager sets it again from its check box
        m_pParams->CollectInto(*m_pPreset, true);
        m_pPreset->SetName(name);
    }
    QDialog::accept();
}
