#pragma once

#include "base/ByteImage.h"
#include "view/HexPage.h"

// The first `size` bytes of a hex page as a byte image: the one place where
// the window's page meets the byte core. Bytes go into the page at once (a
// read shows as it arrives), and the digits of an Intel HEX file go in and
// come out as they stand.
class PageImage : public ByteImage {
public:
    PageImage(HexPage& page, int size) : page_(&page), const_(&page), size_(size) {}
    PageImage(const HexPage& page, int size) : const_(&page), size_(size) {}

    int Size() const override { return size_; }
    bool Get(int n, uint8_t& v) const override { return const_->ReadByte(n, v); }
    void Set(int n, uint8_t v) override { page_->WriteByte(n, v); }
    void SetDigits(int n, char hi, char lo) override { page_->WriteHexDigits(n, hi, lo); }
    void GetDigits(int n, char& hi, char& lo) const override
    {
        const int p = const_->HexPos(n);
        hi = const_->Text()[p];
        lo = const_->Text()[p + 1];
    }
    int FirstMissing() const override { return const_->FirstUnreadableByte(size_); }

private:
    HexPage* page_ = nullptr; // null for a page that is only read
    const HexPage* const_;
    int size_;
};
