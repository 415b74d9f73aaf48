/*
 * Path helpers that work on plain text with "/" as the only separator, number formatting, and
 * helpers that reach the system for folders and error texts. GetBaseName builds on
 * GetFileNamePart, and GetLastErrorText passes the thread's current errno to GetErrorText.
 */
#include "engine/shared_functions.h"

#include <cerrno>
#include <cstring>

#include <QDir>
#include <QFileInfo>

QString GetFileNamePart(const QString& path)
{
    // Without a slash lastIndexOf gives -1, so mid(0) returns the whole path.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString GetBaseName(const QString& path)
{
    const QString name = GetFileNamePart(path);
    // Only the last dot counts: "a.tar.gz" gives "a.tar", and ".profile" gives an empty name.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString GetFolderPart(const QString& path)
{
    QString folder = path;
    // A trailing separator is removed on its own, as the last component is.
    if (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) {
        folder.chop(1);
        return folder;
    }
    const qsizetype slash = folder.lastIndexOf(QLatin1Char('/'));
    if (slash < 0 || folder.size() == 1)
        return QString();
    // An entry directly in the root keeps the root.
    return slash == 0 ? QStringLiteral("/") : folder.left(slash);
}

QString JoinPath(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

QString FormatGroupedNumber(int64_t value)
{
    return FormatGroupedNumber(value, QLocale::system());
}

QString FormatGroupedNumber(int64_t value, const QLocale& locale)
{
    QLocale grouping = locale;
    // The C locale writes no group separators, so US English stands in: 1234567 becomes
    // "1,234,567".
    if (grouping.language() == QLocale::C)
        grouping = QLocale(QLocale::English, QLocale::UnitedStates);
    grouping.setNumberOptions(grouping.numberOptions() & ~QLocale::OmitGroupSeparator);
    return grouping.toString(static_cast<qlonglong>(value));
}

bool CreateFolderPath(const QString& path)
{
    if (path.isEmpty())
        return false;
    if (QFileInfo(path).isDir())
        return true;
    QDir().mkpath(path);
    // The folder's presence decides, not mkpath's result, so one that another process made
    // meanwhile counts as success.
    return QFileInfo(path).isDir();
}

QString GetErrorText(int errorNumber)
{
    char buffer[256] = {};
    // The GNU strerror_r returns the text, which need not be in the buffer.
    const char* text = strerror_r(errorNumber, buffer, sizeof buffer);
    return QString::fromLocal8Bit(text);
}

QString GetLastErrorText()
{
    // Call this straight after the failure, as any call in between may change errno.
    return GetErrorText(errno);
}
