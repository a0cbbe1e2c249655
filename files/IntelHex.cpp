#include "files/IntelHex.h"

#include "base/Texts.h"

#include <cstring>

#include <vector>

const char* HexLoadFailureText(HexLoadResult r)
{
    switch (r) {
    case HexLoadResult::Ended: return nullptr;
    case HexLoadResult::StartSegment: return Texts::Hex8086;
    case HexLoadResult::StartLinear: return Texts::Hex80386;
    case HexLoadResult::BadType:
    case HexLoadResult::BadLine: return Texts::HexBadFormat;
    case HexLoadResult::NoEnd: return Texts::HexNoEnd;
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

namespace {

int HexValue(char c)
{
    return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

char HexDigit(int v) { return "0123456789ABCDEF"[v & 15]; }

// The value of `digits` hex digits at 0-based index `at`; -1 if the line is
// too short or holds something else there.
long Field(QByteArrayView line, int at, int digits)
{
    if (line.size() < at + digits)
        return -1;
    long v = 0;
    for (int i = 0; i < digits; ++i) {
        const int d = HexValue(line[at + i]);
        if (d < 0)
            return -1;
        v = v * 16 + d;
    }
    return v;
}

bool IsBlank(QByteArrayView line)
{
    for (char c : line)
        if (c != ' ' && c != '\t')
            return false;
    return true;
}

}  // namespace

HexLoadResult LoadHexText(const QByteArray& text, ByteImage& image, const ProgressFn& progress,
                          HexLoadStats* stats)
{
    HexLoadStats local;
    HexLoadStats& st = stats ? *stats : local;
    const bool keepPlaced = st.KeepPlaced;
    const bool skipStart = st.SkipStartRecords;
    st = HexLoadStats{};
    st.KeepPlaced = keepPlaced;
    st.SkipStartRecords = skipStart;
    const int chipSize = image.Size();
    std::vector<bool> covered(stats ? size_t(chipSize) : 0);
    // The lines are counted only for a progress bar.
    unsigned count = 0;
    for (qsizetype pos = 0; progress && pos < text.size();) {
        QByteArrayView line;
        NextLine(text, pos, line);
        ++count;
    }
    uint32_t segmentBase = 0;
    uint32_t linearBase = 0;
    qsizetype pos = 0;
    QByteArrayView line;
    unsigned i = 0;
    auto stop = [&](HexLoadResult r) {
        st.StopLine = int(i) + 1;
        return r;
    };
    for (; NextLine(text, pos, line); ++i) {
        if (IsBlank(line))
            continue;
        // Positions counted from 1 in the format: count 2-3, offset 4-7, type 8-9, data from 10.
        const long n = Field(line, 1, 2);
        const long offset = Field(line, 3, 4);
        const long type = Field(line, 7, 2);
        if (n < 0 || offset < 0 || type < 0)
            return stop(HexLoadResult::BadLine);
        switch (type) {
        case 0: {
            if (line.size() < 9 + 2 * n)
                return stop(HexLoadResult::BadLine);
            for (int k = 0; k < n; ++k)
                if (HexValue(line[9 + 2 * k]) < 0 || HexValue(line[10 + 2 * k]) < 0)
                    return stop(HexLoadResult::BadLine);
            for (int k = 0; k < n; ++k) {
                const uint32_t a = linearBase + segmentBase + uint32_t(offset) + uint32_t(k);
                if (a < uint32_t(chipSize)) {
                    image.SetDigits(int(a), line[9 + 2 * k], line[10 + 2 * k]);
                    if (stats && !covered[a]) {
                        covered[a] = true;
                        ++st.Covered;
                        if (keepPlaced)
                            st.Placed.push_back(int(a));
                    }
                } else {
                    ++st.Dropped;
                }
            }
            break;
        }
        case 1: return stop(HexLoadResult::Ended);
        case 2:
        case 4: {
            const long v = Field(line, 9, 4);
            if (v < 0)
                return stop(HexLoadResult::BadLine);
            if (type == 2)
                segmentBase = uint32_t(v) * 16u;
            else
                linearBase = uint32_t(v) * 65536u;
            break;
        }
        case 3:
        case 5:
            if (!skipStart)
                return stop(type == 3 ? HexLoadResult::StartSegment : HexLoadResult::StartLinear);
            break;
        default: return stop(HexLoadResult::BadType);
        }
        if (progress)
            progress(int(i * 100u / count));
    }
    st.StopLine = int(i) + 1;
    return HexLoadResult::NoEnd;
}

int FirstCorruptHexLine(const QByteArray& text, bool pastStartRecords)
{
    qsizetype pos = 0;
    QByteArrayView line;
    for (int number = 1; NextLine(text, pos, line); ++number) {
        if (IsBlank(line))
            continue;
        const long n = Field(line, 1, 2);
        const long type = Field(line, 7, 2);
        if (n < 0 || Field(line, 3, 4) < 0 || type < 0 || type > 5)
            return 0; // the reader stops here with its own message
        qsizetype end = line.size();
        while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\t'))
            --end;
        if (end != 11 + 2 * n)
            return number;
        unsigned sum = 0;
        for (int k = 0; k < 5 + n; ++k) {
            const long v = Field(line, 1 + 2 * k, 2);
            if (v < 0)
                return number;
            sum += unsigned(v);
        }
        if (sum % 256 != 0)
            return number;
        if (type == 1 || (!pastStartRecords && (type == 3 || type == 5)))
            return 0; // the reader reads no further
    }
    return 0;
}

QByteArray SaveHexText(const ByteImage& image, const ProgressFn& progress, int baseAddress)
{
    const int size = image.Size();
    QByteArray out;
    out.reserve(size / 16 * 45 + 56);
    for (int from = 0; from < size; from += 16) {
        // The last record of an image whose size is not a multiple of 16 is shorter.
        const int n = qMin(16, size - from);
        const int a = baseAddress + from;
        const char rec[9] = {':', HexDigit(n >> 4), HexDigit(n), HexDigit(a >> 12), HexDigit(a >> 8),
                             HexDigit(a >> 4), HexDigit(a), '0', '0'};
        out.append(rec, 9);
        uint8_t sum = uint8_t(n + ((a >> 8) & 0xFF) + (a & 0xFF));
        for (int k = from; k < from + n; ++k) {
            char hi = '0', lo = '0';
            image.GetDigits(k, hi, lo);
            out.append(hi);
            out.append(lo);
            sum = uint8_t(sum + HexValue(hi) * 16 + HexValue(lo));
        }
        const uint8_t check = uint8_t(0x100 - sum);
        out.append(HexDigit(check >> 4));
        out.append(HexDigit(check));
        out.append("\r\n", 2);
        if (progress)
            progress(from * 100 / size);
    }
    out.append(":00000001FF", 11);
    return out;
}
