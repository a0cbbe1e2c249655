#pragma once

#include "cli/Options.h"

#include <csignal>
#include <string>
#include <vector>

// Exit codes.
inline constexpr int kDone = 0;
inline constexpr int kFailed = 1;         // transfer or port failure
inline constexpr int kUsage = 2;          // usage or file error
inline constexpr int kMismatch = 3;       // the chip does not hold the file
inline constexpr int kInterrupted = 130;  // Ctrl-C, as a shell reports it

// Set by Ctrl-C (SIGINT or SIGTERM): a transfer ends after the page, byte
// or replies under way.
extern volatile std::sig_atomic_t CliInterrupt;
// The arguments the program was started with, to give back a command that
// finishes what one left undone.
extern std::vector<std::string> CliArguments;

// Runs a parsed command; returns the exit code, with every message printed.
int RunCommand(const Options& o);
// sum FILE...: each image's size, CRC-32 and 16-bit sum.
int Sum(const Options& o);
