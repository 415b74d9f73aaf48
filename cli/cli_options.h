#pragma once
// CCliOptions: what morvane-cli was asked to do, parsed from its arguments. Anything it
// does not understand is a usage error (exit code 2).
#include <QString>
#include <QStringList>

class CCliOptions
{
public:
    enum class Command { None, Help, ListFormats, ListPresets };

    // Parses the arguments without the program name; false with m_strError on a usage error.
    bool Parse(const QStringList& arguments);

    static QString HelpText();

    Command m_command = Command::None;
    QString m_strListFormat; // FORMAT of --list-presets; empty for all formats
    QStringList m_paths;     // arguments that are not options
    QString m_strError;

private:
    bool SetCommand(Command command, const QString& option);
};
