#pragma once

#include <QList>
#include <QString>

// Text that came from outside (a name in a map, a file's name) as it may be
// shown on a terminal or in the window: a control character would clear a
// terminal, overwrite a line or cut a name short, and a bidirectional
// control turns the text round, so each is written out as \xNN or \uNNNN.
inline bool IsHiddenControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F
           || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// The first such character of `s`, or -1 for none (a NUL is one).
inline long FirstHiddenControl(const QString& s)
{
    for (const char32_t c : s.toUcs4())
        if (IsHiddenControl(c))
            return long(c);
    return -1;
}

// `keepLineBreaks` keeps \n (and \t) as they are, for a message of several
// lines of the program's own.
inline QString Visible(const QString& s, bool keepLineBreaks = false)
{
    bool plain = true;
    for (const QChar ch : s)
        plain = plain && !IsHiddenControl(ch.unicode()) && !ch.isSurrogate();
    if (plain)
        return s;
    QString out;
    out.reserve(s.size() + 8);
    for (const char32_t c : s.toUcs4()) {
        if (keepLineBreaks && (c == '\n' || c == '\t'))
            out += QChar(char16_t(c));
        else if (c <= 0xFF && IsHiddenControl(c))
            out += QStringLiteral("\\x") + QString::number(uint(c), 16).toUpper().rightJustified(2, QLatin1Char('0'));
        else if (IsHiddenControl(c))
            out += QStringLiteral("\\u") + QString::number(uint(c), 16).toUpper().rightJustified(4, QLatin1Char('0'));
        else
            out += QString::fromUcs4(&c, 1);
    }
    return out;
}
