#include "core/file_filter.h"

#include <cstdint>
#include <vector>

#include <QChar>
#include <QList>

namespace {

constexpr char32_t kEscape = U'`';

// The matcher works on code points; each (pattern, text) position pair is decided once,
// so patterns with many stars stay fast on long paths.
class Matcher
{
public:
    Matcher(const QString& pattern, const QString& text)
        : m_pattern(pattern.toUcs4()), m_text(text.toUcs4()),
          m_memo(size_t(m_pattern.size() + 1) * size_t(m_text.size() + 1), -1)
    {}

    bool Match(qsizetype p, qsizetype t)
    {
        int8_t& known = m_memo[size_t(p) * size_t(m_text.size() + 1) + size_t(t)];
        if (known < 0)
            known = Decide(p, t) ? 1 : 0;
        return known == 1;
    }

private:
    static char32_t Fold(char32_t c) { return QChar::toCaseFolded(c); }

    bool Decide(qsizetype p, qsizetype t)
    {
        const qsizetype patternSize = m_pattern.size();
        const qsizetype textSize = m_text.size();
        if (p == patternSize)
            return t == textSize;

        const char32_t element = m_pattern[p];
        switch (element) {
        case U'?':
            return t < textSize && Match(p + 1, t + 1);
        case U'*':
            // Either the star ends here or it takes one more character: constant work per
            // position pair, however many stars the pattern has.
            return Match(p + 1, t) || (t < textSize && Match(p, t + 1));
        case U'[': {
            qsizetype next = 0;
            if (t >= textSize || !MatchSet(p + 1, m_text[t], next))
                return false;
            return Match(next, t + 1);
        }
        case kEscape:
            if (p + 1 >= patternSize || t >= textSize)
                return false;
            return Fold(m_pattern[p + 1]) == Fold(m_text[t]) && Match(p + 2, t + 1);
        case U'!':
            if (p + 1 >= patternSize)
                return false;
            return !Match(p + 1, t);
        default:
            return t < textSize && Fold(element) == Fold(m_text[t]) && Match(p + 1, t + 1);
        }
    }

    // Reads one set character at p (taking a "`" escape); false at the pattern's end.
    bool SetCharacter(qsizetype& p, char32_t& c) const
    {
        if (p >= m_pattern.size())
            return false;
        if (m_pattern[p] == kEscape) {
            if (p + 1 >= m_pattern.size())
                return false;
            c = m_pattern[p + 1];
            p += 2;
            return true;
        }
        c = m_pattern[p++];
        return true;
    }

    // The set that starts at p (after "["): whether c is in it, and in next the position
    // after its "]". False when the set is not closed.
    bool MatchSet(qsizetype p, char32_t c, qsizetype& next) const
    {
        bool inverted = false;
        if (p < m_pattern.size() && m_pattern[p] == U'!') {
            inverted = true;
            ++p;
        }
        const char32_t folded = Fold(c);
        bool found = false;
        while (true) {
            if (p >= m_pattern.size())
                return false;
            if (m_pattern[p] == U']') {
                next = p + 1;
                return found != inverted;
            }
            char32_t low = 0;
            if (!SetCharacter(p, low))
                return false;
            char32_t high = low;
            if (p + 1 < m_pattern.size() && m_pattern[p] == U'-' && m_pattern[p + 1] != U']') {
                ++p;
                if (!SetCharacter(p, high))
                    return false;
            }
            if (Fold(low) <= folded && folded <= Fold(high))
                found = true;
        }
    }

    QList<uint> m_pattern;
    QList<uint> m_text;
    std::vector<int8_t> m_memo;
};

} // namespace

const QStringList& GetVideoFileExtensions()
{
    static const QStringList extensions = {
        "3g2", "3gp", "asf", "avi",  "divx", "dv",  "f4v",  "flv",  "gif", "m1v", "m2t",  "m2ts",
        "m2v", "m4v", "mkv", "mov",  "mp4",  "mpe", "mpeg", "mpg",  "mts", "mxf", "nut",  "ogm",
        "ogv", "qt",  "rm",  "rmvb", "swf",  "ts",  "vob",  "webm", "wmv", "wtv", "xvid", "y4m",
    };
    return extensions;
}

QString GetVideoFileFilter()
{
    QStringList patterns;
    for (const QString& extension : GetVideoFileExtensions())
        patterns << QStringLiteral("*.") + extension;
    return patterns.join(QLatin1Char(';'));
}

bool MatchPattern(const QString& pattern, const QString& text)
{
    return Matcher(pattern, text).Match(0, 0);
}

CFileFilter::CFileFilter(const QString& filterText)
{
    m_all = filterText.isEmpty() || filterText == QLatin1String("*");
    if (!m_all)
        m_patterns = filterText.split(QLatin1Char(';'));
}

bool CFileFilter::Matches(const QString& path) const
{
    if (m_all)
        return true;
    for (const QString& pattern : m_patterns) {
        if (MatchPattern(pattern, path))
            return true;
    }
    return false;
}
