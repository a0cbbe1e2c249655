// The probe over the chip models, many contents at a time: it is never sure
// of a wrong size, and when it cannot tell, the chip on the clip is among
// the rows it lists. The command-line tests run the same over each real way;
// this one is the fast sweep.
#include "chips/ChipCatalogue.h"
#include "sim/I2cBus.h"
#include "transfer/ChipProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>

namespace {

// The bus as a programmer drives it a condition and a byte at a time, as
// each way does: seeing acknowledges and sending any first byte (the
// CH341A), seeing them and sending 7-bit addresses only (an I2C adapter),
// or seeing none, where nothing answering reads FF (the gateway).
struct Way {
    const char* name;
    bool acks;
    bool anyFirstByte;
};
const Way kWays[] = {{"as the CH341A", true, true}, {"as an I2C adapter", true, false}, {"as the gateway", false, true}};

class BusProgrammer : public ChipProgrammer {
public:
    BusProgrammer(I2cBus& bus, const Way& way) : bus_(bus), acks_(way.acks), anyFirst_(way.anyFirstByte) {}

    TransferOutcome Read(const chip&, ByteImage&, int, int, const ProgressFn&) override { return {TransferResult::SendFailed, 0}; }
    TransferOutcome WriteUnit(const chip&, int, int, bool, const QByteArray&, const ProgressFn&) override
    {
        return {TransferResult::SendFailed, 0};
    }
    TransferOutcome ProbeRead(uint8_t device, const std::vector<uint8_t>& address, int count, QByteArray& out, bool& answered) override
    {
        bool acked = true;
        bus_.StartCondition();
        if (!address.empty()) {
            acked = bus_.SendByte(uint8_t(device << 1), now_);
            for (uint8_t b : address)
                acked = bus_.SendByte(b, now_) && acked;
            bus_.StartCondition();
        }
        acked = bus_.SendByte(uint8_t(device << 1 | 1), now_) && acked;
        out.clear();
        for (int k = 0; k < count; ++k)
            out += char(bus_.ReadByte(k + 1 < count));
        bus_.StopCondition(now_);
        now_ += 1000;
        answered = !acks_ || acked;
        if (!answered)
            out.clear();
        return {};
    }
    bool SeesAcknowledge() const override { return acks_; }
    bool SendsAnyFirstByte() const override { return anyFirst_; }
    QString FailureText() const override { return QString(); }

private:
    I2cBus& bus_;
    bool acks_, anyFirst_;
    uint64_t now_ = 1000000;
};

QByteArray Random(std::mt19937& rng, int n)
{
    QByteArray b(n, '\0');
    for (char& c : b)
        c = char(rng() & 0xFF);
    return b;
}

// The kinds of contents swept, each drawn afresh for every trial.
QByteArray Contents(int kind, int size, std::mt19937& rng)
{
    auto below = [&](int n) { return int(rng() % unsigned(std::max(1, n))); };
    QByteArray b = Random(rng, size);
    switch (kind) {
    case 0: // random
        break;
    case 1: { // sparse: one stretch of data, FF elsewhere
        const int at = below(size), length = 1 + below(size / 2);
        b = QByteArray(size, '\xFF');
        b.replace(at, std::min(length, size - at), Random(rng, std::min(length, size - at)));
        break;
    }
    case 2: { // a zeroed header, and a zeroed record at a power of two
        const int header = 1 + below(80), at = 128 << below(9);
        b.replace(0, header, QByteArray(header, '\0'));
        if (at + header <= size)
            b.replace(at, header, QByteArray(header, '\0'));
        break;
    }
    case 3: { // FF at both ends
        const int head = 1 + below(48), tail = 1 + below(48);
        b.replace(0, head, QByteArray(head, '\xFF'));
        b.replace(size - tail, tail, QByteArray(tail, '\xFF'));
        break;
    }
    case 4: { // a pattern repeated throughout
        const int period = 2 << below(10);
        if (period < size)
            b = b.left(period).repeated(size / period);
        break;
    }
    case 5: { // a header copied at a power of two
        const int length = 16 + below(200), at = 128 << below(9);
        if (at + length <= size)
            b.replace(at, length, b.left(length));
        break;
    }
    case 6: { // a few bytes in a blank chip
        b = QByteArray(size, '\xFF');
        for (int n = 1 + below(8); n > 0; --n)
            b[below(size)] = char(rng() & 0xFF);
        break;
    }
    default: // one value
        b = QByteArray(size, char(rng() & 0xFF));
    }
    return b;
}

std::set<std::string> Listed(const ProbeReport& r)
{
    std::set<std::string> names;
    for (const ProbeGeometry& g : r.Fits)
        for (const CatalogueRow* c : g.Chips)
            names.insert(c->Row.Name);
    return names;
}

}  // namespace

TEST(ChipProbe, NeverSureOfAWrongSizeAndTheChipIsAmongTheRows)
{
    std::mt19937 rng(38);
    for (const Way& way : kWays)
        for (const CatalogueRow& row : ChipCatalogue::Rows())
            for (int kind = 0; kind < 8 && (way.anyFirstByte || row.Row.Bus.Address != 0); ++kind)
                for (int trial = 0; trial < 12; ++trial) {
                    const QByteArray image = Contents(kind, row.Row.Size, rng);
                    I2cBus bus;
                    Eeprom& chip = bus.Add(row.Row);
                    std::copy(image.begin(), image.end(), chip.Memory.begin());
                    BusProgrammer p(bus, way);
                    const ProbeReport r = ProbeChip(p);
                    SCOPED_TRACE(testing::Message() << row.Row.Name << ", contents " << kind << ", trial " << trial
                                                    << ", " << way.name << ": "
                                                    << DescribeProbe(r).join(QStringLiteral("; ")).toStdString() << "; " << r.Why.toStdString());
                    ASSERT_TRUE(r.What == ProbeReport::Verdict::Certain || r.What == ProbeReport::Verdict::CannotTell);
                    // Sure only of the chip's size, and the chip among the rows,
                    // unless it holds a smaller one's image twice from its
                    // start, which reads as that one (as the output says).
                    const bool copies = std::any_of(r.Fits.begin(), r.Fits.end(), [&](const ProbeGeometry& g) {
                        return g.Size < row.Row.Size && image.mid(g.Size, g.Size) == image.left(g.Size);
                    });
                    if (r.What == ProbeReport::Verdict::Certain) {
                        ASSERT_EQ(r.Fits.size(), 1u);
                        if (!copies) {
                            EXPECT_EQ(r.Fits[0].Size, row.Row.Size);
                        }
                    }
                    if (!copies) {
                        EXPECT_EQ(Listed(r).count(row.Row.Name), 1u);
                    }
                    EXPECT_EQ(chip.WrittenBytes, 0u);
                    // Random contents are always found.
                    if (kind == 0) {
                        EXPECT_EQ(r.What, ProbeReport::Verdict::Certain);
                    }
                }
}

// The chips whose blocks the device address chooses: the same promises, and
// random contents name the AT24CM01/02 for sure, while the 24xx1025,
// 24xx1026 and 24xx515 read as a chip of one block there too and are never sure.
TEST(ChipProbe, TheLargerChipsByTheirBlockBits)
{
    struct Case {
        const char* chip;
        bool sure; // with random contents
    };
    const Case cases[] = {{"AT24CM01", true}, {"AT24CM02", true}, {"24LC1025", false}, {"24LC515", false}, {"24LC1026", false}};
    std::mt19937 rng(39);
    for (const Way& way : kWays)
        for (const Case& k : cases)
            for (int kind = 0; kind < 8; ++kind)
                for (int trial = 0; trial < 3; ++trial) {
                    const chip& c = ChipCatalogue::FindByName(k.chip)->Row;
                    const QByteArray image = Contents(kind, c.Size, rng);
                    I2cBus bus;
                    Eeprom& chip = bus.Add(c);
                    std::copy(image.begin(), image.end(), chip.Memory.begin());
                    BusProgrammer p(bus, way);
                    const ProbeReport r = ProbeChip(p);
                    SCOPED_TRACE(testing::Message() << k.chip << ", contents " << kind << ", trial " << trial << ", " << way.name
                                                    << ": " << DescribeProbe(r).join(QStringLiteral("; ")).toStdString() << "; "
                                                    << r.Why.toStdString());
                    ASSERT_TRUE(r.What == ProbeReport::Verdict::Certain || r.What == ProbeReport::Verdict::CannotTell);
                    const bool copies = std::any_of(r.Fits.begin(), r.Fits.end(), [&](const ProbeGeometry& g) {
                        return g.Size < c.Size && image.mid(g.Size, g.Size) == image.left(g.Size);
                    });
                    if (r.What == ProbeReport::Verdict::Certain && !copies) {
                        EXPECT_EQ(r.Fits[0].Size, c.Size);
                    }
                    if (kind == 0) {
                        EXPECT_EQ(Listed(r).count(c.Name), 1u);
                        EXPECT_EQ(r.What == ProbeReport::Verdict::Certain, k.sure);
                    }
                    EXPECT_EQ(chip.WrittenBytes, 0u);
                }
}
