// The wire tap: preloaded into a client of the simulator, it reports when
// each write() to a pseudo-terminal returned, so the simulator can put the
// bytes on its line when they were sent rather than when a busy machine
// delivered them. Active only while BURNWICK_WIRETAP names the folder of
// the simulator's sockets. It also answers TIOCGICOUNT on a terminal whose
// simulator models a UART's receive-error counters.
#include "sim/WireTap.h"

#include <asm/ioctls.h>
#include <cerrno>
#include <cstdarg>
#include <fcntl.h>
#include <linux/serial.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using WriteFn = ssize_t (*)(int, const void*, size_t);
using IoctlFn = int (*)(int, unsigned long, void*);

IoctlFn RealIoctl()
{
    static IoctlFn fn = reinterpret_cast<IoctlFn>(dlsym(RTLD_NEXT, "ioctl"));
    return fn;
}

WriteFn RealWrite()
{
    static WriteFn fn = reinterpret_cast<WriteFn>(dlsym(RTLD_NEXT, "write"));
    return fn;
}

bool IsPtySlave(const struct stat& st)
{
    // Unix98 pseudo-terminal slaves: majors 136 to 143.
    return S_ISCHR(st.st_mode) && major(st.st_rdev) >= 136 && major(st.st_rdev) <= 143;
}

void Report(int fd, ssize_t bytes)
{
    const char* dir = std::getenv(WireTapEnv);
    if (!dir || !*dir)
        return;
    struct stat st;
    if (fstat(fd, &st) != 0 || !IsPtySlave(st))
        return;
    sockaddr_un to{};
    to.sun_family = AF_UNIX;
    const int len = std::snprintf(to.sun_path, sizeof to.sun_path, "%s/%llu", dir, (unsigned long long)st.st_rdev);
    if (len <= 0 || size_t(len) >= sizeof to.sun_path)
        return;
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    WireTapRecord r{uint64_t(ts.tv_sec) * 1000000u + uint64_t(ts.tv_nsec) / 1000u, uint64_t(st.st_rdev),
                    uint32_t(bytes), 0};
    static int sock = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (sock < 0)
        return;
    // The simulator's queue may be full for a moment on a busy machine; a
    // signal that comes while we wait for room (Ctrl-C in a write) must not
    // lose the record, or the bytes it times would reach the line untimed.
    while (sendto(sock, &r, sizeof r, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&to), sizeof to) < 0 && errno == EINTR) {
    }
}

// The simulator's count of receive errors on terminal `fd`, if it keeps one.
bool SimulatedErrorCount(int fd, serial_icounter_struct* out)
{
    const char* dir = std::getenv(WireTapEnv);
    struct stat st;
    if (!dir || !*dir || !out || fstat(fd, &st) != 0 || !IsPtySlave(st))
        return false;
    char path[512];
    const int len = std::snprintf(path, sizeof path, "%s/%llu%s", dir, (unsigned long long)st.st_rdev, WireTapErrorsEnding);
    if (len <= 0 || size_t(len) >= sizeof path)
        return false;
    const int f = open(path, O_RDONLY | O_CLOEXEC);
    if (f < 0)
        return false;
    uint64_t count = 0;
    const bool ok = pread(f, &count, sizeof count, 0) == sizeof count;
    close(f);
    if (!ok)
        return false;
    std::memset(out, 0, sizeof *out);
    out->frame = int(count);
    return true;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int ioctl(int fd, unsigned long request, ...)
{
    va_list ap;
    va_start(ap, request);
    void* arg = va_arg(ap, void*);
    va_end(ap);
    if (request == TIOCGICOUNT) {
        const int saved = errno;
        if (SimulatedErrorCount(fd, static_cast<serial_icounter_struct*>(arg))) {
            errno = saved;
            return 0;
        }
        errno = saved;
    }
    return RealIoctl()(fd, request, arg);
}

__attribute__((visibility("default"))) int burnwick_wiretap_loaded = 1;

__attribute__((visibility("default"))) ssize_t write(int fd, const void* buf, size_t n)
{
    const ssize_t r = RealWrite()(fd, buf, n);
    if (r > 0) {
        const int saved = errno;
        Report(fd, r);
        errno = saved;
    }
    return r;
}
}
