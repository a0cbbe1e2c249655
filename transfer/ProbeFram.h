#pragma once

// An FRAM's Device ID, read where the probe found a chip.
#include "transfer/ChipProbe.h"

// "FRAM: Fujitsu, 256 Kbit (MB85RC256V)" for the first address of the
// report's (the answering ones, else the one asked or 0x50) whose chip
// answers a Device ID; empty where none does.
QString ProbeFramId(ChipProgrammer& p, const ProbeReport& report);
