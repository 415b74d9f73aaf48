/*
 * Makes the wizard page for steps 1 to 3 from the shared services, with the same session handed to
 * whichever page is built. Missing engines do not stop it: the pages then get null for the encoder
 * or the catalog.
 */
#include "wizard/later_steps.h"

#include "core/engine_host.h"
#include "wizard/app_services.h"
#include "wizard/convert_step2.h"
#include "wizard/convert_step3.h"
#include "wizard/convert_step4.h"

std::unique_ptr<CPropertyPageEx2> CreateLaterStep(int index, const CAppServices& services,
                                                  CWizardSession& session)
{
    // engines may be null, so it is tested before GetEncoder is called through it.
    CEncoderEngine* encoder = services.engines ? &services.engines->GetEncoder() : nullptr;
    switch (index) {
    case 1:
        return std::make_unique<CConvertStep2>(session, services.settings,
                                               services.engines ? services.engines->GetCatalog()
                                                                : nullptr);
    case 2:
        return std::make_unique<CConvertStep3>(session, services.settings, encoder);
    case 3:
        return std::make_unique<CConvertStep4>(session, services.settings, encoder,
                                               services.player);
    default:
        return nullptr;
    }
}
