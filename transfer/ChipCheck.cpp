#include "transfer/ChipCheck.h"

#include "base/Addresses.h"
#include "chips/ChipCatalogue.h"
#include "transfer/ChipAddressing.h"

#include <QStringList>

#include <algorithm>
#include <functional>

namespace {

// The bytes of each read compared: 10 random bytes agree by chance once in
// 2^80. Six reads at most, and a few single bytes, stay within kBudget.
constexpr int kCompare = 10;
constexpr int kBudget = 64;

bool Uniform(const QByteArray& b) { return std::all_of(b.begin(), b.end(), [&](char x) { return x == b[0]; }); }
bool AllFF(const QByteArray& b) { return std::all_of(b.begin(), b.end(), [](char x) { return x == '\xFF'; }); }

class Reader {
public:
    Reader(ChipProgrammer& p, ChipCheck& out) : p_(p), out_(out) {}

    // False when nothing answered (or the adapter cannot make the read), or
    // the transfer failed (Failed() then says so).
    bool Read(int device, const std::vector<uint8_t>& address, int count, QByteArray& got)
    {
        if (failed_)
            return false;
        bool answered = false;
        got.clear();
        const TransferOutcome t = p_.CompareRead(uint8_t(device), address, count, got, answered);
        if (t.Result != TransferResult::Done) {
            out_.Failure = t;
            failed_ = true;
            return false;
        }
        if (!answered || got.size() != count)
            return false;
        out_.BytesRead += count;
        return true;
    }
    // The reads of `asks` in one go, where the way to the chip can; each
    // answered and whole, or false.
    std::vector<bool> ReadAll(const std::vector<ChipProgrammer::CompareAsk>& asks, std::vector<QByteArray>& got)
    {
        std::vector<bool> answered;
        const TransferOutcome t = p_.CompareReads(asks, got, answered);
        if (t.Result != TransferResult::Done) {
            out_.Failure = t;
            failed_ = true;
            return std::vector<bool>(asks.size(), false);
        }
        for (size_t k = 0; k < asks.size(); ++k) {
            answered[k] = answered[k] && got[k].size() == asks[k].Count;
            out_.BytesRead += answered[k] ? asks[k].Count : 0;
        }
        return answered;
    }
    bool Failed() const { return failed_; }

private:
    ChipProgrammer& p_;
    ChipCheck& out_;
    bool failed_ = false;
};

// "an AT24C16A", "a 24E16/25E16", as the name is said.
QString WithArticle(const std::string& name)
{
    const bool an = !name.empty() && std::string("AEFHILMNORSX8").find(name[0]) != std::string::npos;
    return QString::fromLatin1(an ? "an " : "a ") + QString::fromStdString(name);
}

// The catalogue's rows that fit, named as a question: "is it an AT24C16A?".
QString Question(const std::function<bool(const chip&)>& fits, const char* otherwise = "")
{
    QStringList names;
    for (const CatalogueRow& r : ChipCatalogue::Rows())
        if (fits(r.Row))
            names << WithArticle(r.Row.Name);
    if (names.isEmpty())
        return QString();
    return QStringLiteral(": is it %1%2?").arg(names.join(QStringLiteral(" or ")), QLatin1String(otherwise));
}

bool OneAddressByte(const chip& r) { return ChipAddress::HasDevice(r) && r.AddrBytes == 1; }

// What one or two address bytes tell of a chip that has a device address.
enum class Seen { Unknown, OneByte, TwoBytes, NoDevice };

ChipCheck Refused(ChipCheck out, const QString& words)
{
    out.What = ChipCheck::Verdict::Disagrees;
    out.Words = words;
    return out;
}

ChipCheck Unchecked(ChipCheck out)
{
    out.What = ChipCheck::Verdict::CannotTell;
    out.Words = ChipCheck::Unchecked();
    return out;
}

ChipCheck Failed(ChipCheck out)
{
    out.What = ChipCheck::Verdict::Failed;
    return out;
}

// The X24C01 takes its word address in the first byte: a read at word 0 is
// a start and 0x01, which no chip with a device address answers.
ChipCheck CheckNoDevice(ChipProgrammer& p, ChipCheck out)
{
    Reader rd(p, out);
    QByteArray head, device, current;
    const bool answered = rd.Read(0, {}, kCompare, head);
    if (rd.Failed())
        return Failed(out);
    if (answered && !AllFF(head)) {
        out.What = ChipCheck::Verdict::Agrees; // something drove the bus at word 0
        return out;
    }
    // As a chip at 0x50 would be read, then a current-address read there:
    // the X24C01 takes 0xA0 and 0xA1 alike for its word 0x50 and gives the
    // same bytes twice; a chip with a device address goes on from where it was.
    const int at = 0x50;
    const bool a1 = rd.Read(at, {0}, kCompare, device);
    const bool a2 = a1 && rd.Read(at, {}, kCompare, current);
    if (rd.Failed())
        return Failed(out);
    if (a1 && a2 && !Uniform(device) && device != current)
        return Refused(out, QStringLiteral("the chip answers at 0x50 as one with a device address, not with its word address "
                                           "first%1")
                                .arg(Question([](const chip& r) { return OneAddressByte(r) && r.Size == 128; })));
    return Unchecked(out);
}

}  // namespace

QString ChipCheck::Unchecked() { return QStringLiteral("the chip's addressing could not be checked"); }

ChipCheck CheckChip(ChipProgrammer& p, const chip& c)
{
    ChipCheck out;
    if (!ChipAddress::HasDevice(c))
        return CheckNoDevice(p, out);
    Reader rd(p, out);
    const int d = ChipAddress::Device(c, 0);
    const uint8_t k = uint8_t(kCompare);
    // At 0 as two address bytes, at 0 as one, at 10 as two. A chip with two
    // takes the lone byte for the high one and gives what follows the first
    // read (a current-address read), the same as the third. A chip with one
    // takes the second byte for data (abandoned at the repeated start) and
    // gives the same bytes for the first and third, wherever its counter went.
    std::vector<QByteArray> first;
    const std::vector<bool> answered =
        rd.ReadAll({{uint8_t(d), {0, 0}, kCompare}, {uint8_t(d), {0}, kCompare}, {uint8_t(d), {0, k}, kCompare}}, first);
    const bool a1 = answered[0], a2 = answered[1], a3 = answered[2];
    const QByteArray two0 = first[0], one0 = first[1], twoK = first[2];
    if (rd.Failed())
        return Failed(out);
    if (!a1 && !a2 && !a3 && p.SeesAcknowledge()) {
        out.What = ChipCheck::Verdict::NoAnswer;
        return out;
    }
    if (!a1 || !a2 || !a3)
        return Unchecked(out); // an adapter that cannot make every read
    Seen seen = Seen::Unknown;
    if (twoK == one0 && two0 != one0)
        seen = Seen::TwoBytes;
    else if (twoK == two0 && one0 != two0)
        seen = Seen::OneByte;
    else if (two0 == one0 && one0 == twoK && !Uniform(two0) && p.SendsAnyFirstByte()) {
        // The same bytes whatever address was sent: perhaps a chip that takes
        // the device byte for its word address. Only such a chip answers at
        // word 0: its acknowledge, where it can be seen, else its bytes.
        QByteArray head;
        const bool acks = p.SeesAcknowledge();
        if (rd.Read(0, {}, acks ? 1 : kCompare, head) && (acks || !AllFF(head)))
            seen = Seen::NoDevice;
        if (rd.Failed())
            return Failed(out);
    }
    if (seen == Seen::Unknown && two0 == one0 && one0 == twoK && !Uniform(two0)) {
        // A chip of one address byte whose counter the abandoned data byte
        // does not move gives the same bytes all three times. It reads at 64
        // alike with one address byte and with two, and there differs from
        // its start; a chip of two gives what follows (a current-address
        // read) and its own byte 0x4000, or repeating bytes that tell nothing.
        QByteArray one64, two64;
        if (rd.Read(d, {64}, kCompare, one64) && rd.Read(d, {64, 0}, kCompare, two64) && one64 == two64 && one64 != two0)
            seen = Seen::OneByte;
        if (rd.Failed())
            return Failed(out);
    }
    const QString name = QString::fromStdString(c.Name);
    switch (seen) {
    case Seen::Unknown: return Unchecked(out);
    case Seen::NoDevice:
        return Refused(out, QStringLiteral("the chip answers as one without a device address (the word address first), "
                                           "not at 0x%1: is it an X24C01?")
                                .arg(d, 2, 16, QLatin1Char('0')));
    case Seen::TwoBytes:
        if (c.AddrBytes != 2)
            return Refused(out, QStringLiteral("the chip answers as one with two address bytes, not one%1")
                                    .arg(Question([&](const chip& r) { return r.AddrBytes == 2 && r.Size >= c.Size && r.Size <= std::max(c.Size, 2048); },
                                                  c.Size < 2048 ? " or a larger one" : "")));
        break;
    case Seen::OneByte:
        if (c.AddrBytes != 1) {
            const int largest = 2048; // the largest chip with one address byte
            return Refused(out, QStringLiteral("the chip answers as one with one address byte, not two%1")
                                    .arg(Question([&](const chip& r) { return OneAddressByte(r) && r.Size == std::min(c.Size, largest)
                                                                               && r.Bus.Family == ChipFamily::At24; },
                                                  c.Size > largest ? " or a smaller one" : "")));
        }
        break;
    }
    // The addressing agrees. Where the adapter sees acknowledges, each block
    // of the row answers at its own address: the last one, and where it
    // does not, the first that does not is named.
    out.What = ChipCheck::Verdict::Agrees;
    if (c.AddrBytes == 1 && c.Blocks > 1 && p.SeesAcknowledge()) {
        QByteArray one;
        if (rd.Read(ChipAddress::Device(c, c.Blocks - 1), {}, 1, one))
            return out;
        if (rd.Failed())
            return Failed(out);
        for (int b = 1; b < c.Blocks; ++b) {
            const int at = ChipAddress::Device(c, b);
            if (b < c.Blocks - 1 && rd.Read(at, {}, 1, one))
                continue;
            if (rd.Failed())
                return Failed(out);
            return Refused(out, QStringLiteral("the chip answers at 0x%1 but not at 0x%2, where the %3 has its block %4: it is "
                                               "smaller than chosen, or its blocks are at other addresses%5")
                                    .arg(d, 2, 16, QLatin1Char('0'))
                                    .arg(at, 2, 16, QLatin1Char('0'))
                                    .arg(name)
                                    .arg(b)
                                    .arg(Question([&](const chip& r) { return OneAddressByte(r) && r.Bus.BlockShift == c.Bus.BlockShift
                                                                               && r.Size == b * 256 && r.Bus.Family == c.Bus.Family; })));
        }
        return out;
    }
    // Half way up reads as the start where the chip is half as large (or
    // holds a copy: reading cannot tell which).
    const int half = c.Size / 2;
    const bool halves = c.AddrBytes == 2 ? c.Size > 2048 : c.Blocks == 1 && c.Size == 256;
    if (!halves)
        return out;
    QByteArray up;
    if (out.BytesRead + kCompare > kBudget)
        return out;
    const std::vector<uint8_t> at = c.AddrBytes == 2 ? std::vector<uint8_t>{uint8_t(half >> 8), uint8_t(half)} : std::vector<uint8_t>{uint8_t(half)};
    const QByteArray& start = c.AddrBytes == 2 ? two0 : one0;
    if (rd.Read(d, at, kCompare, up) && up == start && !Uniform(start))
        out.SizeNote = QStringLiteral("the chip reads the same at 0000 and %1, as one of %2 bytes would: its size could not be checked")
                           .arg(Hex4(half))
                           .arg(half);
    if (rd.Failed())
        return Failed(out);
    return out;
}
