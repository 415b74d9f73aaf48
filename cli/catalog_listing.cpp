/*
 * Builds the text records of the catalog listings and finds a format by what a user typed. Both
 * listings walk the groups and their formats in the catalog's own order and join cleaned fields
 * with tabs. Scripts depend on the position of the fields, so a new one belongs at the end.
 */
#include "cli/catalog_listing.h"

#include "catalog/media_catalog.h"

QString ToFieldText(QString text)
{
    // One blank for each character, so a "\r\n" becomes two blanks.
    text.replace(u'\t', u' ');
    text.replace(u'\n', u' ');
    text.replace(u'\r', u' ');
    return text;
}

namespace {

QString CarriesText(const CFileFormat& format)
{
    if (format.HasAudio() && format.HasVideo()) {
        return QStringLiteral("audio+video");
    }
    if (format.HasAudio()) {
        return QStringLiteral("audio");
    }
    // A format with neither kind gives an empty last field; the tab before it stays.
    return format.HasVideo() ? QStringLiteral("video") : QString();
}

} // namespace

QStringList ListFormats(const CMediaCatalog& catalog)
{
    QStringList lines;
    for (const auto& group : catalog.m_pGroups) {
        for (const auto& format : group->m_pFormats) {
            lines.append(QStringList{ToFieldText(group->m_strName), ToFieldText(format->m_strName),
                                     ToFieldText(format->m_strId), ToFieldText(format->m_strExt),
                                     ToFieldText(format->m_strEngineFormat), CarriesText(*format)}
                             .join(u'\t'));
        }
    }
    return lines;
}

QStringList ListPresets(const CMediaCatalog& catalog, const CFileFormat* onlyFormat)
{
    QStringList lines;
    for (const auto& group : catalog.m_pGroups) {
        for (const auto& format : group->m_pFormats) {
            // Compared by address: onlyFormat must come from this same catalog, or the list is
            // empty.
            if (onlyFormat && format.get() != onlyFormat) {
                continue;
            }
            for (int index = 0; index < format->GetPresetCount(); ++index) {
                const CPreset& preset = *format->GetPreset(index);
                lines.append(QStringList{
                    ToFieldText(group->m_strName), ToFieldText(format->m_strName),
                    QString::number(index), ToFieldText(preset.GetName()),
                    preset.IsFavorite() ? QStringLiteral("1") : QStringLiteral("0"),
                    index == format->m_nDefaultPreset ? QStringLiteral("1") : QStringLiteral("0"),
                    ToFieldText(preset.GetSummary())}
                                 .join(u'\t'));
            }
        }
    }
    return lines;
}

CFileFormat* FindFormatByUserText(const CMediaCatalog& catalog, const QString& text)
{
    // Goes first so that, of two names differing in letter case alone, the one typed exactly wins.
    if (CFileFormat* format = catalog.FindFormat(text, Qt::CaseSensitive)) {
        return format;
    }
    return catalog.FindFormat(text, Qt::CaseInsensitive);
}
