#include "files/SRecord.h"

namespace {

// Address bytes of a record type; 0 for one that carries no address we use.
int AddressBytes(char type)
{
    switch (type) {
    case '0': case '1': case '5': case '9': return 2;
    case '2': case '6': case '8': return 3;
    case '3': case '7': return 4;
    default: return 0;
    }
}

// One record, taken apart: its type, address and data.
struct Record {
    char Type = 0;
    uint32_t Address = 0;
    int DataAt = 0; // pair index of the first data byte
    int DataCount = 0;
};

// The S-record fields over the shared reader: pairs of digits counted from
// the one after "Sn" (pair 0 is the count).
class SRecordReader : public RecordReader {
public:
    using RecordReader::RecordReader;

    int Pair(int k) const { return Byte(2 + 2 * qsizetype(k)); }
    bool StartsAs(char type) const
    {
        const QByteArrayView line = Line();
        return line.size() >= 2 && (line[0] == 'S' || line[0] == 's') && line[1] == type;
    }
    // False when the line is not a whole record of hex digits.
    bool Take(Record& r) const
    {
        const QByteArrayView line = Line();
        if (line.size() < 4 || (line[0] != 'S' && line[0] != 's') || line[1] < '0' || line[1] > '9')
            return false;
        r.Type = line[1];
        const int count = Pair(0);
        const int width = AddressBytes(r.Type);
        if (count < 0 || width == 0 || count < width + 1 || line.size() < 4 + 2 * qsizetype(count))
            return false;
        r.Address = 0;
        for (int k = 1; k <= width; ++k) {
            const int b = Pair(k);
            if (b < 0)
                return false;
            r.Address = r.Address << 8 | uint32_t(b);
        }
        r.DataAt = 1 + width;
        r.DataCount = count - width - 1;
        // The data and the checksum.
        return Sum(2 + 2 * qsizetype(r.DataAt), r.DataCount + 1) >= 0;
    }
};

}  // namespace

RecordLoadResult LoadSRecordText(const QByteArray& text, ByteImage& image, const ProgressFn& progress, LoadStats* stats)
{
    LoadStats local;
    LoadStats& st = stats ? *stats : local;
    st.Dropped = st.Covered = 0;
    st.StopLine = 0;
    st.Placed.clear();
    const int chipSize = image.Size();
    std::vector<bool> covered(static_cast<size_t>(chipSize));
    SRecordReader reader(text);
    while (reader.Next()) {
        if (reader.Blank())
            continue;
        Record r;
        if (reader.StartsAs('4')) {
            st.StopLine = reader.Number();
            return RecordLoadResult::BadType;
        }
        if (!reader.Take(r)) {
            st.StopLine = reader.Number();
            return RecordLoadResult::BadLine;
        }
        if (r.Type >= '7') {
            st.StopLine = reader.Number();
            return RecordLoadResult::Ended;
        }
        if (r.Type < '1' || r.Type > '3')
            continue; // a header or a count
        const QByteArrayView line = reader.Line();
        for (int k = 0; k < r.DataCount; ++k) {
            const uint64_t a = uint64_t(r.Address) + uint64_t(k);
            if (a >= uint64_t(chipSize)) {
                ++st.Dropped;
                continue;
            }
            const qsizetype at = 2 + 2 * qsizetype(r.DataAt + k);
            image.SetDigits(int(a), line[at], line[at + 1]);
            if (!covered[size_t(a)]) {
                covered[size_t(a)] = true;
                ++st.Covered;
                if (st.KeepPlaced)
                    st.Placed.push_back(int(a));
            }
        }
        if (progress)
            progress(int(reader.Position() * 100 / qMax<qsizetype>(text.size(), 1)));
    }
    // An end record is not required: srec_cat, for one, writes none
    // unless it is given a start address.
    st.StopLine = reader.Number() + 1;
    return RecordLoadResult::Ended;
}

RecordFault FirstSRecordFault(const QByteArray& text, int chipSize)
{
    uint32_t dataRecords = 0;
    bool ended = false;
    SRecordReader reader(text);
    while (reader.Next()) {
        if (reader.Blank())
            continue;
        const int number = reader.Number();
        // Records after the end record are never read: a file cut and
        // pasted together, whose second part would be lost without a word.
        if (ended)
            return {RecordFault::Kind::AfterEnd, number};
        Record r;
        if (!reader.Take(r)) {
            const QByteArrayView line = reader.Line();
            if (!(line.size() >= 2 && (line[0] == 'S' || line[0] == 's') && line[1] != '4' && AddressBytes(line[1])))
                return {};
            const int count = reader.Pair(0);
            const qsizetype length = count < 0 ? line.size() : 4 + 2 * qsizetype(count);
            if (const int at = reader.FirstNotHex(2, length))
                return {RecordFault::Kind::NotHex, number, at};
            if (line.size() < length)
                return {RecordFault::Kind::Length, number, reader.TrimmedSize(), length};
            return {RecordFault::Kind::Unreadable, number};
        }
        const int count = reader.Pair(0);
        const qsizetype length = 4 + 2 * qsizetype(count);
        if (reader.TrimmedSize() != length)
            return {RecordFault::Kind::Length, number, reader.TrimmedSize(), length};
        // Count, address, data and checksum add up to FF.
        if (reader.Sum(2, count + 1) != 0xFF)
            return {RecordFault::Kind::Checksum, number, reader.Pair(count), ~reader.Sum(2, count) & 0xFF};
        if (r.Type >= '1' && r.Type <= '3' && r.DataCount > 0 && uint64_t(r.Address) + uint64_t(r.DataCount) > uint64_t(chipSize))
            return {RecordFault::Kind::PastEnd, number, qMax<qint64>(r.Address, chipSize), chipSize - 1};
        if (r.Type >= '1' && r.Type <= '3')
            ++dataRecords;
        // A count (S5, S6) that is not the number of data records before it:
        // records were lost or added.
        if ((r.Type == '5' || r.Type == '6') && r.Address != dataRecords)
            return {RecordFault::Kind::Count, number, r.Address, dataRecords};
        if (r.Type >= '7')
            ended = true;
    }
    return {};
}

int FirstCorruptSRecordLine(const QByteArray& text, int chipSize) { return FirstSRecordFault(text, chipSize).Line; }

namespace {

void AppendRecord(QByteArray& out, char type, uint32_t address, int width, const char* hiLo, int pairs)
{
    unsigned sum = 0;
    out.append('S');
    out.append(type);
    AppendHexByte(out, unsigned(width + pairs + 1), sum);
    for (int k = width - 1; k >= 0; --k)
        AppendHexByte(out, (address >> (8 * k)) & 0xFF, sum);
    for (int k = 0; k < pairs; ++k)
        AppendHexDigits(out, hiLo[2 * k], hiLo[2 * k + 1], sum);
    AppendHexByte(out, ~sum & 0xFF, sum);
    out.append("\r\n", 2);
}

}  // namespace

QByteArray SaveSRecordText(const ByteImage& image, int addressBytes, const ProgressFn& progress, int baseAddress)
{
    const int width = qBound(2, addressBytes, 4);
    const char dataType = char('0' + width - 1); // S1, S2, S3
    const char endType = char('0' + 11 - width); // S9, S8, S7
    constexpr int kPerRecord = 32;
    const int size = image.Size();
    QByteArray out;
    out.reserve(size / kPerRecord * (12 + 2 * kPerRecord) + 64);
    const char header[] = "6275726E7769636B"; // "burnwick"
    AppendRecord(out, '0', 0, 2, header, 8);
    char digits[2 * kPerRecord];
    int records = 0;
    for (int a = 0; a < size; a += kPerRecord) {
        const int n = qMin(kPerRecord, size - a);
        for (int k = 0; k < n; ++k)
            image.GetDigits(a + k, digits[2 * k], digits[2 * k + 1]);
        AppendRecord(out, dataType, uint32_t(baseAddress + a), width, digits, n);
        ++records;
        if (progress && a % 1024 == 0)
            progress(int(qint64(a) * 100 / size));
    }
    // The count of data records: S5 with 16 bits, S6 with 24.
    if (records <= 0xFFFF)
        AppendRecord(out, '5', uint32_t(records), 2, nullptr, 0);
    else
        AppendRecord(out, '6', uint32_t(records), 3, nullptr, 0);
    AppendRecord(out, endType, 0, width, nullptr, 0);
    return out;
}
