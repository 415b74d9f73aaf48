#include "output_target.h"

#include "media_input.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vexo {
namespace {

constexpr size_t kNameLimit = 200;
constexpr const char* kPartSuffix = ".part";

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    return (folder == "/" ? "" : folder) + "/" + name;
}

// Keeps a file name short enough for the partial name's additions, cut at a character.
std::string ShortenName(const std::string& name, size_t limit)
{
    if (name.size() <= limit)
        return name;
    size_t length = limit;
    while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
        --length;
    return name.substr(0, length);
}

// Flushes a folder's entries (a rename or a new name in it) to disk.
void SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Tests may ask for the named partial file a file system without unnamed files gets.
bool UnnamedFilesAllowed()
{
    const char* value = std::getenv("VEXO_NO_TMPFILE");
    return !value || !*value;
}

// Removes partial files of the target whose writer is gone (no lock held on them).
void SweepStalePartials(const std::string& folder, const std::string& targetName)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!OutputTarget::IsPartialNameOf(name, targetName))
            continue;
        const std::string path = JoinPath(folder, name);
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat info = {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.c_str());
        ::close(fd);
    }
    ::closedir(dir);
}

} // namespace

bool OutputTarget::IsPartialNameOf(const std::string& fileName, const std::string& targetName)
{
    const std::string base = "." + ShortenName(targetName, kNameLimit) + ".";
    const size_t suffixSize = std::strlen(kPartSuffix);
    if (fileName.size() != base.size() + 8 + suffixSize || fileName.compare(0, base.size(), base))
        return false;
    for (size_t i = base.size(); i < base.size() + 8; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(fileName[i])))
            return false;
    }
    return fileName.compare(base.size() + 8, suffixSize, kPartSuffix) == 0;
}

OutputTarget::~OutputTarget()
{
    Discard();
}

void OutputTarget::Discard()
{
    if (!m_partialPath.empty())
        ::unlink(m_partialPath.c_str());
    if (m_fd >= 0)
        ::close(m_fd); // an unnamed file goes with its last descriptor
    m_fd = -1;
    m_partialPath.clear();
    m_writePath.clear();
}

std::string OutputTarget::PartialName()
{
    static thread_local std::mt19937 random{std::random_device{}()};
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%08x", unsigned(random()));
    return "." + ShortenName(FileNameOf(m_targetPath), kNameLimit) + "." + suffix + kPartSuffix;
}

bool OutputTarget::CreateUnnamed(const std::string& folder)
{
#ifdef O_TMPFILE
    if (!UnnamedFilesAllowed())
        return false;
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    // Locked like a named partial file, for the moment it carries a partial name.
    ::flock(fd, LOCK_EX | LOCK_NB);
    m_fd = fd;
    m_writePath = "/proc/self/fd/" + std::to_string(fd);
    // The muxer opens the file again by that name; without /proc that cannot work.
    if (::access(m_writePath.c_str(), W_OK) != 0) {
        Discard();
        return false;
    }
    return true;
#else
    (void)folder;
    return false;
#endif
}

bool OutputTarget::CreateNamed(const std::string& folder, std::string& error)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = JoinPath(folder, PartialName());
        const int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            // The lock tells a later sweep that the writer still lives.
            ::flock(fd, LOCK_EX | LOCK_NB);
            m_fd = fd;
            m_partialPath = candidate;
            m_writePath = candidate;
            return true;
        }
        if (errno != EEXIST) {
            error =
                "Cannot write into the folder \"" + folder + "\": " + std::strerror(errno) + ".";
            return false;
        }
    }
    error = "Cannot create a temporary file in the folder \"" + folder + "\".";
    return false;
}

bool OutputTarget::Prepare(const std::string& targetPath, bool overwrite, std::string& error)
{
    Discard();
    m_targetPath = targetPath;
    m_overwrite = overwrite;
    const std::string quoted = "\"" + FileNameOf(targetPath) + "\"";
    m_folder = FolderOf(targetPath);
    struct stat info = {};
    if (::stat(targetPath.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            error = "Cannot write " + quoted + ": a folder of that name exists.";
            return false;
        }
        if (!overwrite) {
            error = "Cannot write " + quoted + ": the file already exists.";
            return false;
        }
    }
    if (::stat(m_folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        error = "Cannot write " + quoted + ": the folder \"" + m_folder + "\" does not exist.";
        return false;
    }
    SweepStalePartials(m_folder, FileNameOf(targetPath));
    if (CreateUnnamed(m_folder))
        return true;
    return CreateNamed(m_folder, error);
}

int64_t OutputTarget::TemporarySize() const
{
    struct stat info = {};
    return m_fd >= 0 && ::fstat(m_fd, &info) == 0 ? int64_t(info.st_size) : -1;
}

// Gives the unnamed file the name `path`; fails with EEXIST when the name is taken.
bool OutputTarget::LinkUnnamed(const std::string& path)
{
    if (::linkat(AT_FDCWD, m_writePath.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    // Without /proc, linking by descriptor needs a privilege, but try.
    return ::linkat(m_fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0;
}

bool OutputTarget::Commit(std::string& error)
{
    const std::string quoted = "\"" + FileNameOf(m_targetPath) + "\"";
    // The data reaches the disk before any name points at it.
    if (m_fd >= 0 && ::fsync(m_fd) != 0 && errno != EINVAL) {
        error = "Cannot write " + quoted + ": " + std::strerror(errno) + ".";
        return false;
    }
    int result = 0;
    if (m_partialPath.empty()) {
        if (!m_overwrite) {
            // Linking fails rather than replace a file that appeared while converting.
            result = LinkUnnamed(m_targetPath) ? 0 : -1;
        } else {
            // A rename replaces atomically, so the file first gets a partial name; should
            // the process die right here, the next conversion's sweep removes it.
            std::string partial;
            for (int attempt = 0; attempt < 100; ++attempt) {
                partial = JoinPath(m_folder, PartialName());
                if (LinkUnnamed(partial))
                    break;
                partial.clear();
                if (errno != EEXIST)
                    break;
            }
            result = partial.empty() ? -1 : ::rename(partial.c_str(), m_targetPath.c_str());
            if (result != 0 && !partial.empty()) {
                const int saved = errno;
                ::unlink(partial.c_str());
                errno = saved;
            }
        }
    } else if (m_overwrite) {
        result = ::rename(m_partialPath.c_str(), m_targetPath.c_str());
    } else {
        // Never replace a file that appeared while converting.
        result = ::renameat2(AT_FDCWD, m_partialPath.c_str(), AT_FDCWD, m_targetPath.c_str(),
                             RENAME_NOREPLACE);
        if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
            result = ::link(m_partialPath.c_str(), m_targetPath.c_str());
            if (result == 0)
                ::unlink(m_partialPath.c_str());
        }
    }
    if (result != 0) {
        error = errno == EEXIST ? "Cannot write " + quoted + ": the file already exists."
                                : "Cannot write " + quoted + ": " + std::strerror(errno) + ".";
        return false;
    }
    m_partialPath.clear();
    Discard();
    SyncFolder(m_folder);
    return true;
}

} // namespace vexo
