#pragma once

#include "view/HexPage.h"

// Where two pages of the same chip differ. Bytes are compared by their hex
// pairs, so a pair in lower case equals the same pair in upper case.
struct PageDifference {
    int Count = 0;  // differing bytes
    int First = -1; // the first differing address, or -1
};

bool BytesDiffer(const HexPage& a, const HexPage& b, int n);
PageDifference ComparePages(const HexPage& a, const HexPage& b, int size);
