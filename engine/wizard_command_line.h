#pragma once
// CWizardCommandLine: the paths and the include-subfolders switch of the program's
// command line, as the file manager's "Convert Video..." hands them over.
#include <QStringList>

class CWizardCommandLine
{
public:
    // Parses the arguments after the program name. An argument that starts with "-" is a
    // switch; one that starts with "/" is a switch only when it names a known switch
    // ("/s", "/p", ...), since on this system absolute paths start with "/" as well.
    // After "--" every argument is a path. The switch "s" (any case) includes subfolders;
    // the others are recognised and have no effect. Every other argument is a path.
    void Parse(const QStringList& arguments);

    QStringList files;
    bool includeSubfolders = false;
};
