/*
 * Computes plain sums and table-driven CRCs from one static list of parameter rows. The first call
 * of ChecksumAlgorithms builds the list and gives each CRC row its step table, which Compute then
 * reads. FindChecksumAlgorithm returns a pointer into that list, so it stays valid while the
 * program runs, or null for an unknown name.
 */
#include "maps/ChecksumAlgorithms.h"

namespace {

// Reverses the low `bits` bits and drops those above: Reflect(0x01, 8) is 0x80.
uint32_t Reflect(uint32_t v, int bits)
{
    uint32_t r = 0;
    for (int i = 0; i < bits; ++i)
        if (v & (1u << i))
            r |= 1u << (bits - 1 - i);
    return r;
}

// Width 32 is a case of its own because shifting a 32-bit value by 32 is undefined.
uint32_t Mask(int width) { return width == 32 ? 0xFFFFFFFFu : (1u << width) - 1; }

// The register after eight steps of the most significant bit first, from
// byte value i at its top.
std::array<uint32_t, 256> MakeTable(const ChecksumAlgorithm& a)
{
    std::array<uint32_t, 256> t{};
    const uint32_t top = 1u << (a.Width - 1);
    const uint32_t mask = Mask(a.Width);
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t crc = i << (a.Width - 8);
        // With width 8 and poly 0x07, byte 1 shifts up to 0x80 in seven steps; the eighth pushes
        // the top bit out and leaves 0x07.
        for (int k = 0; k < 8; ++k)
            crc = (crc & top) ? ((crc << 1) ^ a.Poly) & mask : (crc << 1) & mask;
        t[i] = crc;
    }
    return t;
}

uint32_t Crc(const ChecksumAlgorithm& a, const char* data, int size)
{
    static const std::array<uint8_t, 256> reflected = [] {
        std::array<uint8_t, 256> r{};
        for (uint32_t i = 0; i < 256; ++i)
            r[i] = uint8_t(Reflect(i, 8));
        return r;
    }();
    const uint32_t mask = Mask(a.Width);
    const int shift = a.Width - 8;
    uint32_t crc = a.Init;
    for (int n = 0; n < size; ++n) {
        uint8_t b = uint8_t(data[n]);
        if (a.RefIn)
            b = reflected[b];
        // The register's top byte and the data byte choose the entry. At width 8 the mask removes
        // the shifted register, so the entry alone remains.
        crc = ((crc << 8) ^ a.Table[((crc >> shift) ^ b) & 0xFF]) & mask;
    }
    // The register runs most significant bit first for every row; reflected CRCs differ only in
    // turning each input byte and this result round.
    if (a.RefOut)
        crc = Reflect(crc, a.Width);
    return (crc ^ a.XorOut) & mask;
}

}  // namespace

uint32_t ChecksumAlgorithm::Compute(const char* data, int size) const
{
    uint32_t sum = 0;
    switch (What) {
    case Kind::Crc: return Crc(*this, data, size);
    case Kind::Sum8:
    case Kind::Sum16:
    case Kind::Neg8:
        for (int n = 0; n < size; ++n)
            sum += uint8_t(data[n]);
        // Neg8 is what brings the byte sum to 0 modulo 256: a sum of 0xDD gives 0x23. The last
        // mask turns 0x100 into 0 when the low byte is 0.
        return What == Kind::Sum16 ? sum & 0xFFFF : What == Kind::Sum8 ? sum & 0xFF : (0x100 - (sum & 0xFF)) & 0xFF;
    case Kind::Xor8:
        for (int n = 0; n < size; ++n)
            sum ^= uint8_t(data[n]);
        return sum;
    }
    return 0;
}

const std::vector<ChecksumAlgorithm>& ChecksumAlgorithms()
{
    using K = ChecksumAlgorithm::Kind;
    static const std::vector<ChecksumAlgorithm> rows = [] {
        std::vector<ChecksumAlgorithm> r{
        {"sum8", 8, 0, 0, false, false, 0, 0xDD, K::Sum8},
        {"sum16", 16, 0, 0, false, false, 0, 0x01DD, K::Sum16},
        {"xor8", 8, 0, 0, false, false, 0, 0x31, K::Xor8},
        {"neg8", 8, 0, 0, false, false, 0, 0x23, K::Neg8},
        {"CRC-8/SMBUS", 8, 0x07, 0x00, false, false, 0x00, 0xF4, K::Crc},
        {"CRC-16/XMODEM", 16, 0x1021, 0x0000, false, false, 0x0000, 0x31C3, K::Crc},
        {"CRC-16/IBM-3740", 16, 0x1021, 0xFFFF, false, false, 0x0000, 0x29B1, K::Crc},
        {"CRC-16/MODBUS", 16, 0x8005, 0xFFFF, true, true, 0x0000, 0x4B37, K::Crc},
        {"CRC-16/ARC", 16, 0x8005, 0x0000, true, true, 0x0000, 0xBB3D, K::Crc},
        {"CRC-32/ISO-HDLC", 32, 0x04C11DB7, 0xFFFFFFFF, true, true, 0xFFFFFFFF, 0xCBF43926, K::Crc},
        };
        for (ChecksumAlgorithm& a : r)
            if (a.What == K::Crc)
                a.Table = MakeTable(a);
        return r;
    }();
    return rows;
}

const ChecksumAlgorithm* FindChecksumAlgorithm(const QString& name)
{
    for (const ChecksumAlgorithm& a : ChecksumAlgorithms())
        if (name == QLatin1String(a.Name))
            return &a;
    return nullptr;
}
