/*
 * Turns the positions and results of a batch's rows into a percentage, a smoothed speed and an
 * estimate of the time left. Position and finish reports feed SampleLocked with the time from
 * ClockLocked, while Get adds up the rows and takes the speed from the last sample. Methods ending
 * in Locked expect the caller to hold m_lock, which is not recursive. Start resets everything and
 * sizes the rows; reports for a row outside them are ignored.
 */
#include "core/batch_progress.h"

#include <algorithm>
#include <cmath>

namespace {

// The speed is measured over windows of at least this long...
constexpr int64_t kSampleMs = 1000;
// ...and each window moves the estimate by the share its length has of this time.
constexpr double kSmoothingMs = 8000.0;
// The time left is shown once the batch has run this long and got this far: before that
// the first file's start (opening, probing, the encoder's warm-up) skews it by minutes.
constexpr int64_t kSettleMs = 3000;
constexpr int kSettlePercent = 2;

} // namespace

void CBatchProgress::Start(const std::vector<int64_t>& rowDurationsMs, int64_t nowMs)
{
    std::lock_guard lock(m_lock);
    m_rows.assign(rowDurationsMs.size(), Row());
    for (size_t row = 0; row < rowDurationsMs.size(); ++row)
        m_rows[row].total = std::max<int64_t>(rowDurationsMs[row], 0);
    m_startMs = nowMs;
    m_sampleMs = nowMs;
    m_sampleConverted = 0;
    m_speed = 0;
    m_settled = false;
    m_pausedMs = -1;
}

// A second Pause keeps the first moment, so Resume takes out the whole pause.
void CBatchProgress::Pause(int64_t nowMs)
{
    std::lock_guard lock(m_lock);
    if (m_pausedMs < 0)
        m_pausedMs = nowMs;
}

void CBatchProgress::Resume(int64_t nowMs)
{
    std::lock_guard lock(m_lock);
    if (m_pausedMs < 0)
        return;
    // Both reference times move by the pause. With start 0, last sample 9000, pause at 10000 and
    // resume at 15000, they become 5000 and 14000, so 10000 ms have run and the window is still
    // 1000.
    const int64_t paused = std::max<int64_t>(nowMs - m_pausedMs, 0);
    m_startMs += paused;
    m_sampleMs += paused;
    m_pausedMs = -1;
}

void CBatchProgress::AddRows(const std::vector<int64_t>& rowDurationsMs)
{
    std::lock_guard lock(m_lock);
    for (const int64_t duration : rowDurationsMs) {
        m_rows.push_back(Row());
        m_rows.back().total = std::max<int64_t>(duration, 0);
    }
}

void CBatchProgress::SetRowTotal(int row, int64_t totalMs)
{
    std::lock_guard lock(m_lock);
    if (row >= 0 && row < static_cast<int>(m_rows.size()) && totalMs > 0)
        m_rows[row].total = totalMs;
}

void CBatchProgress::SetRowPosition(int row, int64_t positionMs, int64_t nowMs)
{
    std::lock_guard lock(m_lock);
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return;
    Row& entry = m_rows[row];
    // A row of unknown length has total 0, which holds its position at 0 until SetRowTotal gives a
    // length.
    entry.position = std::clamp<int64_t>(positionMs, 0, entry.total);
    SampleLocked(ClockLocked(nowMs));
}

void CBatchProgress::FinishRow(int row, bool converted, int64_t nowMs)
{
    std::lock_guard lock(m_lock);
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return;
    Row& entry = m_rows[row];
    entry.finished = true;
    entry.converted = converted;
    if (converted)
        entry.position = entry.total;
    SampleLocked(ClockLocked(nowMs));
}

// A row that ends unconverted drops out with its position, so this sum can fall between two
// samples.
int64_t CBatchProgress::ConvertedLocked() const
{
    int64_t converted = 0;
    for (const Row& row : m_rows)
        if (!row.finished || row.converted)
            converted += row.position;
    return converted;
}

int CBatchProgress::PercentLocked() const
{
    int64_t total = 0;
    int64_t reached = 0;
    int finished = 0;
    for (const Row& row : m_rows) {
        total += row.total;
        reached += row.finished ? row.total : row.position;
        finished += row.finished ? 1 : 0;
    }
    // One ended row of 60000 ms and another at 30000 of 60000 give 90000 * 100 / 120000 = 75.
    if (total > 0)
        return static_cast<int>(reached * 100 / total);
    // unknown durations: the share of rows ended
    return m_rows.empty() ? 0 : static_cast<int>(finished * 100 / int64_t(m_rows.size()));
}

void CBatchProgress::SampleLocked(int64_t nowMs)
{
    // Checked before the window test, so settling does not wait for the next speed sample. Once
    // set, it holds until Start, even if AddRows lowers the percentage.
    if (!m_settled && nowMs - m_startMs >= kSettleMs && PercentLocked() >= kSettlePercent)
        m_settled = true;
    const int64_t window = nowMs - m_sampleMs;
    if (window < kSampleMs)
        return;
    const int64_t converted = ConvertedLocked();
    const double speed = static_cast<double>(converted - m_sampleConverted) / window;
    if (m_speed <= 0) {
        // the first estimate is the batch's average so far
        const int64_t elapsed = nowMs - m_startMs;
        m_speed = elapsed > 0 ? static_cast<double>(converted) / elapsed : 0;
    } else {
        // Longer windows weigh more, whatever the rate of reports. A 1000 ms window weighs about
        // 0.12, so a speed of 2.0 followed by a sample of 4.0 becomes about 2.24.
        const double weight = 1.0 - std::exp(-static_cast<double>(window) / kSmoothingMs);
        // A failed row can make the sample negative; it then counts as 0.
        m_speed += weight * (std::max(speed, 0.0) - m_speed);
    }
    m_sampleMs = nowMs;
    m_sampleConverted = converted;
}

BATCHPROGRESS CBatchProgress::Get() const
{
    std::lock_guard lock(m_lock);
    BATCHPROGRESS progress;
    int64_t left = 0;
    bool allKnown = true;
    for (const Row& row : m_rows) {
        if (!row.finished) {
            left += row.total - row.position;
            allKnown = allKnown && row.total > 0;
        }
    }
    progress.percent = PercentLocked();
    progress.speed = m_speed;
    // Nothing left needs no estimate, so an ended or empty batch reports 0 even if it never
    // settled. One unfinished row of unknown length keeps the time at -1.
    if (left == 0 && allKnown)
        progress.timeLeftMs = 0;
    else if (m_settled && m_speed > 0 && allKnown)
        progress.timeLeftMs =
            static_cast<int64_t>(std::llround(static_cast<double>(left) / m_speed));
    return progress;
}

QString CBatchProgress::FormatSpeed(double speed)
{
    if (speed <= 0)
        return QString();
    return QStringLiteral("%1x").arg(speed, 0, 'f', speed < 10 ? 1 : 0);
}

QString CBatchProgress::FormatTimeLeft(int64_t milliseconds)
{
    // Rounded up, so 1 ms still shows as 0:01 and 0:00 means none left. 3725000 ms gives 3725
    // seconds, shown as 1:02:05.
    const int64_t seconds = (std::max<int64_t>(milliseconds, 0) + 999) / 1000;
    if (seconds >= 3600) {
        return QStringLiteral("%1:%2:%3")
            .arg(seconds / 3600)
            .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    }
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}
