#pragma once
// CCliProgress: morvane-cli's listener of a conversion run, called on the run's thread.
// On a terminal it keeps one progress bar line for the file being converted (percentage,
// file i/n and time left) and asks before an existing output is replaced; otherwise it
// writes one line per file. Either way each file ends with one result line.
#include <chrono>
#include <cstdint>

#include <QString>

#include "engine/convert_listener.h"

class CCliConsole;
class CConvertRun;

class CCliProgress : public CConvertListener
{
public:
    CCliProgress(const CCliConsole& console, const CConvertRun& run);

    int OnBegin() override;
    int OnProgress(int code, int64_t value) override;
    OverwriteAnswer AskOverwrite(const CConvertItem& item) override;
    void OnItemStarted(int row, CConvertItem& item) override;
    void OnItemFinished(int row, CConvertItem& item, const QString& errorText) override;
    int OnStatus(int code, const QString& text) override;

    // The progress bar line for the numbers given; public for its tests.
    static QString FormatBar(int row, int rowCount, const QString& name, int percent,
                             const QString& timeLeft, int width);
    // "m:ss" or "h:mm:ss".
    static QString FormatTimeLeft(int64_t milliseconds);

private:
    void Draw(bool force);
    void ClearBar();

    using Clock = std::chrono::steady_clock;

    const CCliConsole& m_console;
    const CConvertRun& m_run;
    bool m_barShown = false;
    int m_row = -1;
    QString m_name;
    int64_t m_total = 0;
    int64_t m_position = 0;
    Clock::time_point m_started;
    Clock::time_point m_lastDrawn;
    QString m_lastBar;
    QString m_encoderNote; // "video encoder: NAME..." of the file being converted (--hw)
};
