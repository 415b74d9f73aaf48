#include "core/convert_job.h"

#include <QFileInfo>

#include "core/app_settings.h"
#include "core/file_system.h"

void CConvertJob::StoreOutputSettings(CAppSettings& settings) const
{
    settings.SameAsInput = sameAsInput;
    settings.Overwrite = overwritePolicy == OVERWRITE_ALL;
    settings.NameTemplate = nameTemplate;
    if (sameAsInput)
        return;
    // a folder the run could not create or write into is no choice to offer again
    if (GetFileKind(outputFolder) == EFileKind::Folder && QFileInfo(outputFolder).isWritable())
        settings.RecentFolders.Add(outputFolder);
    else
        settings.RecentFolders.Remove(outputFolder);
}
