#include "wizard/later_steps.h"

#include "engine/engine_host.h"
#include "wizard/app_services.h"
#include "wizard/convert_step2.h"
#include "wizard/convert_step3.h"
#include "wizard/convert_step4.h"

std::unique_ptr<CPropertyPageEx2> CreateLaterStep(int index)
{
    CAppServices& services = AppServices();
    switch (index) {
    case 1:
        return std::make_unique<CConvertStep2>(
            services.settings, services.engines ? services.engines->GetCatalog() : nullptr);
    case 2:
        return std::make_unique<CConvertStep3>(
            services.settings, services.engines ? &services.engines->GetEncoder() : nullptr);
    case 3:
        return std::make_unique<CConvertStep4>(
            services.settings, services.engines ? &services.engines->GetEncoder() : nullptr,
            services.player);
    default:
        return nullptr;
    }
}
