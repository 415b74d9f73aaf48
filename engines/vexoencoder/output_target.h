#pragma once
// The output file of a conversion: written as a temporary file in the target's folder and
// renamed over the target only when the conversion succeeded, so a failure never costs the
// user an earlier file of that name.
#include <cstdint>
#include <string>

namespace vexo {

class OutputTarget
{
public:
    OutputTarget() = default;
    ~OutputTarget(); // removes the temporary file unless committed
    OutputTarget(const OutputTarget&) = delete;
    OutputTarget& operator=(const OutputTarget&) = delete;

    // Checks the target (an existing one is an error without `overwrite`) and creates the
    // temporary file beside it.
    bool Prepare(const std::string& targetPath, bool overwrite, std::string& error);

    const std::string& TemporaryPath() const { return m_temporaryPath; }
    int64_t TemporarySize() const;

    // Moves the temporary file over the target.
    bool Commit(std::string& error);

    // Removes the temporary file now (a new attempt will Prepare again).
    void Discard();

private:
    std::string m_targetPath;
    std::string m_temporaryPath;
    bool m_overwrite = false;
};

} // namespace vexo
