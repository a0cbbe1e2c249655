#pragma once

#include "sim/WireTap.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

// Starts this program again with the wire tap `lib` preloaded, unless it is
// loaded already; then makes sure BURNWICK_WIRETAP names a folder for the
// simulators' sockets. Returns the folder it made (empty if none was made).
inline std::string PreloadWireTap(char** argv, const char* lib)
{
    if (!dlsym(RTLD_DEFAULT, "burnwick_wiretap_loaded")) {
        if (std::getenv("BURNWICK_WIRETAP_TRIED")) {
            std::fprintf(stderr, "warning: the wire tap did not load; line timing is judged by delivery\n");
        } else {
            std::string preload = lib;
            if (const char* old = std::getenv("LD_PRELOAD"); old && *old)
                preload = std::string(old) + ":" + preload;
            setenv("LD_PRELOAD", preload.c_str(), 1);
            setenv("BURNWICK_WIRETAP_TRIED", "1", 1);
            // A sanitizer's runtime would otherwise insist on coming first.
            std::string asan = "verify_asan_link_order=0";
            if (const char* old = std::getenv("ASAN_OPTIONS"); old && *old)
                asan = std::string(old) + ":" + asan;
            setenv("ASAN_OPTIONS", asan.c_str(), 1);
            execv("/proc/self/exe", argv);
            std::perror("re-exec with the wire tap");
        }
    }
    if (std::getenv(WireTapEnv))
        return {};
    char dir[] = "/tmp/bwtap.XXXXXX";
    if (!mkdtemp(dir))
        return {};
    setenv(WireTapEnv, dir, 1);
    return dir;
}
