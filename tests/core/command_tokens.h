#pragma once
// Splits a command text the way the encoder engine does: blanks separate tokens, double
// quotes group, and inside quotes a backslash escapes `"` and `\`.
#include <QString>
#include <QStringList>

inline QStringList SplitCommandText(const QString& text, bool* ok = nullptr)
{
    QStringList tokens;
    QString token;
    bool inToken = false;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('\\') && i + 1 < text.size() &&
                (text[i + 1] == QLatin1Char('"') || text[i + 1] == QLatin1Char('\\'))) {
                token += text[++i];
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                token += c;
            }
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (inToken)
                tokens.append(token);
            token.clear();
            inToken = false;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            inToken = true;
        } else {
            token += c;
            inToken = true;
        }
    }
    if (inToken)
        tokens.append(token);
    if (ok)
        *ok = !quoted;
    return tokens;
}
