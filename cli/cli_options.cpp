#include "cli/cli_options.h"

namespace {

// "--name=value" splits into name and value; other arguments have no inline value.
void SplitInlineValue(const QString& argument, QString& name, QString& value, bool& hasValue)
{
    const qsizetype equals = argument.startsWith(QLatin1String("--")) ? argument.indexOf(u'=') : -1;
    hasValue = equals >= 0;
    name = hasValue ? argument.left(equals) : argument;
    value = hasValue ? argument.mid(equals + 1) : QString();
}

} // namespace

bool CCliOptions::SetCommand(Command command, const QString& option)
{
    if (m_command != Command::None && m_command != command) {
        m_strError = QStringLiteral("%1 cannot be combined with another command").arg(option);
        return false;
    }
    m_command = command;
    return true;
}

bool CCliOptions::Parse(const QStringList& arguments)
{
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (optionsEnded || !argument.startsWith(u'-') || argument == QLatin1String("-")) {
            m_paths.append(argument);
            continue;
        }
        if (argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        QString name;
        QString value;
        bool hasValue = false;
        SplitInlineValue(argument, name, value, hasValue);

        if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
            if (hasValue) {
                m_strError = QStringLiteral("%1 takes no value").arg(name);
                return false;
            }
            if (!SetCommand(Command::Help, name)) {
                return false;
            }
        } else if (name == QLatin1String("--list-formats")) {
            if (hasValue) {
                m_strError = QStringLiteral("%1 takes no value").arg(name);
                return false;
            }
            if (!SetCommand(Command::ListFormats, name)) {
                return false;
            }
        } else if (name == QLatin1String("--list-presets")) {
            if (!SetCommand(Command::ListPresets, name)) {
                return false;
            }
            // The format is optional: an inline value, or the next argument when it is not
            // an option.
            if (!hasValue && i + 1 < arguments.size() && !arguments[i + 1].startsWith(u'-')) {
                value = arguments[++i];
                hasValue = true;
            }
            if (hasValue && value.isEmpty()) {
                m_strError = QStringLiteral("%1 needs a format name").arg(name);
                return false;
            }
            m_strListFormat = value;
        } else {
            m_strError = QStringLiteral("unknown option '%1'").arg(argument);
            return false;
        }
    }
    return true;
}

QString CCliOptions::HelpText()
{
    return QStringLiteral(
        "Usage: morvane-cli [OPTION]...\n"
        "Morvane's command-line front end.\n"
        "\n"
        "  --list-formats          list the output formats, one per line:\n"
        "                          group, name, id, extension, engine format, carries\n"
        "  --list-presets [FORMAT] list the presets of every format, or of the format\n"
        "                          named by its name or id, one per line: group, format,\n"
        "                          index, name, favorite (1/0), default (1/0), summary\n"
        "  -h, --help              show this help and exit\n"
        "\n"
        "Fields are separated by tabs. The presets are read from the user's preset store,\n"
        "which morvane-cli never changes.\n"
        "\n"
        "Exit status: 0 on success, 2 when the command line is not understood.\n");
}
