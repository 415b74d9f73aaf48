/*
 * Looks up a catalog format by name for the tests and stops the whole run when there is none, so
 * callers need no null check.
 */
#pragma once
// Shared helpers of the catalog tests.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "catalog/app_catalog.h"
#include "factory_catalog.h"

namespace morvane::test {

inline CFileFormat& Format(const CMediaCatalog& catalog, const char* name)
{
    CFileFormat* format = catalog.FindFormat(QString::fromUtf8(name));
    if (!format) {
        ADD_FAILURE() << "no format " << name;
        std::abort();
    }
    return *format;
}

} // namespace morvane::test
