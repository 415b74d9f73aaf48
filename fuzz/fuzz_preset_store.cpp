// Any bytes as "Presets.xml": reading never crashes, and whatever was read is written and
// read again to the same presets, the ones it could not use kept as well.
#include <cstdlib>
#include <memory>

#include "catalog/app_catalog.h"
#include "catalog/file_format.h"
#include "catalog/format_group.h"
#include "catalog/preset_store.h"
#include "fuzz_support.h"

namespace {

std::unique_ptr<CAppCatalog> EmptyCatalog()
{
    auto catalog = std::make_unique<CAppCatalog>();
    catalog->Init(QString());
    for (const auto& group : catalog->m_pGroups) {
        for (const auto& format : group->m_pFormats) {
            format->ClearPresets(false);
        }
    }
    return catalog;
}

int TotalPresets(const CMediaCatalog& catalog)
{
    int total = 0;
    for (const auto& group : catalog.m_pGroups) {
        for (const auto& format : group->m_pFormats) {
            total += format->GetPresetCount();
        }
    }
    return total;
}

} // namespace

// With MORVANE_FUZZ_SEED set, the factory store is written there first: the seed of the
// corpus is the file the program itself writes.
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    const QString seed = qEnvironmentVariable("MORVANE_FUZZ_SEED");
    if (!seed.isEmpty()) {
        auto catalog = std::make_unique<CAppCatalog>();
        catalog->Init(QString());
        CPresetStore::Write(*catalog, seed);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto catalog = EmptyCatalog();
    catalog->m_strStorePath = morvane::fuzz::WriteScratch("Presets.xml", data, size);
    if (CPresetStore::Read(*catalog) != CPresetStore::ReadResult::Usable) {
        return 0;
    }
    const QString again = morvane::fuzz::ScratchPath("again.xml");
    if (!CPresetStore::Write(*catalog, again)) {
        std::abort();
    }
    auto reread = EmptyCatalog();
    reread->m_strStorePath = again;
    if (CPresetStore::Read(*reread) != CPresetStore::ReadResult::Usable ||
        TotalPresets(*reread) != TotalPresets(*catalog) ||
        reread->m_keptElements.size() != catalog->m_keptElements.size()) {
        std::abort();
    }
    return 0;
}
