/*
 * Turns a file name template with fields in braces into one output name. CheckNameTemplate finds
 * the first error and words it for the user; ExpandNameTemplate runs the same check before it
 * replaces anything, so its loop can rely on closed braces and known fields. Field values are
 * cleaned before insertion, since the check sees only the template and not what the fields hold.
 * An empty result from ExpandNameTemplate means that no usable name came out.
 */
#include "core/name_template.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDate>
#include <QRegularExpression>

namespace {

// Each name here needs its branch in FieldValue: a name listed only here would pass the check and
// expand to nothing.
const char* const kFields[] = {"name",   "ext",  "format", "preset", "width",
                               "height", "date", "n",      "folder"};

bool IsKnownField(QStringView field)
{
    for (const char* known : kFields) {
        if (field == QLatin1String(known))
            return true;
    }
    return false;
}

// A field's value as part of one file name: no separator, no NUL, no control characters
// (names, presets and folders may hold any of them but "/").
QString SafePart(const QString& text)
{
    QString safe = text;
    for (QChar& c : safe) {
        // Replaced one for one, so "a/b" becomes "a_b" and the length stays the same.
        if (c == u'/' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u'_';
    }
    return safe;
}

QString FieldValue(QStringView field, const NAMEFIELDS& fields)
{
    if (field == u"name")
        return SafePart(fields.name);
    if (field == u"ext")
        return SafePart(fields.ext);
    if (field == u"format")
        return SafePart(fields.format);
    if (field == u"preset")
        return SafePart(fields.preset);
    if (field == u"width")
        return QString::number(fields.width);
    if (field == u"height")
        return QString::number(fields.height);
    // Needs no SafePart: DateFromTag returns only digits and hyphens, or nothing.
    if (field == u"date")
        return DateFromTag(fields.date);
    if (field == u"n") {
        // The number is padded to the width of the row count, so that names sort in row order: row
        // 7 of 120 gives "007", row 7 of 9 gives "7". The max keeps a count below 1 from setting
        // the width.
        const int digits = static_cast<int>(QString::number(std::max(fields.rows, 1)).size());
        return QStringLiteral("%1").arg(fields.row, digits, 10, QLatin1Char('0'));
    }
    if (field == u"folder")
        return SafePart(fields.folder);
    return QString();
}

QString Tr(const char* text)
{
    return QCoreApplication::translate("NameTemplate", text);
}

} // namespace

QString GetDefaultNameTemplate()
{
    return QStringLiteral("{name}");
}

QString CheckNameTemplate(const QString& nameTemplate)
{
    if (nameTemplate.trimmed().isEmpty())
        return Tr("The file name template is empty.");
    if (nameTemplate.contains(u'/') || nameTemplate.contains(QChar(0)))
        return Tr("The file name template must not contain \"/\": every file goes into the "
                  "output folder.");
    qsizetype at = 0;
    while ((at = nameTemplate.indexOf(u'{', at)) >= 0) {
        // The field runs to the next "}", so "{a{n}" is read as the unknown field "a{n". A "}"
        // without an opening brace is ordinary text.
        const qsizetype end = nameTemplate.indexOf(u'}', at + 1);
        if (end < 0)
            return Tr("The file name template has a \"{\" without its \"}\".");
        const QStringView field = QStringView(nameTemplate).mid(at + 1, end - at - 1);
        if (!IsKnownField(field))
            return Tr("Unknown field \"{%1}\" in the file name template. The fields are "
                      "{name}, {ext}, {format}, {preset}, {width}, {height}, {date}, {n} and "
                      "{folder}.")
                .arg(field);
        at = end + 1;
    }
    return QString();
}

QString ExpandNameTemplate(const QString& nameTemplate, const NAMEFIELDS& fields)
{
    if (!CheckNameTemplate(nameTemplate).isEmpty())
        return QString();
    QString result;
    qsizetype at = 0;
    while (at < nameTemplate.size()) {
        const qsizetype open = nameTemplate.indexOf(u'{', at);
        // No field is left, so the rest is copied as it stands.
        if (open < 0) {
            result += QStringView(nameTemplate).mid(at);
            break;
        }
        result += QStringView(nameTemplate).mid(at, open - at);
        const qsizetype close = nameTemplate.indexOf(u'}', open + 1);
        result += FieldValue(QStringView(nameTemplate).mid(open + 1, close - open - 1), fields);
        // Scanning goes on in the template, not in the inserted value, so a file called "{n}" is
        // not expanded a second time.
        at = close + 1;
    }
    // "", "." and ".." (and dots only) would name the folder itself or its parent
    static const QRegularExpression dotsOnly(QStringLiteral("^\\.*$"));
    // Tested on the finished name, because a harmless template can still end up there: "{name}"
    // with the name ".." gives "..".
    if (dotsOnly.match(result).hasMatch())
        return QString();
    return result;
}

QString DateFromTag(const QString& tag)
{
    // The date must end the text or be followed by a time: "2024-05-01T10:20:30Z" gives
    // "2024-05-01", while "2024-05-01x" gives nothing. The time is not used, so no time zone
    // shifts the day.
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\d{4})-(\\d{2})-(\\d{2})(?:$|[T ]\\d{2}:\\d{2})"));
    const QRegularExpressionMatch match = pattern.match(tag);
    if (!match.hasMatch())
        return QString();
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(),
                     match.captured(3).toInt());
    // The pattern checks only the digits; isValid turns away days such as 2023-02-30.
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}
