#pragma once
// The output file of a conversion. It is written as an unnamed file in the target's folder
// (where the system has them) and linked into place only when the conversion succeeded, so neither
// a failure nor a killed process ever costs the user an earlier file of that name or leaves a
// partial file behind. Where the file system has no unnamed files, a hidden partial file
// ".NAME.XXXXXXXX.part" is written instead, locked while its writer lives; the next
// conversion to the same target removes stale ones. The data and the folder are flushed
// to disk around the final rename, so a power cut leaves the old file or the whole new one.
// Without `overwrite` the file is put in place by a step that fails on a taken name, so a
// file that appeared under the target's name meanwhile is kept and the output gets the
// next free name "NAME (2).EXT". Replacing a file gives the new one the old one's mode and
// group (its other hard links keep the old data).
#include <cstdint>
#include <string>

#include "file_ops.h"

namespace vexo {

class OutputTarget
{
public:
    OutputTarget() = default;
    ~OutputTarget(); // drops the unfinished file unless committed
    OutputTarget(const OutputTarget&) = delete;
    OutputTarget& operator=(const OutputTarget&) = delete;

    // Checks the target (an existing one is an error without `overwrite`, unless
    // `existingAllowed`: a later attempt, for which the name may have been taken since),
    // removes stale partial files of the same target and creates the file to write.
    bool Prepare(const std::string& targetPath, bool overwrite, std::string& error,
                 bool existingAllowed = false);

    // The path the muxer opens to write the data (for an unnamed file, a name the system
    // makes up for it).
    const std::string& TemporaryPath() const { return m_writePath; }
    int64_t TemporarySize() const;

    // Puts the written file in place of the target, or under the next free name when
    // the target appeared meanwhile and may not be replaced.
    bool Commit(std::string& error);
    // Where Commit put the file (the target's path unless its name was taken).
    const std::string& FinalPath() const { return m_finalPath; }

    // Drops the unfinished file now (a new attempt will Prepare again).
    void Discard();

    // The partial-file name pattern of a target: ".NAME." + 8 hex digits + ".part".
    static bool IsPartialNameOf(const std::string& fileName, const std::string& targetName);

private:
    bool CreateUnnamed(const std::string& folder);
    bool CreateNamed(const std::string& folder, std::string& error);
    std::string PartialName();

    std::string m_targetPath;
    std::string m_finalPath;
    std::string m_folder;
    std::string m_writePath;   // what the muxer writes to
    std::string m_partialPath; // the named partial file, empty for an unnamed one
    vexocommon::LockedFile m_file; // held (and locked) until commit or discard
    bool m_overwrite = false;
};

} // namespace vexo
