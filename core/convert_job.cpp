#include "core/convert_job.h"

#include "core/app_settings.h"

void CConvertJob::StoreOutputSettings(CAppSettings& settings) const
{
    settings.SameAsInput = sameAsInput;
    settings.Overwrite = overwritePolicy == OVERWRITE_ALL;
    if (!sameAsInput)
        settings.RecentFolders.Add(outputFolder);
}
