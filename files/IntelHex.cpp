#include "files/IntelHex.h"

#include <cstdint>
#include <vector>

RecordLoadResult LoadHexText(const QByteArray& text, ByteImage& image, const ProgressFn& progress, LoadStats* stats)
{
    LoadStats local;
    LoadStats& st = stats ? *stats : local;
    const bool keepPlaced = st.KeepPlaced;
    const bool skipStart = st.SkipStartRecords;
    st = LoadStats{};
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
    RecordReader r(text);
    auto stop = [&](RecordLoadResult result) {
        st.StopLine = r.Number();
        return result;
    };
    while (r.Next()) {
        if (r.Blank())
            continue;
        const QByteArrayView line = r.Line();
        // Positions counted from 1 in the format: count 2-3, offset 4-7, type 8-9, data from 10.
        const long n = r.Field(1, 2);
        const long offset = r.Field(3, 4);
        const long type = r.Field(7, 2);
        if (n < 0 || offset < 0 || type < 0)
            return stop(RecordLoadResult::BadLine);
        switch (type) {
        case 0: {
            if (line.size() < 9 + 2 * n)
                return stop(RecordLoadResult::BadLine);
            for (int k = 0; k < n; ++k)
                if (r.Byte(9 + 2 * k) < 0)
                    return stop(RecordLoadResult::BadLine);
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
        case 1: return stop(RecordLoadResult::Ended);
        case 2:
        case 4: {
            const long v = r.Field(9, 4);
            if (v < 0)
                return stop(RecordLoadResult::BadLine);
            if (type == 2)
                segmentBase = uint32_t(v) * 16u;
            else
                linearBase = uint32_t(v) * 65536u;
            break;
        }
        case 3:
        case 5:
            if (!skipStart)
                return stop(type == 3 ? RecordLoadResult::StartSegment : RecordLoadResult::StartLinear);
            break;
        default: return stop(RecordLoadResult::BadType);
        }
        if (progress)
            progress(int(unsigned(r.Number() - 1) * 100u / count));
    }
    st.StopLine = r.Number() + 1;
    return RecordLoadResult::NoEnd;
}

RecordFault FirstHexFault(const QByteArray& text, bool pastStartRecords)
{
    RecordReader r(text);
    while (r.Next()) {
        if (r.Blank())
            continue;
        const long n = r.Field(1, 2);
        const long type = r.Field(7, 2);
        if (n < 0 || r.Field(3, 4) < 0 || type < 0 || type > 5)
            return {}; // the reader stops here with its own message
        const qsizetype length = 11 + 2 * n;
        if (r.TrimmedSize() != length)
            return {RecordFault::Kind::Length, r.Number(), r.TrimmedSize(), length};
        if (const int at = r.FirstNotHex(1, length))
            return {RecordFault::Kind::NotHex, r.Number(), at, 0};
        // Count, offset, type, data and checksum add up to 0.
        if (r.Sum(1, 5 + int(n)) != 0)
            return {RecordFault::Kind::Checksum, r.Number(), r.Byte(9 + 2 * n), (0x100 - r.Sum(1, 4 + int(n))) & 0xFF};
        if (type == 1 || (!pastStartRecords && (type == 3 || type == 5)))
            return {}; // the reader reads no further
    }
    return {};
}

int FirstCorruptHexLine(const QByteArray& text, bool pastStartRecords) { return FirstHexFault(text, pastStartRecords).Line; }

QByteArray SaveHexText(const ByteImage& image, const ProgressFn& progress, int baseAddress)
{
    const int size = image.Size();
    QByteArray out;
    out.reserve(size / 16 * 45 + 56);
    // Addresses past 0xFFFF take an extended linear address record (type
    // 04) before the first record of each 64 KiB; no record crosses into
    // the next one, so none wraps its 16-bit offset.
    int64_t upper = 0;
    for (int from = 0; from < size;) {
        const int64_t a = int64_t(baseAddress) + from;
        if ((a >> 16) != upper) {
            upper = a >> 16;
            unsigned sum = 0;
            out.append(':');
            AppendHexByte(out, 2, sum);
            AppendHexByte(out, 0, sum);
            AppendHexByte(out, 0, sum);
            AppendHexByte(out, 4, sum);
            AppendHexByte(out, unsigned(upper >> 8) & 0xFF, sum);
            AppendHexByte(out, unsigned(upper) & 0xFF, sum);
            AppendHexByte(out, (0x100 - (sum & 0xFF)) & 0xFF, sum);
            out.append("\r\n", 2);
        }
        // The last record of an image whose size is not a multiple of 16 is shorter.
        const int n = int(qMin<int64_t>(qMin(16, size - from), 0x10000 - (a & 0xFFFF)));
        unsigned sum = 0;
        out.append(':');
        AppendHexByte(out, unsigned(n), sum);
        AppendHexByte(out, unsigned(a >> 8) & 0xFF, sum);
        AppendHexByte(out, unsigned(a) & 0xFF, sum);
        AppendHexByte(out, 0, sum);
        for (int k = from; k < from + n; ++k) {
            char hi = '0', lo = '0';
            image.GetDigits(k, hi, lo);
            AppendHexDigits(out, hi, lo, sum);
        }
        AppendHexByte(out, (0x100 - (sum & 0xFF)) & 0xFF, sum);
        out.append("\r\n", 2);
        if (progress)
            progress(int(int64_t(from) * 100 / size));
        from += n;
    }
    out.append(":00000001FF", 11);
    return out;
}
