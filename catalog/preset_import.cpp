/*
 * Merges the records of a preset file into the caller's lists in two passes. The first pass looks
 * up each record's list, asks about names already there and collects Steps, while the lists stay
 * as they are; the second carries the Steps out and notes a "Format: Preset" label for each. The
 * Steps point into file and into the lists, so ask must not alter either.
 */
#include "catalog/preset_import.h"

#include "catalog/file_format.h"

namespace {

QString Label(const CFileFormat* format, const PRESETINFO& info)
{
    return format->m_strName + QStringLiteral(": ") + GetPresetText(info.szName);
}

} // namespace

PRESETIMPORT MergePresetFile(const PRESETFILE& file,
                             const std::function<CPresetList*(CFileFormat*)>& listOf,
                             const std::function<EImportAnswer(const CPreset&)>& ask)
{
    PRESETIMPORT result;
    // first every decision, then the changes
    struct Step
    {
        const PRESETFILE::Entry* entry;
        CPresetList* list;
        CPreset* replaces; // null: added
    };
    std::vector<Step> steps;
    for (const PRESETFILE::Entry& entry : file.presets) {
        CPresetList* list = listOf(entry.format);
        const QString label = Label(entry.format, entry.info);
        if (!list) {
            result.elsewhere << label;
            continue;
        }
        const QString name = GetPresetText(entry.info.szName);
        CPreset* existing = nullptr;
        for (const auto& preset : *list) {
            if (preset->GetName() == name) {
                existing = preset.get();
                break;
            }
        }
        // a name the file itself repeats: its first preset counts
        bool repeated = false;
        // Names clash only within one list, so two formats may each bring a preset of the same
        // name.
        for (const Step& step : steps)
            repeated |= step.list == list && GetPresetText(step.entry->info.szName) == name;
        if (repeated) {
            result.kept << label;
            continue;
        }
        if (existing) {
            const EImportAnswer answer = ask(*existing);
            if (answer == EImportAnswer::Cancel) {
                result = PRESETIMPORT();
                result.cancelled = true;
                return result;
            }
            if (answer == EImportAnswer::Keep) {
                result.kept << label;
                continue;
            }
        }
        steps.push_back({&entry, list, existing});
    }
    for (const Step& step : steps) {
        const QString label = Label(step.entry->format, step.entry->info);
        if (step.replaces) {
            // The preset is rewritten in place, so it keeps its position in the list and pointers
            // to it stay valid. The whole record goes over, the favorite flag included.
            step.replaces->SetFromInfo(step.entry->info);
            result.replaced << label;
        } else {
            auto preset = std::make_unique<CPreset>(step.entry->format);
            preset->SetFromInfo(step.entry->info);
            // The lists hold unique_ptrs, so growing one does not move the presets that later
            // Steps point to.
            step.list->push_back(std::move(preset));
            result.added << label;
        }
    }
    return result;
}
