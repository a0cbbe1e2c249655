#pragma once

// The exit codes of burnwick-cli, as the manual's table gives them (docs/manual/command-line.md).
inline constexpr int kDone = 0;
inline constexpr int kFailed = 1;         // transfer or port failure
inline constexpr int kUsage = 2;          // usage or file error
inline constexpr int kMismatch = 3;       // the chip does not hold the file
inline constexpr int kInterrupted = 130;  // Ctrl-C, as a shell reports it
