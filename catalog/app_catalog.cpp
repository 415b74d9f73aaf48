#include "catalog/app_catalog.h"

#include <QStandardPaths>

#include "catalog/builtin_data.h"
#include "catalog/gif_format.h"

bool CAppCatalog::Init(const QString& directory)
{
    m_nFeatures = CF_FAVORITES;
    m_pGroups.clear();
    for (const char* groupName : BuiltinGroupNames()) {
        auto group = std::make_unique<CFormatGroup>(QString::fromUtf8(groupName));
        for (const FormatData& data : BuiltinFormats()) {
            if (qstrcmp(data.group, groupName) != 0) {
                continue;
            }
            if (qstrcmp(data.id, "gif") == 0) {
                group->m_pFormats.push_back(std::make_unique<CGifFormat>(data));
            } else {
                group->m_pFormats.push_back(std::make_unique<CBuiltinFormat>(data));
            }
        }
        m_pGroups.push_back(std::move(group));
    }
    return CMediaCatalog::Init(directory);
}

QString CAppCatalog::GetStoreFolder()
{
    // Spelled out rather than taken from AppDataLocation, so it does not depend on the
    // names the application object was given.
    const QString dataFolder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataFolder.isEmpty()) {
        return QString(); // no home folder: no store rather than one at the file-system root
    }
    return dataFolder + QStringLiteral("/Zembrin/Morvane");
}
