/*
 * Builds the page's widgets and carries their values between the controls, the public fields
 * filterText and extensionOn, and the settings. OnCreate must run before OnInitDialog and OnApply,
 * because both use the widget pointers it sets without testing them. Going in, the values pass
 * through the fields to the controls; on OK they are read back, stored, and the extension is
 * registered or unregistered to match. The settings pointer may be null, and it is tested before
 * each use.
 */
#include "options/general_page.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/app_settings.h"
#include "options/extension_registration.h"

COptionsPage1::COptionsPage1(CAppSettings* settings, const QString& installDir)
    : CPropertyPage(tr("General")), m_pSettings(settings), m_strInstallDir(installDir)
{
    setObjectName(QStringLiteral("generalPage"));
}

int COptionsPage1::OnCreate()
{
    auto* filterLabel = new QLabel(tr("Default file filter:"), this);
    m_pFilterEdit = new QLineEdit(this);
    m_pFilterEdit->setObjectName(QStringLiteral("defaultFilter"));
    filterLabel->setBuddy(m_pFilterEdit);
    auto* filterNote = new QLabel(tr("This filter will be applied to folder operations:\n"
                                     "1. Drag and drop folder(s) from the file manager.\n"
                                     "2. Convert folder(s) using the file manager's context menu."),
                                  this);
    filterNote->setObjectName(QStringLiteral("filterNote"));

    auto* extensionGroup = new QGroupBox(tr("File Manager Extension"), this);
    m_pExtensionBox = new QCheckBox(
        tr("Add 'Convert' command to the context menu of Files, Dolphin and Nemo"), extensionGroup);
    m_pExtensionBox->setObjectName(QStringLiteral("extensionBox"));
    auto* groupLayout = new QVBoxLayout(extensionGroup);
    groupLayout->addWidget(m_pExtensionBox);

    // Without a usable device the engine falls back to the software encoder by itself.
    m_pHardwareBox = new QCheckBox(tr("Use hardware encoding when available"), this);
    m_pHardwareBox->setObjectName(QStringLiteral("hardwareBox"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(filterLabel);
    layout->addWidget(m_pFilterEdit);
    layout->addSpacing(4);
    layout->addWidget(filterNote);
    layout->addSpacing(12);
    layout->addWidget(extensionGroup);
    layout->addSpacing(8);
    layout->addWidget(m_pHardwareBox);
    layout->addStretch(1);
    return 0;
}

bool COptionsPage1::OnInitDialog()
{
    // Without settings filterText keeps what it held before, and the hardware box below ends up
    // unticked.
    if (m_pSettings)
        filterText = m_pSettings->DefaultFilter;
    // read afresh: the records may have changed since the page was last open
    extensionOn = GetExtensionHandlerCount();
    m_pFilterEdit->setText(filterText);
    // The count serves only as a flag here: three records found and one record found both give a
    // tick.
    m_pExtensionBox->setChecked(extensionOn != 0);
    m_pHardwareBox->setChecked(m_pSettings && m_pSettings->UseHardwareEncoding);
    return true;
}

bool COptionsPage1::OnApply()
{
    filterText = m_pFilterEdit->text();
    // The field changes meaning at this point, from a count to a plain 1 or 0: three records found
    // on opening become 1 when the box is still ticked.
    extensionOn = m_pExtensionBox->isChecked() ? 1 : 0;
    // taken as typed: an empty filter takes every file
    if (m_pSettings) {
        m_pSettings->DefaultFilter = filterText;
        m_pSettings->UseHardwareEncoding = m_pHardwareBox->isChecked();
    }
    // ticked re-registers even when the records are there, so a moved program is found
    if (extensionOn)
        RegisterExtension(m_strInstallDir);
    else
        UnregisterExtension();
    // The base class runs last, so its result is the one returned; the settings and the
    // registration have already been changed by then, whatever it answers.
    return CPropertyPage::OnApply();
}
