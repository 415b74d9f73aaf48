#pragma once
// CFileFilter: a list of wildcard patterns separated by semicolons, matched against full
// paths; MatchPattern is the wildcard matcher.
#include <QString>
#include <QStringList>

// Matches the whole text against the pattern, letter case ignored:
//   ?  one character          *  any run of characters (also none)
//   [set] one character of the set: characters and ranges such as a-z; "!" right after
//         "[" inverts it; a set without its closing "]" matches nothing
//   `c  the character c itself (also inside a set); a "`" at the end matches nothing
//   !  the rest of the pattern must NOT match the rest of the text; at the end, nothing
bool MatchPattern(const QString& pattern, const QString& text);

// The extensions (lower case, without the dot) of the files the engine reads as video:
// those of every video format the catalog writes, and the other common containers.
const QStringList& GetVideoFileExtensions();
// Those extensions as a filter text ("*.3g2;*.3gp;..."): the factory DefaultFilter, so a
// folder adds its videos, whatever their container.
QString GetVideoFileFilter();

class CFileFilter
{
public:
    // The patterns are used exactly as typed (no blanks are trimmed). An empty text or
    // "*" lets every path pass.
    explicit CFileFilter(const QString& filterText);

    // True when at least one pattern matches the whole path.
    bool Matches(const QString& path) const;

private:
    bool m_all = false;
    QStringList m_patterns;
};
