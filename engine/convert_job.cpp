/*
 * Copies a job's output choices into the settings, where every policy but OVERWRITE_ALL becomes
 * Overwrite = false.
 */
#include "engine/convert_job.h"

#include "engine/app_settings.h"

void CConvertJob::StoreOutputSettings(CAppSettings& settings) const
{
    settings.SameAsInput = sameAsInput;
    settings.Overwrite = overwritePolicy == OVERWRITE_ALL;
    if (!sameAsInput)
        settings.RecentFolders.Add(outputFolder);
}
