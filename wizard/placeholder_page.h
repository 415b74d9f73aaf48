#pragma once
// CPlaceholderPage: stands in for a wizard step that is not built yet. It keeps the step's
// header texts, buttons and Next text, says "This step is not available yet", and lets the
// user walk through the wizard.
#include "frame/property_page_ex2.h"

class CPlaceholderPage : public CPropertyPageEx2
{
    Q_OBJECT
public:
    struct Step
    {
        QString headerTitle;
        QString headerSubTitle;
        unsigned buttons; // PSWIZB_*
        QString nextText;
        int nextPage; // page index Next shows; -1 for the following page
        int backPage; // page index Back shows; -1 for the preceding page
    };

    // The placeholder for wizard step 0 to 3.
    static Step WizardStep(int index);

    explicit CPlaceholderPage(const Step& step);

    int OnCreate() override;
    bool OnSetActive() override;
    int OnWizardNext() override;
    int OnWizardBack() override;

private:
    Step m_step;
};
