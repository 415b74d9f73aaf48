/*
 * Sorts the arguments in one pass into paths and one flag; when the standard input switch was
 * among them, the list read there is appended after the pass, so its paths come last wherever the
 * switch stood. Nothing is reset first: results add to what the object already holds.
 */
#include "core/wizard_command_line.h"

#include <cstdio>
#include <QFile>

#include "core/file_system.h"

namespace {

bool IsKnownSwitch(const QString& name)
{
    // Consulted for slash arguments only; a dash argument is taken as a switch whether listed or
    // not.
    static const char* const kSwitches[] = {
        "s", "pt", "p", "dde", "Unregister", "Unregserver", "Embedding", "Automation", "stdin"};
    for (const char* known : kSwitches) {
        if (name.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

void CWizardCommandLine::Parse(const QStringList& arguments)
{
    bool switchesEnded = false;
    bool pathsOnInput = false;
    for (const QString& argument : arguments) {
        if (!switchesEnded && argument == QLatin1String("--")) {
            switchesEnded = true;
            continue;
        }
        const bool dash = argument.startsWith(QLatin1Char('-')) && argument.size() > 1;
        // "/s" is a switch, while "/srv/a.mp4" is a path, since "srv/a.mp4" equals no entry in
        // full.
        const bool slash = argument.startsWith(QLatin1Char('/')) && IsKnownSwitch(argument.mid(1));
        if (!switchesEnded && (dash || slash)) {
            const QString name = argument.mid(1);
            if (name.compare(QLatin1String("s"), Qt::CaseInsensitive) == 0)
                includeSubfolders = true;
            else if (name.compare(QLatin1String("stdin"), Qt::CaseInsensitive) == 0)
                pathsOnInput = true;
            continue;
        }
        if (!argument.isEmpty())
            files.append(argument);
    }
    if (pathsOnInput) {
        QFile input;
        if (input.open(stdin, QIODevice::ReadOnly))
            ReadPathList(input);
    }
}

void CWizardCommandLine::ReadPathList(QIODevice& input)
{
    const QByteArray list = input.readAll();
    for (const QByteArray& path : list.split('\0')) {
        // "a", NUL, "b", NUL splits into "a", "b" and an empty last part, which is dropped here.
        if (!path.isEmpty())
            files.append(DecodeFileName(path));
    }
}
