#include "core/output_rename.h"

#include <QCoreApplication>
#include <QFile>

#include "core/file_system.h"
#include "core/shared_functions.h"

namespace {

constexpr int kLongestExtension = 8;

// The extension of name with its dot, empty when it has none; a leading dot (".profile")
// starts no extension.
QString GetExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.mid(dot) : QString();
}

bool IsExtension(const QString& extension)
{
    if (extension.size() < 2 || extension.size() > kLongestExtension + 1)
        return false;
    bool letter = false;
    for (qsizetype i = 1; i < extension.size(); ++i) {
        const QChar c = extension[i];
        if (!c.isLetterOrNumber())
            return false;
        letter = letter || c.isLetter();
    }
    return letter;
}

QString Refusal(const QString& from, const QString& to, const QString& why)
{
    return QCoreApplication::translate("FileRename", "Cannot rename '%1' to '%2'.\n%3")
        .arg(from, to, why);
}

} // namespace

QString CompleteTypedName(const QString& fileName, const QString& typed)
{
    if (typed.isEmpty() || IsExtension(GetExtension(typed)))
        return typed;
    return typed + GetExtension(fileName);
}

ERenameResult RenameInFolder(const QString& path, const QString& typed, QString& newPath,
                             QString& reason)
{
    newPath = path;
    reason.clear();
    const QString current = GetFileNamePart(path);
    const QString name = CompleteTypedName(current, typed);
    if (name.isEmpty() || name.compare(current, Qt::CaseInsensitive) == 0)
        return ERenameResult::Unchanged;
    // a name, not a path: renaming never moves the file to another folder; names Windows
    // cannot hold are refused where a Windows system may read them too
    const QString folder = GetFolderPart(path);
    const bool windowsRules = FolderNeedsWindowsNames(folder);
    // what was typed is checked as well: ".." must not pass as "...mp4"
    EFileNameProblem problem = CheckFileName(typed, windowsRules);
    if (problem == FILENAME_OK)
        problem = CheckFileName(name, windowsRules);
    if (problem != FILENAME_OK) {
        reason = Refusal(current, name, GetFileNameProblemText(problem));
        return ERenameResult::Refused;
    }
    const QString target = JoinPath(folder, name);
    if (GetFileKind(target) != EFileKind::Missing) {
        reason = Refusal(current, name,
                         QCoreApplication::translate(
                             "FileRename", "A file named '%1' already exists in this folder.")
                             .arg(name));
        return ERenameResult::Refused;
    }
    // QFile::rename refuses a target that exists
    QFile file(path);
    if (!file.rename(target)) {
        reason = Refusal(current, name, file.errorString());
        return ERenameResult::Refused;
    }
    newPath = target;
    return ERenameResult::Renamed;
}
