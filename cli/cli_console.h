#pragma once
// CCliConsole: morvane-cli's standard streams. Texts are written as UTF-8; whether each
// stream is a terminal decides between a progress bar and plain lines, and whether the
// overwrite question can be asked. The progress bar redraws its line with escape codes
// ("\x1b[K"): the console takes them itself where it must be told to (a Windows console
// is switched to processing them; terminals here always do). cli_console_posix.cpp holds
// the system calls; a Windows build adds its twin.
#include <functional>

#include <QString>

class CCliConsole
{
public:
    CCliConsole();

    bool IsOutputTerminal() const { return m_outputTerminal; }
    bool IsInputTerminal() const { return m_inputTerminal; }
    // The terminal's width in columns (80 when it cannot be told).
    int GetWidth() const;

    void Out(const QString& text) const;
    void Err(const QString& text) const;

    // Reads one line from standard input, without its line end. Waits in short steps and
    // gives up (false) when stop() turns true; false at the end of the input too.
    bool ReadLine(QString& line, const std::function<bool()>& stop) const;

private:
    bool m_outputTerminal = false;
    bool m_inputTerminal = false;
};
