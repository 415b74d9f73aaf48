#include "output_target.h"

#include "media_input.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

namespace vexo {
namespace {

using vexocommon::JoinPath;

constexpr size_t kNameLimit = 200;
constexpr const char* kPartSuffix = ".part";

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

// Tests may ask for the named partial file a file system without unnamed files gets.
bool UnnamedFilesAllowed()
{
    const char* value = std::getenv("VEXO_NO_TMPFILE");
    return !value || !*value;
}

// Removes partial files of the target whose writer is gone (no lock held on them).
void SweepStalePartials(const std::string& folder, const std::string& targetName)
{
    for (const std::string& name : vexocommon::ListFolder(folder)) {
        if (OutputTarget::IsPartialNameOf(name, targetName))
            vexocommon::RemoveIfUnlocked(JoinPath(folder, name));
    }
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
        vexocommon::RemoveFile(m_partialPath);
    m_file.Close(); // an unnamed file goes with it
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
    if (!UnnamedFilesAllowed() || m_file.CreateUnnamed(folder) != 0)
        return false;
    m_writePath = m_file.WritePath();
    return true;
}

bool OutputTarget::CreateNamed(const std::string& folder, std::string& error)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = JoinPath(folder, PartialName());
        const int result = m_file.CreateExclusive(candidate);
        if (result == 0) {
            m_partialPath = candidate;
            m_writePath = candidate;
            return true;
        }
        if (result != EEXIST) {
            error = "Cannot write into the folder \"" + folder +
                    "\": " + vexocommon::ErrorText(result) + ".";
            return false;
        }
    }
    error = "Cannot create a temporary file in the folder \"" + folder + "\".";
    return false;
}

bool OutputTarget::Prepare(const std::string& targetPath, bool overwrite, std::string& error,
                           bool existingAllowed)
{
    Discard();
    m_targetPath = targetPath;
    m_overwrite = overwrite;
    const std::string quoted = "\"" + FileNameOf(targetPath) + "\"";
    m_folder = vexocommon::SplitPath(targetPath).folder;
    const vexocommon::FileStatus target = vexocommon::GetFileStatus(targetPath);
    if (target.error == 0) {
        if (target.isFolder) {
            error = "Cannot write " + quoted + ": a folder of that name exists.";
            return false;
        }
        if (!overwrite && !existingAllowed) {
            error = "Cannot write " + quoted + ": the file already exists.";
            return false;
        }
    }
    if (!vexocommon::IsFolder(m_folder)) {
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
    return m_file.Size();
}

bool OutputTarget::Commit(std::string& error)
{
    const std::string quoted = "\"" + FileNameOf(m_targetPath) + "\"";
    // The data reaches the disk before any name points at it.
    int result = m_file.Sync();
    if (result != 0) {
        error = "Cannot write " + quoted + ": " + vexocommon::ErrorText(result) + ".";
        return false;
    }
    m_finalPath = m_targetPath;
    if (!m_overwrite) {
        // Linking (or a rename that refuses a taken name) never replaces a file that
        // appeared while converting: the output takes the next free name instead.
        const auto place = [&](const std::string& path) {
            m_finalPath = path;
            result = m_partialPath.empty() ? m_file.LinkTo(path)
                                           : vexocommon::RenameNoReplace(m_partialPath, path);
            return result == EEXIST;
        };
        if (place(m_targetPath)) {
            const std::string name = vexocommon::FileNameOf(m_targetPath);
            const std::string folder = m_targetPath.substr(0, m_targetPath.size() - name.size());
            vexocommon::FirstFreeName(
                name, [&](const std::string& candidate) { return place(folder + candidate); });
        }
    } else {
        // As replacing the file in place would: the mode and group stay the old file's.
        m_file.CopyAccessFrom(m_targetPath);
        if (!m_partialPath.empty()) {
            result = vexocommon::RenameReplacing(m_partialPath, m_targetPath);
        } else {
            // A rename replaces atomically, so the file first gets a partial name; should
            // the process die right here, the next conversion's sweep removes it.
            std::string partial;
            for (int attempt = 0; attempt < 100; ++attempt) {
                partial = JoinPath(m_folder, PartialName());
                result = m_file.LinkTo(partial);
                if (result == 0)
                    break;
                partial.clear();
                if (result != EEXIST)
                    break;
            }
            if (!partial.empty()) {
                result = vexocommon::RenameReplacing(partial, m_targetPath);
                if (result != 0)
                    vexocommon::RemoveFile(partial);
            }
        }
    }
    if (result != 0) {
        error = result == EEXIST
                    ? "Cannot write " + quoted + ": the file already exists."
                    : "Cannot write " + quoted + ": " + vexocommon::ErrorText(result) + ".";
        return false;
    }
    m_partialPath.clear();
    Discard();
    vexocommon::SyncFolder(m_folder);
    return true;
}

} // namespace vexo
