/*
 * Copies bytes between vectors and hex pages, always from address 0, and makes repeatable test
 * data.
 */
#pragma once

#include "view/HexPage.h"

#include <cstdint>
#include <vector>

// Helpers to fill pages and read them back as byte arrays.
inline std::vector<uint8_t> PageBytes(const HexPage& page, int size)
{
    // Zeroed first, so a byte that ReadByte leaves alone reads as 0.
    std::vector<uint8_t> out(size_t(size), 0);
    for (int n = 0; n < size; ++n)
        page.ReadByte(n, out[size_t(n)]);
    return out;
}

inline void FillPage(HexPage& page, const std::vector<uint8_t>& bytes)
{
    for (size_t n = 0; n < bytes.size(); ++n)
        page.WriteByte(int(n), bytes[n]);
}

// A xorshift generator seeded from the salt: the same salt gives the same bytes in every run, and
// a shorter size gives the start of a longer one.
inline std::vector<uint8_t> RandomBytes(int size, uint32_t salt)
{
    std::vector<uint8_t> v(static_cast<size_t>(size));
    uint32_t x = 2463534242u ^ (salt * 2654435761u);
    for (auto& b : v) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = uint8_t(x >> 11);
    }
    return v;
}
