// The path and free-name rules of file_ops.h: text work only, the same on every system.
#include "file_ops.h"

namespace vexocommon {
namespace {

bool IsSeparator(char c, PathStyle style)
{
    return c == '/' || (style == PathStyle::Windows && c == '\\');
}

bool IsDriveLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Where the next separator is from position, or the end.
size_t SkipName(std::string_view path, size_t position, PathStyle style)
{
    // Callers may pass a position equal to the size; it comes back unchanged.
    while (position < path.size() && !IsSeparator(path[position], style))
        ++position;
    return position;
}

} // namespace

// Callers cut the path at this length, so it never exceeds path.size().
size_t RootLength(std::string_view path, PathStyle style)
{
    if (path.empty())
        return 0;
    if (style == PathStyle::Posix)
        return path[0] == '/' ? 1 : 0;
    if (path.size() >= 2 && IsSeparator(path[0], style) && IsSeparator(path[1], style)) {
        // "\\server\share\": the share is the root ("\\?\C:\" reads the same way)
        size_t end = SkipName(path, 2, style);
        if (end < path.size())
            end = SkipName(path, end + 1, style);
        // "\\server\share\dir" gives 15, including the separator after the share; with nothing
        // after the share, the whole length is the root.
        return end < path.size() ? end + 1 : end;
    }
    if (path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == ':')
        return path.size() >= 3 && IsSeparator(path[2], style) ? 3 : 2;
    return IsSeparator(path[0], style) ? 1 : 0;
}

// On Windows the root's length nearly decides: "C:\a" has 3 and is absolute, "C:a" has 2 but
// starts with a letter and is not, "\a" has 1 and is not.
bool IsAbsolutePath(std::string_view path, PathStyle style)
{
    const size_t root = RootLength(path, style);
    if (style == PathStyle::Posix)
        return root == 1;
    // "C:name" and "\name" still depend on the current folder or drive
    return root >= 3 || (root == 2 && IsSeparator(path[0], style));
}

PathParts SplitPath(std::string_view path, PathStyle style)
{
    const size_t root = RootLength(path, style);
    size_t last = std::string_view::npos;
    // The index runs one ahead of the character looked at, so the unsigned counter cannot wrap
    // below zero. Stopping at the root keeps its separator from being taken as the split: "/a/b"
    // splits into "/a" and "b", but "/a" finds none here.
    for (size_t i = path.size(); i > root; --i) {
        if (IsSeparator(path[i - 1], style)) {
            last = i - 1;
            break;
        }
    }
    if (last != std::string_view::npos)
        return {std::string(path.substr(0, last)), std::string(path.substr(last + 1))};
    // Only the root precedes the name: "/a" gives "/" and "a", and "C:a.avi" gives "C:" and
    // "a.avi".
    if (root > 0)
        return {std::string(path.substr(0, root)), std::string(path.substr(root))};
    return {".", std::string(path)};
}

std::string FileNameOf(std::string_view path, PathStyle style)
{
    return SplitPath(path, style).name;
}

std::string JoinPath(std::string_view folder, std::string_view name, PathStyle style)
{
    std::string joined(folder);
    if (folder.empty())
        return std::string(name);
    // A separator after a bare "C:" would change the meaning from the drive's current folder to
    // its root, so "C:" and "a.avi" join as "C:a.avi".
    const bool driveOnly = style == PathStyle::Windows && RootLength(folder, style) == 2 &&
                           folder.size() == 2 && folder[1] == ':';
    if (!IsSeparator(folder.back(), style) && !driveOnly)
        joined += style == PathStyle::Windows ? '\\' : '/';
    joined += name;
    return joined;
}

std::string NumberedName(std::string_view name, int number)
{
    const size_t dot = name.rfind('.');
    // A dot at index 0 starts no extension: ".profile" becomes ".profile (2)", while "a.tar.gz"
    // becomes "a.tar (2).gz".
    const bool hasExtension = dot != std::string_view::npos && dot > 0;
    const std::string_view base = hasExtension ? name.substr(0, dot) : name;
    const std::string_view extension = hasExtension ? name.substr(dot) : std::string_view();
    std::string numbered(base);
    numbered += " (" + std::to_string(number) + ")";
    numbered += extension;
    return numbered;
}

} // namespace vexocommon
