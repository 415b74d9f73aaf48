#pragma once
// CBatchProgress: how far a batch of files is, how fast it converts and how long it has
// left, from the media durations converted so far (several files may convert at once).
// The speed is smoothed so the time left moves steadily instead of jumping with every
// file. The first seconds and percent of a batch say little about the rest, so no time left
// is given before the estimate has settled. Callers give the time (milliseconds on any
// steady clock), so tests need no clock.
// Thread-safe: the conversion threads update it and the front end reads it.
#include <cstdint>
#include <mutex>
#include <vector>

#include <QString>

struct BATCHPROGRESS
{
    int percent = 0;         // of the batch's media duration, rows ended counting whole
    int64_t timeLeftMs = -1; // -1 while unknown or not settled yet
    double speed = 0; // media time converted per wall time (2.0 = twice real time); 0 unknown
};

class CBatchProgress
{
public:
    // A new batch whose rows last these many milliseconds (0 when unknown), started at now.
    void Start(const std::vector<int64_t>& rowDurationsMs, int64_t nowMs);
    // Rows added to the batch under way, after its others; what is left grows by them.
    void AddRows(const std::vector<int64_t>& rowDurationsMs);
    // The engine's own total for the row (the clip it converts), which replaces the guess.
    void SetRowTotal(int row, int64_t totalMs);
    void SetRowPosition(int row, int64_t positionMs, int64_t nowMs);
    // The row ended: converted counts its whole duration as converted media; otherwise
    // (skipped, failed, stopped) it just leaves what is left to do.
    void FinishRow(int row, bool converted, int64_t nowMs);
    // A paused batch's clock stands still: the time it spends paused counts neither for its
    // speed nor for settling, so the time left goes on from where it stood.
    void Pause(int64_t nowMs);
    void Resume(int64_t nowMs);

    BATCHPROGRESS Get() const;

    // Display texts: "3.2x" and "m:ss" / "h:mm:ss".
    static QString FormatSpeed(double speed);
    static QString FormatTimeLeft(int64_t milliseconds);

private:
    struct Row
    {
        int64_t total = 0;
        int64_t position = 0;
        bool finished = false;
        bool converted = false;
    };

    int64_t ConvertedLocked() const;
    int PercentLocked() const;
    void SampleLocked(int64_t nowMs);
    // The batch's own clock: it stands at the moment of a pause.
    int64_t ClockLocked(int64_t nowMs) const { return m_pausedMs >= 0 ? m_pausedMs : nowMs; }

    mutable std::mutex m_lock;
    std::vector<Row> m_rows;
    int64_t m_startMs = 0;
    int64_t m_sampleMs = 0;        // when the speed was last sampled
    int64_t m_sampleConverted = 0; // media converted then
    double m_speed = 0;            // smoothed; 0 until the first sample
    bool m_settled = false;        // the batch has run long and far enough for a time left
    int64_t m_pausedMs = -1;       // when it was paused; -1 while it runs
};
