#pragma once
// CWizardCommandLine: the paths and the include-subfolders switch of the program's
// command line, as the file manager's "Convert Video..." hands them over.
#include <QStringList>

class QIODevice;

class CWizardCommandLine
{
public:
    // Parses the arguments after the program name. An argument that starts with "-" is a
    // switch; one that starts with "/" is a switch only when it names a known switch
    // ("/s", "/p", ...), since on this system absolute paths start with "/" as well.
    // After "--" every argument is a path. The switch "s" (any case) includes subfolders;
    // the others are recognised and have no effect. Every other argument is a path.
    // The switch "stdin" adds the paths read from standard input after those of the
    // command line (see ReadPathList): the file manager's extension hands over a selection
    // too large for one command line that way.
    void Parse(const QStringList& arguments);
    // Adds the paths of a list in which every path is followed by a NUL character (the one
    // character no path can hold); a last path without it counts too.
    void ReadPathList(QIODevice& input);

    QStringList files;
    bool includeSubfolders = false;
};
