/*
 * Reads and writes the playlist section of an initialisation file line by line. Load gathers the
 * count and the numbered entries first and replaces the object's list only once a count was seen,
 * so a failed load keeps the old entries. Save carries over the lines of the other sections, puts
 * a fresh playlist section at the end and commits the whole through a QSaveFile. Both use
 * ReadLines and SectionName, so they agree on where a section starts.
 */
#include "core/pls_playlist.h"

#include <map>
#include <optional>

#include <QFile>
#include <QSaveFile>

#include "catalog/durable_save.h"

namespace {

const QLatin1String kSection("Playlist");

QStringList ReadLines(const QByteArray& bytes)
{
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    QStringList lines = QString::fromUtf8(data).split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    // The break that ends the last line leaves an empty piece, which is no line: "a\r\nb\r\n"
    // gives "a" and "b". Only one piece is dropped, so real blank lines survive for Save.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The section name of a "[name]" line.
std::optional<QString> SectionName(const QString& line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.size() < 2 || !trimmed.startsWith(QLatin1Char('[')) ||
        !trimmed.endsWith(QLatin1Char(']')))
        return std::nullopt;
    // "[ Playlist ]" gives "Playlist". "[]" gives an empty name, which is still a section line and
    // ends the one before.
    return trimmed.mid(1, trimmed.size() - 2).trimmed();
}

bool IsPlaylistSection(const QString& line)
{
    const auto name = SectionName(line);
    return name && name->compare(kSection, Qt::CaseInsensitive) == 0;
}

// The entry number of a "FileN" name (N written without leading zeros), or 0.
int EntryNumber(const QString& key)
{
    if (!key.startsWith(QLatin1String("File"), Qt::CaseInsensitive))
        return 0;
    const QString digits = key.mid(4);
    bool ok = false;
    const int number = digits.toInt(&ok);
    // Writing the number back refuses "File01" and "File+1", which toInt accepts. A number too
    // large for an int fails in toInt.
    return ok && number > 0 && QString::number(number) == digits ? number : 0;
}

// The leading decimal number of a value, as the profile calls read integers.
std::optional<long long> LeadingNumber(const QString& value)
{
    qsizetype end = 0;
    if (end < value.size() && (value[end] == QLatin1Char('-') || value[end] == QLatin1Char('+')))
        ++end;
    const qsizetype digitsStart = end;
    // Stopping at 18 digits keeps the number within a long long. "12 songs" gives 12, "-3" gives
    // -3 and "songs" gives nothing.
    while (end < value.size() && value[end].isDigit() && end - digitsStart < 18)
        ++end;
    if (end == digitsStart)
        return std::nullopt;
    return value.left(end).toLongLong();
}

// A value in matching double or single quotes is read without them, as initialisation
// files allow; the blanks inside go as well.
QString Unquoted(const QString& value)
{
    // The size test keeps a lone quote from matching itself as both ends.
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')))
        return value.mid(1, value.size() - 2).trimmed();
    return value;
}

} // namespace

bool CPlsPlaylist::Load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    // readAll does not tell a read error from the end of the file, so the error is asked for.
    if (file.error() != QFileDevice::NoError)
        return false;

    // Values of the first "Playlist" section; the first of repeated names counts.
    std::optional<long long> count;
    bool countSeen = false;
    std::map<int, QString> files;
    // A section line only moves this forward, so a second playlist section is ignored.
    enum { Before, Inside, After } where = Before;
    for (const QString& line : ReadLines(data)) {
        if (SectionName(line)) {
            if (where == Inside)
                where = After;
            else if (where == Before && IsPlaylistSection(line))
                where = Inside;
            continue;
        }
        if (where != Inside)
            continue;
        // Split at the first "=", so "File1=a=b.mp3" keeps the value "a=b.mp3".
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key.compare(QLatin1String("NumberOfEntries"), Qt::CaseInsensitive) == 0) {
            if (!countSeen) {
                countSeen = true;
                count = LeadingNumber(value);
                // A count without a number is 0: the file loads, with no entries.
                if (!count)
                    count = 0;
            }
        } else if (const int number = EntryNumber(key); number > 0) {
            files.try_emplace(number, Unquoted(value));
        }
    }
    if (!countSeen)
        return false;

    Clear();
    // The map runs by number, whatever the order in the file, so the loop can stop at the first
    // number above the count. With a count of 2, "File3" and "File1" yield only the latter.
    for (const auto& [number, value] : files) {
        if (number > *count)
            break;
        if (!value.isEmpty())
            Add(value);
    }
    return true;
}

bool CPlsPlaylist::Save(const QString& path)
{
    if (FindUnwritableEntry() >= 0)
        return false;
    QStringList kept;
    QFile existing(path);
    if (existing.exists()) {
        // An existing file that cannot be read fails the save, since its other sections would be
        // lost.
        if (!existing.open(QIODevice::ReadOnly))
            return false;
        bool inPlaylist = false;
        for (const QString& line : ReadLines(existing.readAll())) {
            // Set anew at each section line, so every playlist section is dropped, even a repeated
            // one Load ignores. Lines before the first section are kept.
            if (SectionName(line))
                inPlaylist = IsPlaylistSection(line);
            if (!inPlaylist)
                kept.append(line);
        }
        existing.close();
    }

    kept.append(QStringLiteral("[Playlist]"));
    kept.append(QStringLiteral("NumberOfEntries=%1").arg(entries.size()));
    for (qsizetype i = 0; i < entries.size(); ++i)
        kept.append(QStringLiteral("File%1=%2").arg(i + 1).arg(entries[i]));

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The results of write need no test here: QSaveFile remembers a failed write and refuses to
    // commit.
    for (const QString& line : kept) {
        file.write(line.toUtf8());
        file.write("\r\n");
    }
    return CommitDurably(file);
}
