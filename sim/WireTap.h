#pragma once

#include <cstdint>

// What the wire tap (libburnwick-wiretap.so, preloaded into a client of the
// simulator) sends for every write() to a pseudo-terminal: when the write
// returned, on the monotonic clock, to which device, and how many bytes it
// took. One datagram per write, to the socket named by the device number in
// the folder BURNWICK_WIRETAP names.
struct WireTapRecord {
    uint64_t SentUs;
    uint64_t Device; // st_rdev of the terminal written to
    uint32_t Bytes;
    uint32_t Reserved;
};

inline constexpr const char* WireTapEnv = "BURNWICK_WIRETAP";

// The receive errors a real UART would have counted on the simulator's
// line: a file in the same folder, named by the device number with this
// ending, holding the count as a 64-bit number. Where it is, the tap
// answers the client's TIOCGICOUNT on that terminal with it (a framing
// error each); where it is not, a pseudo-terminal has no such counters.
inline constexpr const char* WireTapErrorsEnding = ".errors";
