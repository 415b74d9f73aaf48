/*
 * Passes progress to the request's callback, thinning out positions and remembering a cancel.
 * Texts go out as pointers into the caller's string, so a listener that keeps one has to copy it.
 */
#include "progress_reporter.h"

#include <algorithm>

namespace vexo {

int ProgressReporter::Notify(int code, uint16_t subCode, intptr_t value)
{
    // Without a callback the answer is 1.
    return m_request.progress ? m_request.progress(code, subCode, value, m_request.context) : 1;
}

void ProgressReporter::Status(const std::string& text)
{
    Notify(VXE_PROGRESS_STATUS, VXE_STATUS_TEXT, intptr_t(text.c_str()));
}

void ProgressReporter::Error(const std::string& text)
{
    Notify(VXE_PROGRESS_STATUS, VXE_STATUS_ERROR, intptr_t(text.c_str()));
}

void ProgressReporter::Cut(const std::string& text)
{
    Notify(VXE_PROGRESS_STATUS, VXE_STATUS_CUT, intptr_t(text.c_str()));
}

void ProgressReporter::Note(const std::string& text)
{
    Notify(VXE_PROGRESS_STATUS, VXE_STATUS_NOTE, intptr_t(text.c_str()));
}

void ProgressReporter::Renamed(const std::string& path)
{
    Notify(VXE_PROGRESS_STATUS, VXE_STATUS_RENAMED, intptr_t(path.c_str()));
}

bool ProgressReporter::IsCancelled()
{
    if (m_cancelled || !m_request.progress)
        return m_cancelled;
    // A paused run is held here; its listener returns when it goes on or is stopped.
    m_request.progress(VXE_PROGRESS_HOLD, 0, 0, m_request.context);
    // Asked after the hold, so a stop made during a pause is seen in this same poll.
    if (m_request.progress(VXE_PROGRESS_CANCEL, 0, 0, m_request.context) != 0)
        m_cancelled = true;
    return m_cancelled;
}

void ProgressReporter::SetTotal(int64_t ms)
{
    m_totalMs = ms;
    Notify(VXE_PROGRESS_POSITION, VXE_POSITION_TOTAL, intptr_t(ms));
}

void ProgressReporter::Position(int64_t ms)
{
    if (m_totalMs > 0)
        ms = std::min(ms, m_totalMs);
    // After 1000, a position of 1099 is dropped and 1100 is sent. While the last one is -1, any
    // position from 0 up passes.
    if (ms < 0 || (m_lastReportedMs >= 0 && ms < m_lastReportedMs + 100))
        return;
    m_lastReportedMs = ms;
    Notify(VXE_PROGRESS_POSITION, VXE_POSITION_CURRENT, intptr_t(ms));
}

void ProgressReporter::Finished()
{
    // Sent directly, since the 100 ms step could swallow the final position.
    if (m_totalMs > 0)
        Notify(VXE_PROGRESS_POSITION, VXE_POSITION_CURRENT, intptr_t(m_totalMs));
}

} // namespace vexo
