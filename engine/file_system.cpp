/*
 * Checks whether a name can be used for a file, gives the message for each problem and tells which
 * file system types need the Windows rules. CheckFileName does not look at the drive itself: its
 * caller passes windowsRules, and IsWindowsFileSystemType can supply that answer from a type name.
 * The first problem found is the one reported.
 */
#include "engine/file_system.h"

#include <QCoreApplication>

namespace {

bool IsWindowsDeviceName(const QString& name)
{
    // the part before the first dot counts, trailing spaces dropped: "con .txt" is CON
    QString stem = name.section(QLatin1Char('.'), 0, 0);
    while (stem.endsWith(QLatin1Char(' ')))
        stem.chop(1);
    stem = stem.toUpper();
    if (stem == QLatin1String("CON") || stem == QLatin1String("PRN") ||
        stem == QLatin1String("AUX") || stem == QLatin1String("NUL"))
        return true;
    // Matches COM1 to COM9 and LPT1 to LPT9: "lpt1.txt" is refused, while "COM0" and "COM10" pass.
    // A name such as ".con" has an empty stem and passes too.
    return stem.size() == 4 &&
           (stem.startsWith(QLatin1String("COM")) || stem.startsWith(QLatin1String("LPT"))) &&
           stem[3] >= QLatin1Char('1') && stem[3] <= QLatin1Char('9');
}

} // namespace

EFileNameProblem CheckFileName(const QString& name, bool windowsRules)
{
    if (name.isEmpty())
        return FILENAME_EMPTY;
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return FILENAME_DOTS;
    // These two are refused on every drive: a slash would name a folder, and a null character ends
    // a path in system calls.
    if (name.contains(QLatin1Char('/')) || name.contains(QChar(0)))
        return FILENAME_SEPARATOR;
    if (!windowsRules)
        return FILENAME_OK;
    for (const QChar c : name) {
        // Control characters are refused as well. The slash is missing from this list because it
        // was caught above.
        if (c.unicode() < 0x20 || QStringView(u"<>:\"\\|?*").contains(c))
            return FILENAME_WINDOWS_CHARACTER;
    }
    // Windows drops a dot or space at the end, so "a.txt." would end up as another name.
    if (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        return FILENAME_WINDOWS_END;
    if (IsWindowsDeviceName(name))
        return FILENAME_WINDOWS_DEVICE;
    return FILENAME_OK;
}

QString GetFileNameProblemText(EFileNameProblem problem)
{
    switch (problem) {
    case FILENAME_OK:
        return QString();
    case FILENAME_EMPTY:
        return QCoreApplication::translate("FileName", "A file name cannot be empty.");
    case FILENAME_DOTS:
        return QCoreApplication::translate("FileName", "\".\" and \"..\" are not file names.");
    case FILENAME_SEPARATOR:
        return QCoreApplication::translate("FileName", "A file name cannot contain \"/\".");
    case FILENAME_WINDOWS_CHARACTER:
        return QCoreApplication::translate(
            "FileName", "A file name on this drive cannot contain any of the following "
                        "characters:\n\\ / : * ? \" < > |");
    case FILENAME_WINDOWS_END:
        return QCoreApplication::translate(
            "FileName", "A file name on this drive cannot end with a dot or a space.");
    case FILENAME_WINDOWS_DEVICE:
        return QCoreApplication::translate(
            "FileName", "This name is reserved for a device and cannot be a file name on this "
                        "drive.");
    }
    // Reached only with a value outside the enum. The switch has no default, so compilers can warn
    // when a new problem lacks a text.
    return QString();
}

bool IsWindowsFileSystemType(const QByteArray& type)
{
    // fuseblk is a block device under FUSE: in practice ntfs-3g or exFAT
    static const char* const kTypes[] = {"vfat", "msdos", "fat",  "exfat", "ntfs",
                                         "ntfs3", "fuseblk", "cifs", "smb3", "smbfs"};
    const QByteArray lower = type.toLower();
    for (const char* known : kTypes) {
        // The whole name must match, in any case: "NTFS" is found, "ext4" is not. Unknown types
        // get false.
        if (lower == known)
            return true;
    }
    return false;
}
