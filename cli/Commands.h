#pragma once

#include "cli/Options.h"

#include <csignal>
#include <string>
#include <vector>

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
