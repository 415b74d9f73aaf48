#pragma once
// Drives VexoEncoder1.so the way the program does: dlopen from the program folder, the
// 101/102 handshake once, then 103 + unload + load before every call.
#include "vexoencoder.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace morvane::test {

// Everything the progress callback reported during one 201.
struct ConvertReport
{
    int result = -100;
    std::vector<int> codes;         // callback codes in order (without the cancel polls)
    int64_t total = -1;             // last 103/1
    std::vector<int64_t> positions; // every 103/2
    std::string status;             // last 201/1
    std::string cut;                // last 201/2
    std::string error;              // last 201/4
    int cancelPolls = 0;
    int cancelAnswered = -1; // positions reported when a poll was first told to stop
};

// One probe result with its stream table.
struct ProbeResult
{
    int result = -100;
    MEDIAPROBE record = {};
    std::vector<STREAMINFO> streams;
};

class EngineClient
{
public:
    EngineClient(); // loads and runs the handshake; check Loaded()
    ~EngineClient();
    bool Loaded() const { return m_entry != nullptr; }
    const std::string& LoadError() const { return m_loadError; }

    // Reload (103, dlclose, dlopen) and send; -1 when the reload fails.
    int Call(int code, intptr_t argument1, intptr_t argument2);

    // 201 with a progress callback; `cancelWhen` (when given) is asked by every cancel poll,
    // with what was reported so far, whether to stop.
    using CancelCondition = std::function<bool(const ConvertReport&)>;
    ConvertReport Convert(const std::string& commandText, CancelCondition cancelWhen = {});
    int Caps(const std::string& path, int* caps);
    ProbeResult Probe(const std::string& path);

private:
    bool Load();
    std::string m_path;
    void* m_handle = nullptr;
    VEXOENCODERPROC m_entry = nullptr;
    std::string m_loadError;
};

// Quotes a path or text by the engine's rule.
std::string QuoteArgument(const std::string& text);
// A path quoted by the engine's rule, for command texts.
std::string Q(const std::filesystem::path& path);

// Small file helpers of the engine tests.
void WriteFile(const std::filesystem::path& path, const std::string& bytes);
std::string ReadFile(const std::filesystem::path& path);
// Names of the files in a folder, sorted (a temporary file left behind shows up here).
std::vector<std::string> FolderContents(const std::filesystem::path& folder);

} // namespace morvane::test

namespace morvane::test {

// The standard source: test pattern and a tone, 3 s, 640x480 at 25 fps, 48 kHz stereo, in
// the container of `extension` ("flv", "mp4", "avi"); made once per test program.
std::string StandardSource(const std::string& extension);

// Runs ffprobe and returns one value ("" when it has none).
std::string Probe(const std::string& path, const std::string& entry,
                  const std::string& stream = {});

} // namespace morvane::test
