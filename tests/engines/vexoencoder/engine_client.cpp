/*
 * Test-side client for the encoder library, followed by helpers that make source media, probe
 * results and handle files. The constructor loads the library and runs the handshake; conversions,
 * capability queries and probes then all go through Call, which swaps in a freshly loaded copy
 * before sending its message. The engine answers through two callbacks, one filling a
 * ConvertReport and one allocating the stream table, and both work on objects owned by the calling
 * method. The helpers at the end are free functions that share only a cache of generated sources.
 */
#include "engine_client.h"

#include "morvane_file_names.h"
#include "test_env.h"

#include <cstring>
#include <dlfcn.h>

namespace morvane::test {
namespace {

// Replaces the table with count zeroed entries, or with none when count is zero or negative. A
// failed allocation returns -1 instead of throwing through the engine. The array comes from new[]
// here, and Probe releases it with delete[].
int StoreStreamTable(MEDIAPROBE* record, int count)
{
    delete[] record->streams;
    record->streams = nullptr;
    if (count > 0)
        record->streams = new (std::nothrow) STREAMINFO[count]();
    return count > 0 && !record->streams ? -1 : 0;
}

using ConvertState = std::pair<ConvertReport*, const EngineClient::CancelCondition*>;

int OnProgress(int code, uint16_t subCode, intptr_t value, void* context)
{
    auto* state = static_cast<ConvertState*>(context);
    ConvertReport& report = *state->first;
    if (code == VXE_PROGRESS_CANCEL) {
        ++report.cancelPolls;
        // An empty condition tests false, so a conversion without cancelWhen is never stopped.
        const bool stop = *state->second && (*state->second)(report);
        // Only the first stop is recorded: if it comes after two positions, cancelAnswered becomes
        // 2 and later polls leave it alone.
        if (stop && report.cancelAnswered < 0)
            report.cancelAnswered = int(report.positions.size());
        return stop ? 1 : 0;
    }
    report.codes.push_back(code);
    if (code == VXE_PROGRESS_POSITION && subCode == VXE_POSITION_TOTAL)
        report.total = value;
    if (code == VXE_PROGRESS_POSITION && subCode == VXE_POSITION_CURRENT)
        report.positions.push_back(value);
    // For status messages value carries a text pointer; assigning it to a std::string copies the
    // characters.
    if (code == VXE_PROGRESS_STATUS && subCode == VXE_STATUS_TEXT)
        report.status = reinterpret_cast<const char*>(value);
    if (code == VXE_PROGRESS_STATUS && subCode == VXE_STATUS_CUT)
        report.cut = reinterpret_cast<const char*>(value);
    if (code == VXE_PROGRESS_STATUS && subCode == VXE_STATUS_ERROR)
        report.error = reinterpret_cast<const char*>(value);
    return 0;
}

} // namespace

// Puts a backslash before each quote and backslash, then wraps the whole: a"b\c becomes "a\"b\\c".
std::string QuoteArgument(const std::string& text)
{
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

EngineClient::EngineClient() : m_path((BinDir() / VXE_LIBRARY_NAME).string())
{
    if (!Load())
        return;
    ENGINEINFO info = {};
    info.size = sizeof info;
    int32_t slot = 0;
    // Evaluation stops at the first failure, so the start message is sent only after init succeeds
    // and the interface version matches.
    if (m_entry(VXE_MSG_INIT, intptr_t(&info), ENGINEINFO_REVISION) != 0 ||
        info.interfaceVersion != VXE_INTERFACE_VERSION ||
        m_entry(VXE_MSG_START, intptr_t(&slot), 0) != 0) {
        m_loadError = "handshake failed";
        // Makes Loaded() false while m_handle stays set, so the destructor still closes the
        // library but sends no release.
        m_entry = nullptr;
    }
}

EngineClient::~EngineClient()
{
    if (m_handle) {
        if (m_entry)
            m_entry(VXE_MSG_RELEASE, 0, 0);
        dlclose(m_handle);
    }
}

bool EngineClient::Load()
{
    m_handle = dlopen(m_path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        m_loadError = dlerror();
        return false;
    }
    m_entry = reinterpret_cast<VEXOENCODERPROC>(dlsym(m_handle, VXE_ENTRY_NAME));
    if (!m_entry)
        m_loadError = "no entry point";
    return m_entry != nullptr;
}

int EngineClient::Call(int code, intptr_t argument1, intptr_t argument2)
{
    if (!m_handle)
        return -1;
    if (m_entry)
        m_entry(VXE_MSG_RELEASE, 0, 0);
    dlclose(m_handle);
    // Cleared before Load so that a failed dlopen leaves no stale handle for the destructor to
    // close again.
    m_handle = nullptr;
    m_entry = nullptr;
    if (!Load())
        return -1;
    return m_entry(code, argument1, argument2);
}

ConvertReport EngineClient::Convert(const std::string& commandText, CancelCondition cancelWhen)
{
    ConvertReport report;
    // Holds pointers to this call's locals, so the callback may use them only until Convert
    // returns.
    ConvertState state(&report, &cancelWhen);
    CONVERTREQUEST request = {commandText.c_str(), OnProgress, &state};
    report.result = Call(VXE_MSG_CONVERT, 0, intptr_t(&request));
    return report;
}

int EngineClient::Caps(const std::string& path, int* caps)
{
    *caps = 0;
    return Call(VXE_MSG_FILECAPS, intptr_t(path.c_str()), intptr_t(caps));
}

ProbeResult EngineClient::Probe(const std::string& path)
{
    ProbeResult probe;
    PROBEREQUEST request = {&probe.record, StoreStreamTable};
    probe.result = Call(VXE_MSG_PROBE, intptr_t(path.c_str()), intptr_t(&request));
    if (probe.record.streams) {
        // Copies the entries out before the raw table is freed; nulling the pointer keeps the
        // returned record from dangling.
        probe.streams.assign(probe.record.streams, probe.record.streams + probe.record.streamCount);
        delete[] probe.record.streams;
        probe.record.streams = nullptr;
    }
    return probe;
}

} // namespace morvane::test

#include "process.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

namespace morvane::test {

std::string StandardSource(const std::string& extension)
{
    static std::mutex lock;
    static std::map<std::string, std::string> made;
    // Held during generation too, so a second thread asking for the same extension waits and gets
    // the cached path.
    std::lock_guard<std::mutex> guard(lock);
    auto found = made.find(extension);
    if (found != made.end())
        return found->second;
    const std::string path = (MakeTempFolder("sources") / ("source." + extension)).string();
    std::vector<std::string> arguments = {
        "-f",  "lavfi", "-i", "testsrc=size=640x480:rate=25:duration=3",
        "-f",  "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=3",
        "-ac", "2"};
    if (extension == "flv")
        arguments.insert(arguments.end(), {"-c:v", "flv1", "-c:a", "libmp3lame"});
    // A failure is not cached, so the next call tries again.
    if (!GenerateMedia(path, arguments))
        return {};
    made[extension] = path;
    return path;
}

// Keeps only the first line, so "25/1\n25/1" gives "25/1", and turns "N/A" into an empty string.
std::string Probe(const std::string& path, const std::string& entry, const std::string& stream)
{
    std::string value = FfprobeValue(path, entry, stream);
    const size_t newline = value.find('\n');
    if (newline != std::string::npos)
        value.resize(newline);
    return value == "N/A" ? std::string() : value;
}

} // namespace morvane::test

namespace morvane::test {

std::string Q(const std::filesystem::path& path)
{
    return QuoteArgument(path.string());
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    // The temporary stream closes at the end of this statement, so the bytes are flushed before
    // the function returns.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that can't be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> FolderContents(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives no fixed order, so sorting makes lists comparable.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace morvane::test
