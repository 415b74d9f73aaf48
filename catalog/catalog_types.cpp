#include "catalog/catalog_types.h"

#include <cstring>

#include <QByteArray>
#include <QList>

void ZeroPresetInfo(PRESETINFO& info)
{
    std::memset(&info, 0, sizeof(info));
}

QString CutPresetText(const QString& text)
{
    // Count code points, not UTF-16 units, so a surrogate pair is never split.
    const QList<uint> codePoints = text.toUcs4();
    if (codePoints.size() <= PRESET_TEXT_CHARS) {
        return text;
    }
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData()),
                             PRESET_TEXT_CHARS);
}

void SetPresetText(char (&field)[PRESET_TEXT_SIZE], const QString& text)
{
    const QByteArray utf8 = CutPresetText(text).toUtf8();
    // 63 code points take at most 252 bytes; the bound only guards the buffer.
    const size_t length = std::min<size_t>(utf8.size(), PRESET_TEXT_SIZE - 1);
    std::memcpy(field, utf8.constData(), length);
    std::memset(field + length, 0, PRESET_TEXT_SIZE - length);
}

void SetPresetText(char (&field)[PRESET_TEXT_SIZE], const char* utf8)
{
    SetPresetText(field, QString::fromUtf8(utf8 ? utf8 : ""));
}

QString GetPresetText(const char (&field)[PRESET_TEXT_SIZE])
{
    return QString::fromUtf8(field, static_cast<qsizetype>(strnlen(field, PRESET_TEXT_SIZE)));
}
