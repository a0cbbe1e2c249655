#include "files/RecordReader.h"

#include "base/Texts.h"
#include "base/Translation.h"

#include <cstring>

const char* RecordLoadFailureText(RecordLoadResult r)
{
    switch (r) {
    case RecordLoadResult::Ended: return nullptr;
    case RecordLoadResult::StartSegment: return Texts::Hex8086;
    case RecordLoadResult::StartLinear: return Texts::Hex80386;
    case RecordLoadResult::BadType:
    case RecordLoadResult::BadLine: return Texts::HexBadFormat;
    case RecordLoadResult::NoEnd: return Texts::HexNoEnd;
    }
    return nullptr;
}

QString RecordFaultWords(const RecordFault& f)
{
    const auto hex = [](qint64 v, int width) { return QString::number(v, 16).toUpper().rightJustified(width, QLatin1Char('0')); };
    const QString line = QString::number(f.Line);
    switch (f.What) {
    case RecordFault::Kind::None: return QString();
    case RecordFault::Kind::Length: return Tr8(Texts::FaultLength).arg(line).arg(f.Found).arg(f.Wanted);
    case RecordFault::Kind::NotHex: return Tr8(Texts::FaultNotHex).arg(line).arg(f.Found);
    case RecordFault::Kind::Checksum: return Tr8(Texts::FaultChecksum).arg(line, hex(f.Found, 2), hex(f.Wanted, 2));
    case RecordFault::Kind::PastEnd: return Tr8(Texts::FaultPastEnd).arg(line, hex(f.Found, 4), hex(f.Wanted, 4));
    case RecordFault::Kind::Count: return Tr8(Texts::FaultCount).arg(line).arg(f.Found).arg(f.Wanted);
    case RecordFault::Kind::AfterEnd: return Tr8(Texts::FaultAfterEnd).arg(line);
    case RecordFault::Kind::Unreadable: return Tr8(Texts::FaultUnreadable).arg(line);
    }
    return QString();
}

bool NextLine(const QByteArray& text, qsizetype& pos, QByteArrayView& line)
{
    const qsizetype n = text.size();
    if (pos >= n)
        return false;
    const char* t = text.constData();
    // The line ends at the first CR or LF.
    const char* stop = static_cast<const char*>(std::memchr(t + pos, '\n', size_t(n - pos)));
    if (!stop)
        stop = t + n;
    if (const char* cr = static_cast<const char*>(std::memchr(t + pos, '\r', size_t(stop - (t + pos)))))
        stop = cr;
    qsizetype i = stop - t;
    line = QByteArrayView(t + pos, i - pos);
    if (i < n) {
        if (t[i] == '\r' && i + 1 < n && t[i + 1] == '\n')
            ++i;
        ++i;
    }
    pos = i;
    return true;
}
