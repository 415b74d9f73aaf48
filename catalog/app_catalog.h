#pragma once
// CAppCatalog: the program's catalog. Init builds the four built-in groups with their
// formats and codecs (the 29 of the catalog's first release, then those of today's files:
// 39 in all), then reads the preset store.
#include <QString>

#include "catalog/media_catalog.h"

class CAppCatalog : public CMediaCatalog
{
public:
    bool Init(const QString& directory) override;

    // The per-user folder that holds the preset store (~/.local/share/Zembrin/Morvane),
    // the same for the program and morvane-cli whatever the application object says.
    static QString GetStoreFolder();
};
