#include "core/m3u_playlist.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include "catalog/durable_save.h"

namespace {

bool IsBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

} // namespace

bool CM3uPlaylist::Load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);

    Clear();
    // Only the one mark removed above is a byte order mark; a second one belongs to the name.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
    const QString text = decoder(data);
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty())
            continue;
        qsizetype first = 0;
        while (first < line.size() && IsBlank(line[first]))
            ++first;
        if (first < line.size() && line[first] == QLatin1Char('#'))
            continue;
        qsizetype end = line.size();
        while (end > first && IsBlank(line[end - 1]))
            --end;
        // A line of blanks gives an empty entry, which adding files rejects.
        Add(line.mid(first, end - first));
    }
    return true;
}

bool CM3uPlaylist::Save(const QString& path)
{
    if (FindUnwritableEntry() >= 0)
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Reading drops a byte order mark at the start, so a first name that begins with that
    // character needs one of its own in front to come back whole.
    if (!entries.isEmpty() && entries.first().startsWith(QChar(0xFEFF)))
        file.write("\xEF\xBB\xBF");
    for (const QString& entry : entries) {
        file.write(entry.toUtf8());
        file.write("\r\n");
    }
    return CommitDurably(file);
}
