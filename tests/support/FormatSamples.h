#pragma once

// Images of the formats the program knows, built from the standards'
// layouts: an EDID (with a CEA-861 extension), an SFP module's ID page, a
// DDR3 and a DDR4 SPD, each with its checksums right; an EDID with any
// extensions, a DisplayID one among them.
#include "maps/ChecksumAlgorithms.h"

#include <QByteArray>

#include <cstring>
#include <vector>

namespace samples {

inline void Put(QByteArray& b, int at, const char* text) { std::memcpy(b.data() + at, text, std::strlen(text)); }

// The byte that makes a 128-byte block's sum 0.
inline void SealEdidBlock(QByteArray& b, int block)
{
    uint8_t sum = 0;
    for (int k = block * 128; k < block * 128 + 127; ++k)
        sum = uint8_t(sum + uint8_t(b[k]));
    b[block * 128 + 127] = char(uint8_t(-sum));
}

inline uint8_t Sum8(const QByteArray& b, int from, int to)
{
    uint8_t s = 0;
    for (int k = from; k <= to; ++k)
        s = uint8_t(s + uint8_t(b[k]));
    return s;
}

inline void SealCrc(QByteArray& b, int from, int to, int at)
{
    const uint32_t crc = FindChecksumAlgorithm(QStringLiteral("CRC-16/XMODEM"))->Compute(b.constData() + from, to - from + 1);
    b[at] = char(crc & 0xFF); // little-endian, as SPD keeps it
    b[at + 1] = char(crc >> 8);
}

inline QByteArray Edid(bool extension)
{
    QByteArray b(extension ? 256 : 128, '\0');
    b.replace(0, 8, QByteArray("\x00\xFF\xFF\xFF\xFF\xFF\xFF\x00", 8));
    b[8] = char(0x10); // "DEL": D=4 E=5 L=12, five bits each
    b[9] = char(0xAC);
    b[17] = char(25); // 2015
    b[18] = 1;
    b[19] = 3;
    b[126] = extension ? 1 : 0;
    SealEdidBlock(b, 0);
    if (extension) {
        b[128] = 0x02;
        b[129] = 3;
        SealEdidBlock(b, 1);
    }
    return b;
}

// A base block and one extension block a tag: 02 a CEA-861 one (revision
// 3), 70 a DisplayID one holding a section of four bytes with its own sum.
inline QByteArray EdidWith(const std::vector<uint8_t>& tags)
{
    QByteArray b = Edid(false) + QByteArray(128 * int(tags.size()), '\0');
    b[126] = char(tags.size());
    SealEdidBlock(b, 0);
    for (size_t e = 1; e <= tags.size(); ++e) {
        const int at = int(e) * 128;
        b[at] = char(tags[e - 1]);
        if (tags[e - 1] == 0x02) {
            b[at + 1] = 3;
        } else if (tags[e - 1] == 0x70) {
            // Version 1.2, 4 bytes, a monitor, no extensions; the data; the section's sum.
            b.replace(at + 1, 8, QByteArray("\x12\x04\x03\x00\x20\x03\x01\x00", 8));
            b[at + 9] = char(uint8_t(-Sum8(b, at + 1, at + 8)));
        }
        SealEdidBlock(b, int(e));
    }
    return b;
}

inline QByteArray SfpA0(const QByteArray& vendor = QByteArray("ACME OPTICS     "))
{
    QByteArray b(256, '\0');
    b[0] = 0x03; // SFP
    b[1] = 0x04; // defined by the two-wire interface ID
    b[2] = 0x07; // LC
    b.replace(20, 16, vendor);
    Put(b, 40, "SFP-10G-LR      ");
    b[63] = char(Sum8(b, 0, 62));
    Put(b, 68, "ABC1234567      ");
    b[95] = char(Sum8(b, 64, 94));
    return b;
}

inline QByteArray Ddr3(bool short117, const QByteArray& part = QByteArray("M471B5173QH0-YK0  "))
{
    QByteArray b(256, '\0');
    b[0] = char(short117 ? 0x92 : 0x12);
    b[1] = 0x13;
    b[2] = 0x0B;
    b.replace(128, 18, part);
    SealCrc(b, 0, short117 ? 116 : 125, 126);
    return b;
}

inline QByteArray Ddr4(const QByteArray& part = QByteArray("M378A1K43CB2-CTD    "))
{
    QByteArray b(512, '\0');
    b[0] = 0x23;
    b[1] = 0x11;
    b[2] = 0x0C;
    b.replace(329, 20, part);
    SealCrc(b, 0, 125, 126);
    SealCrc(b, 128, 253, 254);
    return b;
}

}  // namespace samples
