#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>

// The checksums the people who use chips compare: the CRC-32 of zlib, PNG
// and Ethernet (IEEE, reflected, 0xEDB88320), and the 16-bit sum of the bytes.
inline uint32_t Crc32(const QByteArray& bytes)
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (char b : bytes)
        crc = table[(crc ^ uint8_t(b)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

inline uint16_t Sum16(const QByteArray& bytes)
{
    uint16_t sum = 0;
    for (char b : bytes)
        sum = uint16_t(sum + uint8_t(b));
    return sum;
}
