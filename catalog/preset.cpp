/*
 * Binds a preset record to the codec objects of its format, compares two presets and turns one
 * into text for lists and summaries. SetFromInfo fills m_info and the codec links together. The
 * comparison and the text methods then take the kinds of stream from the links and the numbers
 * from the record, where a zero is a value left open and is described as Auto. GetSummary joins
 * the three texts that GetDescription makes.
 */
#include "catalog/preset.h"

#include <cmath>

#include <QCoreApplication>

#include "catalog/file_format.h"
#include "catalog/value_text.h"

CPreset::CPreset(CFileFormat* format) : m_pFormat(format)
{
    ZeroPresetInfo(m_info);
}

// The video codec is bound first because FindAudioCodec takes it as an argument. The record is
// copied before either lookup, so a false return still leaves the new values in m_info.
bool CPreset::SetFromInfo(const PRESETINFO& info)
{
    m_info = info;
    if (m_pFormat->HasVideo()) {
        m_pVideoCodec = m_pFormat->FindVideoCodec(GetPresetText(info.szVideoCodec));
        if (!m_pVideoCodec) {
            return false;
        }
    }
    if (m_pFormat->HasAudio()) {
        m_pAudioCodec = m_pFormat->FindAudioCodec(GetPresetText(info.szAudioCodec), m_pVideoCodec);
        if (!m_pAudioCodec) {
            return false;
        }
    }
    return true;
}

void CPreset::SetFavorite(bool favorite)
{
    if (favorite) {
        m_info.dwFlags |= PIF_FAVORITE;
    } else {
        m_info.dwFlags &= ~PIF_FAVORITE;
    }
}

bool CPreset::IsSameSettings(const CPreset& a, const CPreset& b)
{
    const PRESETINFO& x = a.m_info;
    const PRESETINFO& y = b.m_info;
    if (a.m_pFormat != b.m_pFormat) {
        return false;
    }
    if ((x.dwFlags & PIF_SETTINGS_MASK) != (y.dwFlags & PIF_SETTINGS_MASK)) {
        return false;
    }
    if (a.m_pAudioCodec != b.m_pAudioCodec || a.m_pVideoCodec != b.m_pVideoCodec) {
        return false;
    }
    // Rates are compared as quotients, so different fractions of one rate match: 30000/1001
    // (29.97003) and 2997/100 (29.97) differ by 0.00003 and count as equal, while 24000/1001 and
    // 24/1 differ by 0.024 and do not. A zero in any of the four numbers rules out the division,
    // and then both pairs must be identical.
    if (x.nFrameRateNum != 0 && x.nFrameRateDen != 0 && y.nFrameRateNum != 0 &&
        y.nFrameRateDen != 0) {
        const double rateA = static_cast<double>(x.nFrameRateNum) / x.nFrameRateDen;
        const double rateB = static_cast<double>(y.nFrameRateNum) / y.nFrameRateDen;
        if (std::fabs(rateA - rateB) >= 0.001) {
            return false;
        }
    } else if (x.nFrameRateNum != y.nFrameRateNum || x.nFrameRateDen != y.nFrameRateDen) {
        return false;
    }
    if (x.nVideoBitRate != y.nVideoBitRate || x.nWidth != y.nWidth || x.nHeight != y.nHeight) {
        return false;
    }
    return x.nSampleRate == y.nSampleRate && x.nAudioBitRate == y.nAudioBitRate &&
           x.nChannels == y.nChannels;
}

QString CPreset::GetListText(bool tabbed) const
{
    const QString name = GetName();
    if (m_pVideoCodec) {
        if (m_info.nWidth != 0 && m_info.nHeight != 0) {
            const QString size = FormatSize(m_info.nWidth, m_info.nHeight, "%d x %d", false);
            // The two-argument form of arg fills both places in one pass, so a "%2" inside a
            // preset's name stays plain text.
            return tabbed ? name + u'\t' + size : QStringLiteral("%1 (%2)").arg(name, size);
        }
        return name;
    }
    // Without a video codec the name alone is listed, and a preset with neither codec linked gives
    // an empty text.
    return m_pAudioCodec ? name : QString();
}

void CPreset::GetDescription(QString& formatText, QString& videoText, QString& audioText) const
{
    const QString autoText = QCoreApplication::translate("CPreset", "Auto");
    formatText = m_pFormat ? m_pFormat->m_strDescription : QString();
    videoText.clear();
    audioText.clear();
    // A copied stream keeps whatever values it has.
    const QString copiedText = QCoreApplication::translate("CPreset", "copied (no re-encoding)");
    // A generic lambda, as it has to take both CVideoCodec and CAudioCodec pointers.
    const auto copies = [](const auto* codec) {
        return codec->m_strEngineCodec == QLatin1String(kCopyCodecName);
    };
    if (m_pVideoCodec && copies(m_pVideoCodec)) {
        videoText = copiedText;
    } else if (m_pVideoCodec) {
        const PRESETINFO& i = m_info;
        // A size or frame rate counts as set when both of its numbers are nonzero, so 1280 x 0 is
        // shown as Auto.
        const QString size = (i.nWidth == 0 || i.nHeight == 0)
                                 ? autoText
                                 : FormatSize(i.nWidth, i.nHeight, "%dx%d", false);
        const QString rate =
            (i.nFrameRateNum == 0 || i.nFrameRateDen == 0)
                ? autoText
                : FormatFrameRate(i.nFrameRateNum, i.nFrameRateDen, "%.3f", true, false);
        const QString bitRate =
            i.nVideoBitRate == 0 ? autoText : FormatBitRate(i.nVideoBitRate, "%.3f", true, false);
        videoText =
            QCoreApplication::translate("CPreset", "%1, Size=%2, Frame Rate=%3, Bit Rate=%4")
                .arg(m_pVideoCodec->m_strName, size, rate, bitRate);
    }
    if (m_pAudioCodec && copies(m_pAudioCodec)) {
        audioText = copiedText;
    } else if (m_pAudioCodec) {
        const PRESETINFO& i = m_info;
        const QString channels = i.nChannels == 0 ? autoText : FormatChannels(i.nChannels, false);
        const QString sampleRate =
            i.nSampleRate == 0 ? autoText : FormatSampleRate(i.nSampleRate, "%d", false, false);
        const QString bitRate =
            i.nAudioBitRate == 0 ? autoText : FormatBitRate(i.nAudioBitRate, "%.3f", true, false);
        audioText =
            QCoreApplication::translate("CPreset", "%1, Channels=%2, Sample Rate=%3, Bit Rate=%4")
                .arg(m_pAudioCodec->m_strName, channels, sampleRate, bitRate);
    }
}

QString CPreset::GetSummary() const
{
    QString formatText;
    QString videoText;
    QString audioText;
    GetDescription(formatText, videoText, audioText);
    QString summary = formatText;
    if (!videoText.isEmpty()) {
        summary += QCoreApplication::translate("CPreset", "; Video: ") + videoText;
    }
    if (!audioText.isEmpty()) {
        summary += QCoreApplication::translate("CPreset", "; Audio: ") + audioText;
    }
    return summary;
}
