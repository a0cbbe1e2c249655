#pragma once

#include <csignal>

// Set by Ctrl-C (SIGINT or SIGTERM): a transfer ends after the page, byte
// or replies under way; a map's check or fix ends between its entries.
extern volatile std::sig_atomic_t CliInterrupt;
