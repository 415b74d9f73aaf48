/*
 * Sorts the arguments in one pass: paths go to files in the order given, and switches are
 * consumed. Parse only adds to its members, so a second call on the same object keeps the earlier
 * results.
 */
#include "engine/wizard_command_line.h"

namespace {

bool IsKnownSwitch(const QString& name)
{
    static const char* const kSwitches[] = {"s",          "pt",          "p",         "dde",
                                            "Unregister", "Unregserver", "Embedding", "Automation"};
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
    for (const QString& argument : arguments) {
        if (!switchesEnded && argument == QLatin1String("--")) {
            switchesEnded = true;
            continue;
        }
        // A lone "-" is too short for a switch and is kept as a path.
        const bool dash = argument.startsWith(QLatin1Char('-')) && argument.size() > 1;
        // "/S" matches a known switch, while "/home/a.avi" is compared as "home/a.avi" and stays a
        // path.
        const bool slash = argument.startsWith(QLatin1Char('/')) && IsKnownSwitch(argument.mid(1));
        if (!switchesEnded && (dash || slash)) {
            if (argument.mid(1).compare(QLatin1String("s"), Qt::CaseInsensitive) == 0)
                includeSubfolders = true;
            continue;
        }
        if (!argument.isEmpty())
            files.append(argument);
    }
}
