#include "wizard/later_steps.h"

#include "engine/convert_job.h"
#include "engine/engine_host.h"
#include "wizard/app_services.h"
#include "wizard/convert_step2.h"
#include "wizard/convert_step3.h"
#include "wizard/convert_step4.h"
#include "wizard/convert_wizard.h"
#include "wizard/input_items_source.h"

std::unique_ptr<CPropertyPageEx2> CreateLaterStep(int index, const CAppServices& services)
{
    CEncoderEngine* encoder = services.engines ? &services.engines->GetEncoder() : nullptr;
    switch (index) {
    case 1:
        return std::make_unique<CConvertStep2>(
            services.settings, services.engines ? services.engines->GetCatalog() : nullptr);
    case 2: {
        auto step = std::make_unique<CConvertStep3>(services.settings, encoder);
        const CConvertStep3* page = step.get();
        step->SetJobSource(
            [page] { return MakeWizardJob(qobject_cast<CConvertWizard*>(page->GetSheet())); });
        return step;
    }
    case 3:
        return std::make_unique<CConvertStep4>(services.settings, encoder, services.player);
    default:
        return nullptr;
    }
}

CConvertJob MakeWizardJob(const CConvertWizard* wizard)
{
    if (!wizard)
        return CConvertJob();
    auto* step2 = qobject_cast<CConvertStep2*>(wizard->GetStep(1));
    CConvertJob job = step2 ? step2->MakeJob() : CConvertJob();
    if (auto* source = dynamic_cast<CInputItemsSource*>(wizard->GetStep(0)))
        job.items = source->GetInputItems();
    return job;
}
