#pragma once

#include <string>

// umockdev answers a process's open(), ioctl() and /sys reads only when its
// preload library sits in front of libc in that process. A test that makes
// those calls itself starts again with the library preloaded; a child
// process inherits LD_PRELOAD and the testbed's UMOCKDEV_DIR from it.

inline constexpr const char* UmockdevPreloadLib = "libumockdev-preload.so.0";

// Whether the preload library is loaded into this process.
bool UmockdevPreloaded();

// Starts this program again with the preload library in LD_PRELOAD, unless
// it is loaded already (or a first attempt failed: then it warns and goes
// on, and only tests that need the preload in their own process fail).
void PreloadUmockdev(char** argv);

// LD_PRELOAD with the preload library in front of what `old` holds.
std::string LdPreloadWithUmockdev(const char* old);

// ASAN_OPTIONS that let a sanitized program start with a library preloaded
// in front of the sanitizer's runtime.
std::string AsanOptionsForPreload(const char* old);
