#pragma once

#include "cli/Interrupt.h"
#include "cli/Options.h"

#include <csignal>
#include <string>
#include <vector>

// The arguments the program was started with, to give back a command that
// finishes what one left undone.
extern std::vector<std::string> CliArguments;

// Runs a parsed command; returns the exit code, with every message printed.
int RunCommand(const Options& o);
// The commands on the chip: read FILE, write FILE, verify FILE, probe.
int Read(const Options& o, const QByteArray& name);
int Write(const Options& o, const QByteArray& name);
int Verify(const Options& o, const QByteArray& name);
int Probe(const Options& o);
// sum FILE...: each image's size, CRC-32 and 16-bit sum.
int Sum(const Options& o);
// diff A B: every run of bytes in which the two images differ.
int Diff(const Options& o);
