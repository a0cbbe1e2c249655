#pragma once
// The caller's memory as the emulated ioctl handlers see it: umockdev's
// local copies, held and let go as the handlers need them.

#include <umockdev.h>

#include <cstddef>
#include <cstring>
#include <memory>

struct IoctlDataUnref {
    void operator()(UMockdevIoctlData* d) const { g_object_unref(d); }
};
using IoctlData = std::unique_ptr<UMockdevIoctlData, IoctlDataUnref>;

// The caller's memory a pointer inside `parent` points to, as a local copy
// that umockdev writes back when the call completes. Null for a null
// pointer (the kernel would answer EFAULT: umockdev would have the caller
// read address 0 for us), for no bytes, and when umockdev cannot resolve it.
inline IoctlData ResolveIoctlData(UMockdevIoctlData* parent, size_t offset, size_t len)
{
    void* p = nullptr;
    if (size_t(parent->data_len) < offset + sizeof p)
        return {};
    std::memcpy(&p, parent->data + offset, sizeof p);
    if (!p || !len)
        return {};
    GError* error = nullptr;
    UMockdevIoctlData* d = umockdev_ioctl_data_resolve(parent, offset, len, &error);
    if (error)
        g_error_free(error);
    return IoctlData(d);
}
