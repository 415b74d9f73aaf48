#pragma once
// The progress callback of one 201 request: begin and end, status and error texts, the
// position (at most every 100 ms of output time), the hold of a paused run and the cancel
// poll.
#include "vexoencoder.h"

#include <cstdint>
#include <string>

namespace vexo {

class ProgressReporter
{
public:
    explicit ProgressReporter(const CONVERTREQUEST& request) : m_request(request) {}

    int Notify(int code, uint16_t subCode, intptr_t value);
    void Status(const std::string& text);
    void Error(const std::string& text);
    // The size limit cut the output short (VXE_STATUS_CUT).
    void Cut(const std::string& text);
    // How the output differs from what was asked, for the user (VXE_STATUS_NOTE): a size
    // limit scaled the picture down, say.
    void Note(const std::string& text);
    // The target's name was taken meanwhile; path is where the output went
    // (VXE_STATUS_RENAMED).
    void Renamed(const std::string& path);

    // Once the callback asked to stop, every later poll says so without asking again.
    // A paused run is held in the poll until it goes on or is stopped.
    bool IsCancelled();
    // Whether a poll has already said so, without asking again.
    bool WasCancelled() const { return m_cancelled; }

    void SetTotal(int64_t ms);
    int64_t TotalMs() const { return m_totalMs; }
    // Output time written so far; held back to the total and to 100 ms steps.
    void Position(int64_t ms);
    void Finished();
    // A new attempt reports its positions from the start again.
    void Restart() { m_lastReportedMs = -1; }

private:
    const CONVERTREQUEST& m_request;
    bool m_cancelled = false;
    int64_t m_totalMs = 0;
    int64_t m_lastReportedMs = -1;
};

} // namespace vexo
