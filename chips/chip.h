#pragma once

#include <cstdint>
#include <string>

// One row of the chip catalogue.
struct chip {
    std::string Name;      // as shown in the chip-name box
    int32_t Type = 0;      // catalogue index 0..19; what a transfer does depends on the row's family (ChipCatalogue::FamilyOf)
    int32_t Size = 0;      // bytes, a multiple of 8
    uint8_t AddrBytes = 0; // memory-address bytes after the device address
    uint8_t PageSize = 0;  // bytes in one page write
    uint8_t Blocks = 0;    // 256-byte blocks selected through the device address
    uint8_t PageWrite = 0; // 1 if the chip takes page writes

    bool operator==(const chip& o) const
    {
        return Name == o.Name && Type == o.Type && Size == o.Size && AddrBytes == o.AddrBytes
            && PageSize == o.PageSize && Blocks == o.Blocks && PageWrite == o.PageWrite;
    }
};
