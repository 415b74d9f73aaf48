#include "cli/catalog_listing.h"

#include "catalog/media_catalog.h"

namespace {

// A field never holds the separators, so every record stays one line of fixed columns
// (preset names come from the user's store and may hold anything).
QString Field(QString text)
{
    text.replace(u'\t', u' ');
    text.replace(u'\n', u' ');
    text.replace(u'\r', u' ');
    return text;
}

QString CarriesText(const CFileFormat& format)
{
    if (format.HasAudio() && format.HasVideo()) {
        return QStringLiteral("audio+video");
    }
    if (format.HasAudio()) {
        return QStringLiteral("audio");
    }
    return format.HasVideo() ? QStringLiteral("video") : QString();
}

} // namespace

QStringList ListFormats(const CMediaCatalog& catalog)
{
    QStringList lines;
    for (const auto& group : catalog.m_pGroups) {
        for (const auto& format : group->m_pFormats) {
            lines.append(QStringList{Field(group->m_strName), Field(format->m_strName),
                                     Field(format->m_strId), Field(format->m_strExt),
                                     Field(format->m_strEngineFormat), CarriesText(*format)}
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
            if (onlyFormat && format.get() != onlyFormat) {
                continue;
            }
            for (int index = 0; index < format->GetPresetCount(); ++index) {
                const CPreset& preset = *format->GetPreset(index);
                lines.append(QStringList{
                    Field(group->m_strName), Field(format->m_strName), QString::number(index),
                    Field(preset.GetName()),
                    preset.IsFavorite() ? QStringLiteral("1") : QStringLiteral("0"),
                    index == format->m_nDefaultPreset ? QStringLiteral("1") : QStringLiteral("0"),
                    Field(preset.GetSummary())}
                                 .join(u'\t'));
            }
        }
    }
    return lines;
}

CFileFormat* FindFormatByUserText(const CMediaCatalog& catalog, const QString& text)
{
    if (CFileFormat* format = catalog.FindFormat(text, Qt::CaseSensitive)) {
        return format;
    }
    return catalog.FindFormat(text, Qt::CaseInsensitive);
}
