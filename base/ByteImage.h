#pragma once

#include "base/HexDigits.h"

#include <QByteArray>

#include <cstdint>

// The bytes of one chip image, as the transfers, the image files and the
// command line see them. A plain buffer where the whole image is at hand
// (BufferImage); in the window, the page the user sees, which takes each
// byte as it arrives (view/PageImage).
class ByteImage {
public:
    virtual ~ByteImage() = default;
    virtual int Size() const = 0;
    // False when byte n holds no value (a page whose pair is not two hex digits).
    virtual bool Get(int n, uint8_t& v) const = 0;
    virtual void Set(int n, uint8_t v) = 0;
    // Two hex digits as an Intel HEX file gives them (checked). An image of
    // plain bytes takes their value; a page may keep them as they stand.
    virtual void SetDigits(int n, char hi, char lo) { Set(n, uint8_t(HexPairValue(hi, lo))); }
    // The two hex digits byte n is written with; upper case for plain bytes.
    virtual void GetDigits(int n, char& hi, char& lo) const
    {
        uint8_t v = 0;
        Get(n, v);
        hi = HexDigitChar(v >> 4);
        lo = HexDigitChar(v);
    }
    // The first byte that holds no value, or -1.
    virtual int FirstMissing() const { return -1; }

    // All the bytes; a byte that holds no value reads as FF.
    QByteArray Bytes() const
    {
        QByteArray out(Size(), '\xFF');
        for (int n = 0; n < out.size(); ++n) {
            uint8_t v = 0xFF;
            if (Get(n, v))
                out[n] = char(v);
        }
        return out;
    }
};

// An image held as plain bytes.
class BufferImage : public ByteImage {
public:
    explicit BufferImage(int size, uint8_t fill = 0xFF) : bytes_(size, char(fill)) {}
    explicit BufferImage(QByteArray bytes) : bytes_(std::move(bytes)) {}

    int Size() const override { return int(bytes_.size()); }
    bool Get(int n, uint8_t& v) const override
    {
        v = uint8_t(bytes_[n]);
        return true;
    }
    void Set(int n, uint8_t v) override { bytes_[n] = char(v); }

    const QByteArray& Data() const { return bytes_; }
    QByteArray& Data() { return bytes_; }

private:
    QByteArray bytes_;
};
