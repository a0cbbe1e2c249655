#pragma once

// Byte images as the tests fill and read them.
#include "base/ByteImage.h"

#include <cstdint>
#include <vector>

// The first `size` bytes of the image (all of them by default).
inline std::vector<uint8_t> Vec(const BufferImage& b, int size = -1)
{
    const int n = size < 0 ? b.Size() : size;
    return std::vector<uint8_t>(b.Data().begin(), b.Data().begin() + n);
}

inline void Fill(BufferImage& b, const std::vector<uint8_t>& v)
{
    b.Data() = QByteArray(reinterpret_cast<const char*>(v.data()), int(v.size()));
}
