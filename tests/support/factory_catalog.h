#pragma once
// The catalog the tests work with: the built-in formats and their factory presets, with no
// preset store read or written.
#include <memory>

#include <QString>

#include "catalog/app_catalog.h"

namespace morvane::test {

inline std::unique_ptr<CAppCatalog> MakeFactoryCatalog()
{
    auto catalog = std::make_unique<CAppCatalog>();
    catalog->SetReadOnly(true);
    catalog->Init(QString());
    return catalog;
}

} // namespace morvane::test
