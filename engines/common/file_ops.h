#pragma once
// Files as both engines see them: UTF-8 paths on every system, results as errno values
// (0 for success) so callers keep one error vocabulary (AVERROR, strerror). The engines'
// logic touches files only through these; file_ops_posix.cpp holds the system calls and a
// Windows build swaps in its twin. The path rules are plain text work and take the style
// as a parameter, so both styles are tested on any system.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vexocommon {

// --- paths -------------------------------------------------------------------------------

enum class PathStyle {
    Posix,   // "/" only; a backslash is an ordinary character
    Windows, // "\" and "/", drive letters ("C:"), UNC shares ("\\server\share")
};

// The style of the system the code runs on.
extern const PathStyle kNativePathStyle;

// Length of the root at the start of path: "/" (1), "C:" (2), "C:\" (3),
// "\\server\share\" (its whole length); 0 for a relative path.
size_t RootLength(std::string_view path, PathStyle style = kNativePathStyle);

// True for a path that names the same file whatever the current folder is.
bool IsAbsolutePath(std::string_view path, PathStyle style = kNativePathStyle);

struct PathParts
{
    std::string folder; // "." for a bare name; a root keeps its separator ("/", "C:\")
    std::string name;   // empty when the path ends with a separator or is a root
};
PathParts SplitPath(std::string_view path, PathStyle style = kNativePathStyle);

// The file-name part (everything after the folder).
std::string FileNameOf(std::string_view path, PathStyle style = kNativePathStyle);

// Joins a folder and a name with one separator between them.
std::string JoinPath(std::string_view folder, std::string_view name,
                     PathStyle style = kNativePathStyle);

// --- free names ----------------------------------------------------------------------------

// A file that may not have its name because another file has it takes the first free one of
// "name (2).ext", "name (3).ext", ... beside it. The extension is the part from the name's
// last dot; a name whose only dot is its first character has none.
constexpr int kFirstFreeNumber = 2;
constexpr int kLastFreeNumber = 9999;

// The name's numbered form: NumberedName("a.avi", 2) is "a (2).avi".
std::string NumberedName(std::string_view name, int number);

// The first numbered form of name that taken(candidate) does not turn down; empty when every
// one up to kLastFreeNumber is taken. taken may try to claim the name, and say whether it
// was taken.
template <class Taken> std::string FirstFreeName(std::string_view name, Taken&& taken)
{
    for (int number = kFirstFreeNumber; number <= kLastFreeNumber; ++number) {
        std::string candidate = NumberedName(name, number);
        if (!taken(candidate))
            return candidate;
    }
    return {};
}

// --- what is there -------------------------------------------------------------------------

struct FileStatus
{
    int error = 0; // 0 when the path exists (following links)
    bool isFolder = false;
    bool isRegular = false;
    int64_t size = 0;
    // Which file it is: two statuses with the same pair are of one file.
    uint64_t device = 0;
    uint64_t inode = 0;
};
FileStatus GetFileStatus(const std::string& path);
bool PathExists(const std::string& path);
bool IsFolder(const std::string& path);
bool IsRegularFile(const std::string& path);

// The names in a folder, without "." and ".."; empty when it cannot be read.
std::vector<std::string> ListFolder(const std::string& folder);

// --- changing it ---------------------------------------------------------------------------

int RemoveFile(const std::string& path);
// Fails with EEXIST rather than replace a file that is there.
int RenameNoReplace(const std::string& from, const std::string& to);
// Replaces the target in one step.
int RenameReplacing(const std::string& from, const std::string& to);
// Flushes the folder's entries (a new name or a rename in it) to disk.
void SyncFolder(const std::string& folder);
// A new folder under the system's temporary folder that only this user can enter, for
// files no one else may read or replace; empty when it cannot be made.
std::string MakePrivateFolder(const std::string& prefix);
// Removes a folder and the files in it (not sub-folders).
void RemoveFolderAndFiles(const std::string& folder);

// Removes a regular file no LockedFile holds; false when it is in use, not a regular file
// or gone.
bool RemoveIfUnlocked(const std::string& path);

// The system's text for an errno value.
std::string ErrorText(int error);

// A file being written, held open with an exclusive lock that tells others (a later
// RemoveIfUnlocked) that its writer is alive. The lock ends with the file.
class LockedFile
{
public:
    LockedFile() = default;
    ~LockedFile();
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;

    // Creates path, failing with EEXIST when the name is taken.
    int CreateExclusive(const std::string& path);
    // A file without a name in folder, named later with LinkTo; ENOTSUP where the system
    // or the file system has none. It vanishes when closed unless linked.
    int CreateUnnamed(const std::string& folder);
    // Gives the unnamed file the name path; EEXIST when the name is taken.
    int LinkTo(const std::string& path) const;

    // The name to open the file by again (for an unnamed file, a name the system makes up).
    const std::string& WritePath() const { return m_writePath; }
    bool IsOpen() const { return m_handle >= 0; }
    int64_t Size() const; // -1 when it cannot be told
    int Sync() const;     // the data to disk
    // Gives the file the permission bits, group and (where allowed) owner of the regular
    // file at path, as replacing it in place would have kept them. 0 when path is no
    // regular file; a group or owner the user may not give is left as it is.
    int CopyAccessFrom(const std::string& path) const;
    void Close();

private:
    intptr_t m_handle = -1; // a descriptor here, a HANDLE in the Windows twin
    std::string m_writePath;
};

} // namespace vexocommon
