/*
 * Turns typed hex pairs or text into a byte pattern and searches an image for it in either
 * direction, going round the end once. A parser that succeeds leaves Bytes and Any equal in
 * length, as Matches needs. After a failure the pattern may be half filled and must not be used.
 */
#include "base/FindBytes.h"

#include "base/HexDigits.h"

#include <QStringEncoder>

bool ParseHexPattern(const QString& text, BytePattern& out)
{
    out = BytePattern{};
    QString digits;
    // Spaces go before pairing, so "D EAD" reads as DE AD.
    for (QChar c : text)
        if (!c.isSpace())
            digits += c;
    if (digits.isEmpty() || digits.size() % 2 != 0)
        return false;
    for (int i = 0; i < digits.size(); i += 2) {
        if (digits[i] == QLatin1Char('?') && digits[i + 1] == QLatin1Char('?')) {
            // The zero only holds the place; Matches skips it because Any is true.
            out.Bytes.append('\0');
            out.Any.push_back(true);
            continue;
        }
        const int hi = HexDigitValue(digits[i]), lo = HexDigitValue(digits[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        out.Bytes.append(char(hi << 4 | lo));
        out.Any.push_back(false);
    }
    return true;
}

bool ParseTextPattern(const QString& text, BytePattern& out)
{
    out = BytePattern{};
    if (text.isEmpty())
        return false;
    QStringEncoder encoder("windows-1251");
    if (!encoder.isValid())
        return false;
    out.Bytes = encoder.encode(text);
    if (encoder.hasError() || out.Bytes.size() != text.size())
        return false;
    out.Any.assign(size_t(out.Bytes.size()), false);
    return true;
}

QString FirstCharOutside1251(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const QString ch = text.mid(i, pair ? 2 : 1);
        // A new encoder for each character, so an earlier state cannot affect this result.
        QStringEncoder encoder("windows-1251");
        const QByteArray b = encoder.encode(ch);
        if (encoder.hasError() || b.size() != 1)
            return ch;
        if (pair)
            ++i;
    }
    return QString();
}

int FindPattern(const QByteArray& in, const BytePattern& p, int from, bool forward, bool& wrapped)
{
    wrapped = false;
    // 8 bytes and a pattern of 3 give 5; a pattern longer than the image gives a negative number.
    const int last = int(in.size()) - p.Size(); // the last place a match can start
    if (p.Size() == 0 || last < 0)
        return -1;
    if (forward) {
        for (int at = qMax(from, 0); at <= last; ++at)
            if (p.Matches(in, at))
                return at;
        for (int at = 0; at <= last && at < from; ++at)
            if (p.Matches(in, at)) {
                wrapped = true;
                return at;
            }
        return -1;
    }
    // Starts below `from`, so a match at `from` itself is found only after wrapping.
    for (int at = qMin(from - 1, last); at >= 0; --at)
        if (p.Matches(in, at))
            return at;
    for (int at = last; at >= from && at >= 0; --at)
        if (p.Matches(in, at)) {
            wrapped = true;
            return at;
        }
    return -1;
}
