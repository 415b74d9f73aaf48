/*
 * Cuts and joins paths as plain strings, groups digits for display and creates folders. The path
 * functions without a style pass the native one to their twins that take it. Those twins measure
 * the root first and look for separators only behind it, so a split does not cut into a drive or
 * share name.
 */
#include "core/shared_functions.h"

#include <QDir>
#include <QFileInfo>

#include "file_ops.h"

using vexocommon::PathStyle;

namespace {

bool IsSeparator(QChar c, PathStyle style)
{
    return c == QLatin1Char('/') || (style == PathStyle::Windows && c == QLatin1Char('\\'));
}

// The length of the root at the start of path ("/", a drive, a UNC share) in characters.
qsizetype RootLength(const QString& path, PathStyle style)
{
    // The shared function counts UTF-8 bytes while QString counts UTF-16 units, so the root's
    // bytes are decoded again to get its length in characters. An "é" in a share name is two bytes
    // but one character; using the byte count would cut too far right.
    const QByteArray utf8 = path.toUtf8();
    const size_t bytes =
        vexocommon::RootLength(std::string_view(utf8.constData(), size_t(utf8.size())), style);
    return QString::fromUtf8(utf8.constData(), qsizetype(bytes)).size();
}

// Searches backwards from the end down to from, and gives -1 when that stretch has no separator.
qsizetype LastSeparator(const QString& path, qsizetype from, PathStyle style)
{
    for (qsizetype i = path.size() - 1; i >= from; --i) {
        if (IsSeparator(path[i], style))
            return i;
    }
    return -1;
}

} // namespace

QString GetFileNamePart(const QString& path)
{
    return GetFileNamePart(path, vexocommon::kNativePathStyle);
}

QString GetFileNamePart(const QString& path, PathStyle style)
{
    const qsizetype root = RootLength(path, style);
    // For "/a.flv" the root is 1 and no separator follows it, so -1 + 1 = 0 loses to the root and
    // the name starts at 1.
    return path.mid(qMax(root, LastSeparator(path, root, style) + 1));
}

QString GetBaseName(const QString& path)
{
    const QString name = GetFileNamePart(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A name whose only dot comes first, such as ".profile", gives an empty base name.
    return dot < 0 ? name : name.left(dot);
}

QString GetFolderPart(const QString& path)
{
    return GetFolderPart(path, vexocommon::kNativePathStyle);
}

QString GetFolderPart(const QString& path, PathStyle style)
{
    const qsizetype root = RootLength(path, style);
    // a root has no folder above it
    if (path.size() <= root)
        return QString();
    // A trailing separator is removed on its own, as the last component is.
    if (IsSeparator(path.back(), style))
        return path.left(path.size() - 1);
    const qsizetype separator = LastSeparator(path, root, style);
    // An entry directly in the root keeps the root.
    return separator < 0 ? path.left(root) : path.left(separator);
}

QString JoinPath(const QString& folder, const QString& name)
{
    return JoinPath(folder, name, vexocommon::kNativePathStyle);
}

QString JoinPath(const QString& folder, const QString& name, PathStyle style)
{
    // Must come before folder.back(), which needs a non-empty string; it also keeps a bare name
    // relative instead of putting it under the root.
    if (folder.isEmpty())
        return name;
    // "C:" names the current folder of drive C: "C:name" is in it
    const bool driveOnly =
        style == PathStyle::Windows && folder.size() == 2 && folder[1] == QLatin1Char(':');
    if (IsSeparator(folder.back(), style) || driveOnly)
        return folder + name;
    return folder + (style == PathStyle::Windows ? QLatin1Char('\\') : QLatin1Char('/')) + name;
}

QString FormatGroupedNumber(int64_t value)
{
    return FormatGroupedNumber(value, QLocale::system());
}

QString FormatGroupedNumber(int64_t value, const QLocale& locale)
{
    QLocale grouping = locale;
    if (grouping.language() == QLocale::C)
        grouping = QLocale(QLocale::English, QLocale::UnitedStates);
    // Grouping can be switched off in a locale's options, as the C locale does; the change is made
    // on the copy, not on the caller's locale.
    grouping.setNumberOptions(grouping.numberOptions() & ~QLocale::OmitGroupSeparator);
    return grouping.toString(static_cast<qlonglong>(value));
}

bool CreateFolderPath(const QString& path)
{
    if (path.isEmpty())
        return false;
    if (QFileInfo(path).isDir())
        return true;
    // The answer comes from looking at the disk again, not from mkpath's result, so a folder that
    // another process made meanwhile counts as success.
    QDir().mkpath(path);
    return QFileInfo(path).isDir();
}
