/*
 * Forces new file data to disk before QSaveFile renames it into place, then flushes the folder
 * that holds the name.
 */
#include "catalog/durable_save.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

bool CommitDurably(QSaveFile& file)
{
    // Qt's own buffer must reach the descriptor first, since fsync covers only what the kernel
    // already has.
    if (!file.flush())
        return false;
    const int fd = file.handle();
    // EINVAL is let through: it means the descriptor does not support syncing.
    if (fd >= 0 && ::fsync(fd) != 0 && errno != EINVAL)
        return false;
    if (!file.commit())
        return false;
    SyncFolderOf(file.fileName());
    return true;
}

void SyncFolderOf(const QString& path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}
