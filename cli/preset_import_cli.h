#pragma once
// morvane-cli --import-presets FILE [--replace]: the presets of an exported preset file go
// into the user's store. Without questions: a preset whose name its format has already is
// skipped and named (--replace replaces it instead). The file is read whole first; a
// damaged one changes nothing.
class CCliConsole;
class CCliOptions;

// The program's exit code.
int ImportPresetFile(const CCliOptions& options, const CCliConsole& console);
