#pragma once
// A test suite whose cases share one factory catalog, made once for the suite (building
// the formats and presets is most of a small case's time). A suite that sets up more
// calls CatalogTest::SetUpTestSuite() from its own.
#include <gtest/gtest.h>

#include "factory_catalog.h"

namespace morvane::test {

class CatalogTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { catalog = MakeFactoryCatalog().release(); }
    static void TearDownTestSuite()
    {
        delete catalog;
        catalog = nullptr;
    }

    // The preset at index of a format (by name or id); null, and a failure, when missing.
    static CPreset* Preset(const char* format, int index)
    {
        CFileFormat* found = catalog->FindFormat(QString::fromUtf8(format));
        EXPECT_NE(found, nullptr) << format;
        return found ? found->GetPreset(index) : nullptr;
    }

    static inline CAppCatalog* catalog = nullptr;
};

} // namespace morvane::test
