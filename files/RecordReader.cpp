#include "files/RecordReader.h"

#include "base/Texts.h"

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
