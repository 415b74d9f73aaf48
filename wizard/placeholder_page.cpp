/*
 * Shows a fixed message in place of a wizard step, driven by a Step record. WizardStep supplies
 * the record, OnSetActive puts its buttons and Next text on the wizard, and the Next and Back
 * handlers follow its page indexes. The records form a loop: Next leads from 0 through 1 and 2 to
 * 3, and from there to 0 again.
 */
#include "wizard/placeholder_page.h"

#include <QLabel>
#include <QVBoxLayout>

#include "frame/command_ids.h"
#include "frame/property_sheet_ex2.h"

CPlaceholderPage::Step CPlaceholderPage::WizardStep(int index)
{
    switch (index) {
    case 0:
        return {tr("Input Settings"),
                tr("Add files you want to convert and set conversion options"),
                PSWIZB_NEXT,
                tr("&Next >"),
                -1,
                -1};
    case 1:
        return {tr("Output Settings"),
                tr("Select output folder and set output format"),
                PSWIZB_BACK | PSWIZB_NEXT,
                tr("&Convert"),
                -1,
                -1};
    case 2:
        // nothing runs, so the step ends at once: Next shows the last step
        return {tr("Converting"),
                tr("Converting files, please wait..."),
                PSWIZB_NEXT,
                tr("&Stop"),
                3,
                -1};
    // Indexes other than 0 to 2 end up here too. Back goes to 1, passing over the converting step.
    default:
        return {tr("Converted"),
                tr("You may rename output files"),
                PSWIZB_BACK | PSWIZB_NEXT,
                tr("&Restart"),
                0,
                1};
    }
}

CPlaceholderPage::CPlaceholderPage(const Step& step)
    : CPropertyPageEx2(step.headerTitle, step.headerSubTitle), m_step(step)
{
    setObjectName(QStringLiteral("placeholderPage"));
}

int CPlaceholderPage::OnCreate()
{
    auto* message = new QLabel(tr("This step is not available yet"), this);
    message->setObjectName(QStringLiteral("placeholderMessage"));
    message->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(message);
    return 0;
}

bool CPlaceholderPage::OnSetActive()
{
    // The buttons and the Next text are the wizard's and not the page's, so they are set anew on
    // each activation.
    if (CPropertySheetEx2* wizard = GetWizard()) {
        wizard->SetWizardButtons(m_step.buttons);
        wizard->SetNextText(m_step.nextText);
    }
    return CPropertyPageEx2::OnSetActive();
}

int CPlaceholderPage::OnWizardNext()
{
    if (m_step.nextPage < 0)
        return 0;
    // The page makes the move itself, so it returns -1 to keep the sheet from moving on as well; 0
    // above leaves the move to the sheet.
    GetSheet()->SetActivePage(m_step.nextPage);
    return -1;
}

int CPlaceholderPage::OnWizardBack()
{
    if (m_step.backPage < 0)
        return 0;
    GetSheet()->SetActivePage(m_step.backPage);
    return -1;
}
