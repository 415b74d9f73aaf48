#include "output_target.h"

#include "media_input.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace vexo {
namespace {

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Keeps a file name short enough for the temporary name's additions, cut at a character.
std::string ShortenName(const std::string& name, size_t limit)
{
    if (name.size() <= limit)
        return name;
    size_t length = limit;
    while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
        --length;
    return name.substr(0, length);
}

} // namespace

OutputTarget::~OutputTarget()
{
    Discard();
}

void OutputTarget::Discard()
{
    if (!m_temporaryPath.empty())
        ::unlink(m_temporaryPath.c_str());
    m_temporaryPath.clear();
}

bool OutputTarget::Prepare(const std::string& targetPath, bool overwrite, std::string& error)
{
    Discard();
    m_targetPath = targetPath;
    m_overwrite = overwrite;
    const std::string quoted = "\"" + FileNameOf(targetPath) + "\"";
    const std::string folder = FolderOf(targetPath);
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
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        error = "Cannot write " + quoted + ": the folder \"" + folder + "\" does not exist.";
        return false;
    }

    std::random_device random;
    const std::string base = ShortenName(FileNameOf(targetPath), 200);
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%08x", unsigned(random()));
        const std::string candidate =
            (folder == "/" ? "" : folder) + "/." + base + "." + suffix + ".part";
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            m_temporaryPath = candidate;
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

int64_t OutputTarget::TemporarySize() const
{
    struct stat info = {};
    return ::stat(m_temporaryPath.c_str(), &info) == 0 ? int64_t(info.st_size) : -1;
}

bool OutputTarget::Commit(std::string& error)
{
    const std::string quoted = "\"" + FileNameOf(m_targetPath) + "\"";
    int result = 0;
    if (m_overwrite) {
        result = ::rename(m_temporaryPath.c_str(), m_targetPath.c_str());
    } else {
        // Never replace a file that appeared while converting.
        result = ::renameat2(AT_FDCWD, m_temporaryPath.c_str(), AT_FDCWD, m_targetPath.c_str(),
                             RENAME_NOREPLACE);
        if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
            struct stat info = {};
            if (::stat(m_targetPath.c_str(), &info) == 0) {
                errno = EEXIST;
            } else {
                result = ::rename(m_temporaryPath.c_str(), m_targetPath.c_str());
            }
        }
    }
    if (result != 0) {
        error = errno == EEXIST ? "Cannot write " + quoted + ": the file already exists."
                                : "Cannot write " + quoted + ": " + std::strerror(errno) + ".";
        return false;
    }
    m_temporaryPath.clear();
    return true;
}

} // namespace vexo
