#pragma once
// CCliProgress: morvane-cli's listener of a conversion run, called on the run's threads
// (several at once when files convert in parallel). On a terminal it keeps one progress
// bar line for the batch (the file or files being converted, the batch's percentage, time
// left and speed) and asks before an existing output is replaced; otherwise it writes one
// line per file. Either way each file ends with one result line.
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>

#include <QString>
#include <QStringList>

#include "core/convert_listener.h"

class CCliConsole;
class CConvertRun;

class CCliProgress : public CConvertListener
{
public:
    CCliProgress(const CCliConsole& console, const CConvertRun& run);

    void OnRowProgress(int row, int64_t position, int64_t total) override;
    // After a pause (Ctrl+Z) the bar is drawn again at once, below what the shell wrote.
    void OnRowHeld(int row, bool held) override;
    OverwriteAnswer AskOverwrite(const CConvertItem& item) override;
    void OnItemStarted(int row, const CConvertItem& item) override;
    void OnItemFinished(int row, const CConvertItem& item, const QString& errorText) override;
    int OnRowStatus(int row, int code, const QString& text) override;

    // The progress bar line for the numbers given; public for its tests. speed is shown
    // after the time left when not empty.
    static QString FormatBar(int row, int rowCount, const QString& name, int percent,
                             const QString& timeLeft, int width, const QString& speed = QString());
    // "m:ss" or "h:mm:ss".
    static QString FormatTimeLeft(int64_t milliseconds);

private:
    // Both with m_lock held.
    void Draw(bool force);
    void ClearBar();

    using Clock = std::chrono::steady_clock;

    const CCliConsole& m_console;
    const CConvertRun& m_run;
    std::mutex m_lock;
    bool m_barShown = false;
    bool m_asking = false;            // a question is on the terminal: no bar, results wait
    QStringList m_heldLines;          // result lines that came while asking
    std::map<int, QString> m_running; // row -> file name
    int m_lastPercent = -1;
    Clock::time_point m_lastDrawn;
    QString m_lastBar;
    std::map<int, QString> m_encoderNotes; // by row: "video encoder: NAME..." (--hw)
};
