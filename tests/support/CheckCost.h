#pragma once
// What the check of the chip against its row sends before a command's own
// transfers, for the tests that count up to a fault or count what was sent.
// Through the gateway, of a chip of one address byte: 10 bytes at 0 as two
// address bytes, at 0 as one, at 10 as two; then, of a chip of one block of
// 256 whose bytes tell its addressing, 10 at 128. A blank chip, or one of
// several blocks (where acknowledges cannot be seen), has no fourth read.
inline constexpr int kCheckReads3 = 30; // read commands
inline constexpr int kCheckPackets3 = 50; // 17 + 16 + 17
inline constexpr int kCheckReads4 = 40;
inline constexpr int kCheckPackets4 = 66; // and 16
// Through an adapter or a board: at most its three reads and one more, or a
// look at each further block (up to 7) where the chip has several.
inline constexpr int kCheckTransfersAtMost = 10;
