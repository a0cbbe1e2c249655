/*
 * Restarts the test binary with umockdev's library in LD_PRELOAD, at most once. The list of loaded
 * objects tells whether that is needed, and a variable that survives the exec stops a second
 * attempt.
 */
#include "UmockdevPreload.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <link.h>
#include <unistd.h>

bool UmockdevPreloaded()
{
    // The walk stops at the first object for which the callback returns nonzero, and returns that
    // value.
    return dl_iterate_phdr(
               [](dl_phdr_info* info, size_t, void*) {
                   return info->dlpi_name && std::strstr(info->dlpi_name, "libumockdev-preload") ? 1 : 0;
               },
               nullptr)
        != 0;
}

std::string LdPreloadWithUmockdev(const char* old)
{
    if (old && std::strstr(old, "libumockdev-preload"))
        return old;
    std::string preload = UmockdevPreloadLib;
    if (old && *old)
        preload += std::string(":") + old;
    return preload;
}

std::string AsanOptionsForPreload(const char* old)
{
    if (old && std::strstr(old, "verify_asan_link_order"))
        return old;
    std::string asan = "verify_asan_link_order=0";
    // "a=1" becomes "a=1:verify_asan_link_order=0".
    if (old && *old)
        asan = std::string(old) + ":" + asan;
    return asan;
}

void PreloadUmockdev(char** argv)
{
    if (UmockdevPreloaded())
        return;
    if (std::getenv("BURNWICK_UMOCKDEV_TRIED")) {
        std::fprintf(stderr, "warning: %s did not load; the emulated I2C adapters answer child processes only\n",
            UmockdevPreloadLib);
        return;
    }
    setenv("LD_PRELOAD", LdPreloadWithUmockdev(std::getenv("LD_PRELOAD")).c_str(), 1);
    setenv("ASAN_OPTIONS", AsanOptionsForPreload(std::getenv("ASAN_OPTIONS")).c_str(), 1);
    setenv("BURNWICK_UMOCKDEV_TRIED", "1", 1);
    // Returns only on failure; the tests then go on without the preload.
    execv("/proc/self/exe", argv);
    std::perror("re-exec with the umockdev preload");
}
