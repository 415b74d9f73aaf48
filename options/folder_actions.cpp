/*
 * Free functions behind the folder tree's menu and the properties box; they share no state. Those
 * that change the disk answer with text for the user, which is empty on success. CountFolder is
 * the slow one, so it polls a stop flag and can run on a worker thread.
 */
#include "options/folder_actions.h"

#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "core/file_system.h"

namespace folder_actions {

bool OpenInFileManager(const QString& folder)
{
    // fromLocalFile() keeps characters such as "#" and "?" as part of the path; parsed as a plain
    // URL they would cut the folder's name short.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

QString FindTerminal()
{
    QStringList candidates;
    // The user's own choice is tried first, but it is looked up like the others: a value that
    // names no executable is passed over.
    const QString preferred = qEnvironmentVariable("TERMINAL");
    if (!preferred.isEmpty())
        candidates << preferred;
    candidates << QStringLiteral("x-terminal-emulator") << QStringLiteral("gnome-terminal")
               << QStringLiteral("kgx") << QStringLiteral("konsole")
               << QStringLiteral("xfce4-terminal") << QStringLiteral("mate-terminal")
               << QStringLiteral("lxterminal") << QStringLiteral("xterm");
    for (const QString& candidate : candidates) {
        const QString program = QStandardPaths::findExecutable(candidate);
        if (!program.isEmpty())
            return program;
    }
    return QString();
}

bool OpenTerminal(const QString& terminal, const QString& folder)
{
    return !terminal.isEmpty() && QProcess::startDetached(terminal, {}, folder);
}

bool IsValidFolderName(const QString& name)
{
    // A zero character would end the name early in the system calls, so it is refused as well.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".") &&
           name != QLatin1String("..") && !name.contains(QChar(0));
}

QString GetNewFolderName(const QString& parent)
{
    const QDir folder(parent);
    const QString base = QObject::tr("New Folder");
    QString name = base;
    // With "New Folder" and "New Folder 2" taken, the loop stops at 3. The name is not reserved;
    // CreateFolder checks it again.
    for (int number = 2; folder.exists(name); ++number)
        name = base + u' ' + QString::number(number);
    return name;
}

QString CreateFolder(const QString& path)
{
    if (QFileInfo::exists(path))
        return QObject::tr("A file or folder of that name exists already.");
    // only the one level: a folder that holds it and has gone is not made again
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir())
        return QObject::tr("The folder that would hold it no longer exists.");
    QString errorText;
    if (!CreateFolderPath(path, errorText))
        return errorText;
    return QString();
}

// exists() follows links and so misses one whose target is gone; the isSymLink() test catches that
// case.
QString RenameFolder(const QString& path, const QString& newPath)
{
    // rename(2) would replace an empty folder of the new name: refuse instead
    if (QFileInfo::exists(newPath) || QFileInfo(newPath).isSymLink())
        return QObject::tr("A file or folder of that name exists already.");
    // both names are in one folder, so never on two volumes
    QString errorText;
    if (MoveFileReplacing(path, newPath, errorText) != EMoveResult::Moved)
        return errorText.isEmpty() ? QObject::tr("The folder cannot be moved to another volume.")
                                   : errorText;
    return QString();
}

QString MoveToTrash(const QString& path)
{
    QFile folder(path);
    if (!folder.moveToTrash())
        return folder.errorString();
    return QString();
}

bool CountFolder(const QString& folder, FolderTotals& totals, const std::atomic<bool>& stop)
{
    QDirIterator entries(folder,
                         QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        if (stop.load())
            return false;
        entries.next();
        const QFileInfo entry = entries.fileInfo();
        // This test must come before isDir(), which follows links: a link to a folder counts as
        // one file of 0 bytes.
        if (entry.isSymLink()) {
            ++totals.files;
        } else if (entry.isDir()) {
            ++totals.folders;
        } else {
            ++totals.files;
            totals.bytes += entry.size();
        }
    }
    // A stop set during the last entry still gives false, so true means complete totals.
    return !stop.load();
}

} // namespace folder_actions
