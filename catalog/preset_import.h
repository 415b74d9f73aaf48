#pragma once
// Merging the presets of a preset file (CPresetStore::ReadFile) into preset lists by name:
// a preset whose name a list has already replaces it or is skipped, as the caller answers;
// the others are added at the end. Every answer is given before any list changes, so a
// cancelled import changes nothing.
#include <functional>

#include <QStringList>

#include "catalog/preset.h"
#include "catalog/preset_store.h"

enum class EImportAnswer {
    Replace,
    Keep,
    Cancel,
};

struct PRESETIMPORT
{
    bool cancelled = false;
    QStringList added; // "Format: Preset"
    QStringList replaced;
    QStringList kept;      // a preset of that name was there and stays
    QStringList elsewhere; // its format has no list here (another group's)
};

// listOf gives the list a format's presets go to (null: none here); ask is asked about each
// preset of the file whose name the list has (the existing preset is passed).
PRESETIMPORT MergePresetFile(const PRESETFILE& file,
                             const std::function<CPresetList*(CFileFormat*)>& listOf,
                             const std::function<EImportAnswer(const CPreset&)>& ask);
