#pragma once

#include "chips/chip.h"

#include <QString>

// What a chip's row allows a way to the chip, checked in one place before
// anything goes onto the bus.
namespace ChipLimits {

// The highest bus clock the chip takes at 5 V, in kHz (its row's).
int HighestKhz(const chip& c);

// Why a bus clock of `khz` will not do for the chip, or empty when it will:
// "the PCF8582-C2 takes at most 100 kHz, not 400".
QString ClockRefusal(const chip& c, int khz);

}  // namespace ChipLimits
