#include "wizard/later_steps.h"

#include "wizard/property_page_ex2.h"

std::unique_ptr<CPropertyPageEx2> CreateLaterStep(int index)
{
    (void)index;
    return nullptr;
}
