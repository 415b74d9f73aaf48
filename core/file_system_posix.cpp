// core/file_system.h and the system's error text on POSIX systems.
#include "core/file_system.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include "core/shared_functions.h"

// rename puts the source in place of an existing target file in one step, so nobody sees a
// half-replaced target. errorText is set only for Failed.
EMoveResult MoveFileReplacing(const QString& source, const QString& target, QString& errorText)
{
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    if (std::rename(from.constData(), to.constData()) == 0)
        return EMoveResult::Moved;
    // Copied at once, because later calls may overwrite errno.
    const int error = errno;
    if (error == EXDEV)
        return EMoveResult::OtherVolume;
    errorText = GetErrorText(error);
    return EMoveResult::Failed;
}

bool CreateFolderPath(const QString& path, QString& errorText)
{
    if (path.isEmpty()) {
        errorText = GetErrorText(ENOENT);
        return false;
    }
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // every level from the top, so the error names the level that failed
    qsizetype next = 1;
    // For "/a/b" the first pass finds the slash at index 2 and handles "/a"; the second finds
    // none, handles the whole path and ends the loop.
    while (next >= 0) {
        next = absolute.indexOf(QLatin1Char('/'), next + 1);
        const QString level = next < 0 ? absolute : absolute.left(next);
        if (QFileInfo(level).isDir())
            continue;
        const QByteArray name = QFile::encodeName(level);
        // EEXIST is tolerated because another process may create the level between the check and
        // mkdir.
        if (::mkdir(name.constData(), 0777) != 0 && errno != EEXIST) {
            errorText = GetErrorText(errno);
            return false;
        }
    }
    // mkdir also gives EEXIST for a plain file of that name, so the last level is checked once
    // more.
    if (!QFileInfo(absolute).isDir()) {
        errorText = GetErrorText(ENOTDIR);
        return false;
    }
    return true;
}

bool IsProcessRunning(qint64 pid)
{
    // Signal 0 delivers nothing and only tests for the process; EPERM means that it exists but may
    // not be signalled. Zero and negative numbers are refused because kill takes them as process
    // groups.
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

bool FolderNeedsWindowsNames(const QString& folder)
{
    const QStorageInfo storage(folder);
    return storage.isValid() && IsWindowsFileSystemType(storage.fileSystemType());
}

QString GetErrorText(int errorNumber)
{
    char buffer[256] = {};
    // The GNU strerror_r returns the text, which need not be in the buffer.
    const char* text = strerror_r(errorNumber, buffer, sizeof buffer);
    return QString::fromLocal8Bit(text);
}

QString GetLastErrorText()
{
    // Call this right after the failure, before another call can change errno.
    return GetErrorText(errno);
}

EFileKind GetFileKind(const QString& path)
{
    struct stat status = {};
    // stat follows links: a link to a folder counts as Folder, a dangling link as Missing.
    if (path.isEmpty() || ::stat(EncodeFileName(path).constData(), &status) != 0)
        return EFileKind::Missing;
    if (S_ISREG(status.st_mode))
        return EFileKind::File;
    return S_ISDIR(status.st_mode) ? EFileKind::Folder : EFileKind::Other;
}

bool IsReadableFolder(const QString& path)
{
    // Listing the names needs read permission, reaching the entries behind them needs search
    // permission.
    return GetFileKind(path) == EFileKind::Folder &&
           ::access(EncodeFileName(path).constData(), R_OK | X_OK) == 0;
}

QString GetCanonicalPath(const QString& path)
{
    if (path.isEmpty())
        return QString();
    // With a null buffer realpath allocates the result, which must be released with free.
    char* resolved = ::realpath(EncodeFileName(path).constData(), nullptr);
    if (!resolved)
        return QString();
    const QString canonical = DecodeFileName(QByteArray(resolved));
    std::free(resolved);
    return canonical;
}

bool ListFolder(const QString& folder, QStringList& names)
{
    names.clear();
    DIR* stream = ::opendir(EncodeFileName(folder).constData());
    if (!stream)
        return false;
    while (const dirent* entry = ::readdir(stream)) {
        const QByteArray name(entry->d_name);
        // Keeping ".." would let a recursive walk climb out of its folder.
        if (name != "." && name != "..")
            names.append(DecodeFileName(name));
    }
    ::closedir(stream);
    return true;
}
