#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

// A checksum as a device keeps it beside its data: the simple sums by their
// usual names, and the CRCs by their names in the catalogue of
// parametrised CRC algorithms (width, poly, init, reflection, xorout), with
// the catalogue's check value over "123456789".
struct ChecksumAlgorithm {
    const char* Name;
    int Width; // bits: 8, 16 or 32
    // A CRC's parameters; Poly 0 for a plain sum.
    uint32_t Poly, Init;
    bool RefIn, RefOut;
    uint32_t XorOut;
    uint32_t Check;
    enum class Kind { Crc, Sum8, Sum16, Xor8, Neg8 } What;

    int Bytes() const { return Width / 8; }
    uint32_t Compute(const char* data, int size) const;

    // A CRC's step for each byte value, made once from the parameters: a
    // map of many checksums is checked again on every edit of a page.
    std::array<uint32_t, 256> Table{};
};

const std::vector<ChecksumAlgorithm>& ChecksumAlgorithms();
const ChecksumAlgorithm* FindChecksumAlgorithm(const QString& name);
