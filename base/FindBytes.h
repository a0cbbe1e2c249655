#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// What Find looks for: bytes, some of which may be any byte.
struct BytePattern {
    QByteArray Bytes;
    std::vector<bool> Any; // the byte at this place may be anything ("??")

    int Size() const { return int(Bytes.size()); }
    bool Matches(const QByteArray& in, int at) const
    {
        for (int k = 0; k < Size(); ++k)
            if (!Any[size_t(k)] && in[at + k] != Bytes[k])
                return false;
        return true;
    }
};

// Hex bytes as the find box takes them ("DE AD ?? EF", spaces optional);
// false for anything else.
bool ParseHexPattern(const QString& text, BytePattern& out);
// Text in code page 1251, as the character column shows it; false for a
// character that code page has not.
bool ParseTextPattern(const QString& text, BytePattern& out);
// The first character of `text` that code page 1251 has not (both halves of
// a surrogate pair), or an empty string when it has them all.
QString FirstCharOutside1251(const QString& text);

// The first match at or after `from` (forward) or before it (backward),
// going round the end of the image once; -1 if none. `wrapped` tells
// whether the match lies past the end, counted from the other side.
int FindPattern(const QByteArray& in, const BytePattern& p, int from, bool forward, bool& wrapped);
