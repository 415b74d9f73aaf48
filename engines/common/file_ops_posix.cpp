// file_ops.h on POSIX systems (Linux first: unnamed files, renameat2).
#include "file_ops.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vexocommon {

const PathStyle kNativePathStyle = PathStyle::Posix;

FileStatus GetFileStatus(const std::string& path)
{
    FileStatus status;
    struct stat info = {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0) {
        status.error = path.empty() ? ENOENT : errno;
        return status;
    }
    status.isFolder = S_ISDIR(info.st_mode);
    status.isRegular = S_ISREG(info.st_mode);
    status.size = int64_t(info.st_size);
    status.device = uint64_t(info.st_dev);
    status.inode = uint64_t(info.st_ino);
    return status;
}

bool PathExists(const std::string& path)
{
    return GetFileStatus(path).error == 0;
}

bool IsFolder(const std::string& path)
{
    const FileStatus status = GetFileStatus(path);
    return status.error == 0 && status.isFolder;
}

bool IsRegularFile(const std::string& path)
{
    const FileStatus status = GetFileStatus(path);
    return status.error == 0 && status.isRegular;
}

std::vector<std::string> ListFolder(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

std::string MakePrivateFolder(const std::string& prefix)
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base && *base == '/' ? base : "/tmp") + "/" + prefix + "XXXXXX";
    // mkdtemp makes the folder with mode 0700 under a name no one could have chosen before
    if (!mkdtemp(pattern.data()))
        return {};
    return pattern;
}

void RemoveFolderAndFiles(const std::string& folder)
{
    if (folder.empty())
        return;
    for (const std::string& name : ListFolder(folder))
        unlink((folder + "/" + name).c_str());
    rmdir(folder.c_str());
}

int RemoveFile(const std::string& path)
{
    return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

int RenameNoReplace(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // a file system without the flag: a new link fails on a taken name just the same
    if (::link(from.c_str(), to.c_str()) != 0)
        return errno;
    ::unlink(from.c_str());
    return 0;
}

int RenameReplacing(const std::string& from, const std::string& to)
{
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

void SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool RemoveIfUnlocked(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat info = {};
    const bool removed = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                         ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(path.c_str()) == 0;
    ::close(fd);
    return removed;
}

std::string ErrorText(int error)
{
    char buffer[256] = {};
    // the GNU strerror_r returns the text, which need not be in the buffer
    return ::strerror_r(error, buffer, sizeof buffer);
}

LockedFile::~LockedFile()
{
    Close();
}

int LockedFile::CreateExclusive(const std::string& path)
{
    Close();
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    ::flock(fd, LOCK_EX | LOCK_NB);
    m_handle = fd;
    m_writePath = path;
    return 0;
}

int LockedFile::CreateUnnamed(const std::string& folder)
{
    Close();
#ifdef O_TMPFILE
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno == EISDIR || errno == EOPNOTSUPP ? ENOTSUP : errno;
    // locked like a named file, for the moment it carries a partial name
    ::flock(fd, LOCK_EX | LOCK_NB);
    m_handle = fd;
    m_writePath = "/proc/self/fd/" + std::to_string(fd);
    // the file is opened again by that name; without /proc that cannot work
    if (::access(m_writePath.c_str(), W_OK) != 0) {
        Close();
        return ENOTSUP;
    }
    return 0;
#else
    (void)folder;
    return ENOTSUP;
#endif
}

int LockedFile::LinkTo(const std::string& path) const
{
    if (m_handle < 0)
        return EBADF;
    if (::linkat(AT_FDCWD, m_writePath.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    if (errno == EEXIST)
        return EEXIST;
    // without /proc, linking by descriptor needs a privilege, but try
    return ::linkat(int(m_handle), "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
}

int64_t LockedFile::Size() const
{
    struct stat info = {};
    return m_handle >= 0 && ::fstat(int(m_handle), &info) == 0 ? int64_t(info.st_size) : -1;
}

int LockedFile::Sync() const
{
    if (m_handle < 0 || ::fsync(int(m_handle)) == 0)
        return 0;
    // a file system that cannot flush (a pipe, some FUSE mounts) is not an error here
    return errno == EINVAL ? 0 : errno;
}

int LockedFile::CopyAccessFrom(const std::string& path) const
{
    struct stat old = {};
    if (m_handle < 0)
        return EBADF;
    if (::stat(path.c_str(), &old) != 0 || !S_ISREG(old.st_mode))
        return 0;
    const int fd = int(m_handle);
    // The owner only root may give; the group any of the user's groups. The mode comes
    // last, as a change of owner clears the set-ID bits (which are not copied anyway).
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, uid_t(-1), old.st_gid) != 0 &&
        errno != EPERM)
        return errno;
    return ::fchmod(fd, old.st_mode & 0777) == 0 ? 0 : errno;
}

void LockedFile::Close()
{
    if (m_handle >= 0)
        ::close(int(m_handle)); // an unnamed file goes with its last descriptor
    m_handle = -1;
    m_writePath.clear();
}

} // namespace vexocommon
