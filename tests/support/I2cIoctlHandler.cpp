#include "I2cIoctlHandler.h"

#include "EmulatedI2cAdapter.h"

#include <linux/i2c-dev.h>
#include <linux/i2c.h>
#include "IoctlData.h"

#include <umockdev.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace {

constexpr unsigned MaxMessageLen = 8192; // the kernel's limit on one message of I2C_RDWR
constexpr const char* AddressKey = "burnwick-i2c-address";

using Data = IoctlData;

// As i2c_check_for_quirks() has them.
int CheckQuirks(const I2cQuirks& q, const std::vector<I2cMessage>& messages)
{
    if (q.MaxMessages && messages.size() > size_t(q.MaxMessages))
        return EOPNOTSUPP;
    if (q.WriteThenReadOnly && messages.size() > 1
        && (messages.size() > 2 || messages[0].Read || !messages[1].Read || messages[0].Address != messages[1].Address))
        return EOPNOTSUPP;
    for (const I2cMessage& m : messages) {
        const size_t len = m.Bytes.size();
        const int max = m.Read ? q.MaxReadLen : q.MaxWriteLen;
        if ((q.NoZeroLength && len == 0) || (max && len > size_t(max)))
            return EOPNOTSUPP;
    }
    return 0;
}

// The SMBus kinds a chip of ours is spoken to with, and the functionality
// an SMBus controller needs for each. -1: a kind not emulated here.
int KindOf(uint32_t size)
{
    switch (size) {
    case I2C_SMBUS_QUICK: return int(SmbusKind::Quick);
    case I2C_SMBUS_BYTE: return int(SmbusKind::Byte);
    case I2C_SMBUS_BYTE_DATA: return int(SmbusKind::ByteData);
    case I2C_SMBUS_WORD_DATA: return int(SmbusKind::WordData);
    case I2C_SMBUS_I2C_BLOCK_BROKEN:
    case I2C_SMBUS_I2C_BLOCK_DATA: return int(SmbusKind::I2cBlock);
    default: return -1;
    }
}
unsigned long Needs(SmbusKind kind, bool read)
{
    switch (kind) {
    case SmbusKind::Quick: return I2C_FUNC_SMBUS_QUICK;
    case SmbusKind::Byte: return read ? I2C_FUNC_SMBUS_READ_BYTE : I2C_FUNC_SMBUS_WRITE_BYTE;
    case SmbusKind::ByteData: return read ? I2C_FUNC_SMBUS_READ_BYTE_DATA : I2C_FUNC_SMBUS_WRITE_BYTE_DATA;
    case SmbusKind::WordData: return read ? I2C_FUNC_SMBUS_READ_WORD_DATA : I2C_FUNC_SMBUS_WRITE_WORD_DATA;
    case SmbusKind::I2cBlock: return read ? I2C_FUNC_SMBUS_READ_I2C_BLOCK : I2C_FUNC_SMBUS_WRITE_I2C_BLOCK;
    }
    return ~0ul;
}

}  // namespace

I2cIoctlHandler::I2cIoctlHandler(EmulatedI2cAdapter& adapter, UMockdevTestbed* testbed, const std::string& node)
    : adapter_(adapter), testbed_(testbed), node_(node), base_(umockdev_ioctl_base_new())
{
    g_signal_connect(base_, "handle-ioctl", G_CALLBACK(OnIoctl), this);
    g_signal_connect(base_, "handle-read", G_CALLBACK(OnRead), this);
    g_signal_connect(base_, "handle-write", G_CALLBACK(OnWrite), this);
    GError* error = nullptr;
    if (!umockdev_testbed_attach_ioctl(testbed_, node_.c_str(), base_, &error)) {
        const std::string why = error->message;
        g_error_free(error);
        g_object_unref(base_);
        throw std::runtime_error("attach an ioctl handler to " + node_ + ": " + why);
    }
}

I2cIoctlHandler::~I2cIoctlHandler()
{
    umockdev_testbed_detach_ioctl(testbed_, node_.c_str(), nullptr);
    g_signal_handlers_disconnect_by_data(base_, this);
    g_object_unref(base_);
}

namespace {

// Runs `answer` and completes the caller's call with what it gives, on a
// paced adapter once the bus would have carried the call's bytes.
template <typename Answer>
int Complete(const EmulatedI2cAdapter& adapter, UMockdevIoctlClient* client, Answer answer)
{
    const uint64_t before = adapter.Counters().Total().Bytes;
    long result = 0;
    const int error = answer(result);
    if (const int khz = adapter.Options().PacedKhz)
        std::this_thread::sleep_for(std::chrono::microseconds((adapter.Counters().Total().Bytes - before) * 9000 / uint64_t(khz)));
    umockdev_ioctl_client_complete(client, error ? -1 : result, error);
    return TRUE;
}

}  // namespace

int I2cIoctlHandler::OnIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, void* self)
{
    I2cIoctlHandler* h = static_cast<I2cIoctlHandler*>(self);
    return Complete(h->adapter_, client, [&](long& r) { return h->Answer(client, r); });
}

int I2cIoctlHandler::OnRead(UMockdevIoctlBase*, UMockdevIoctlClient* client, void* self)
{
    I2cIoctlHandler* h = static_cast<I2cIoctlHandler*>(self);
    return Complete(h->adapter_, client, [&](long& r) { return h->ReadWrite(client, true, r); });
}

int I2cIoctlHandler::OnWrite(UMockdevIoctlBase*, UMockdevIoctlClient* client, void* self)
{
    I2cIoctlHandler* h = static_cast<I2cIoctlHandler*>(self);
    return Complete(h->adapter_, client, [&](long& r) { return h->ReadWrite(client, false, r); });
}

int I2cIoctlHandler::ReadWrite(UMockdevIoctlClient* client, bool read, long& result)
{
    std::lock_guard<std::mutex> hold(adapter_.lock_);
    if (adapter_.pulled_)
        return ENODEV;
    // The buffer itself, its length what the caller asked for; the kernel
    // moves at most 8192 bytes a call.
    UMockdevIoctlData* buf = umockdev_ioctl_client_get_arg(client);
    const size_t n = std::min(size_t(buf->data_len), size_t(MaxMessageLen));
    const uint8_t address = uint8_t(GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(client), AddressKey)));
    std::vector<I2cMessage> m{{address, read, read ? std::vector<uint8_t>(n) : std::vector<uint8_t>(buf->data, buf->data + n)}};
    const int error = Transfer(m);
    adapter_.CountTransferCall();
    if (error)
        return error;
    if (read)
        std::memcpy(buf->data, m[0].Bytes.data(), n);
    result = long(n);
    return 0;
}

int I2cIoctlHandler::Answer(UMockdevIoctlClient* client, long& result)
{
    std::lock_guard<std::mutex> hold(adapter_.lock_);
    if (adapter_.pulled_)
        return ENODEV;
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    // umockdev passes the argument itself, pointer-sized.
    unsigned long value = 0;
    std::memcpy(&value, arg->data, std::min(sizeof value, size_t(arg->data_len)));
    switch (umockdev_ioctl_client_get_request(client)) {
    case I2C_FUNCS: {
        Data funcs = ResolveIoctlData(arg, 0, sizeof(unsigned long));
        if (!funcs)
            return EFAULT;
        std::memcpy(funcs->data, &adapter_.options_.Functionality, sizeof(unsigned long));
        return 0;
    }
    case I2C_SLAVE:
    case I2C_SLAVE_FORCE:
        return SetAddress(client, value, umockdev_ioctl_client_get_request(client) == I2C_SLAVE_FORCE);
    case I2C_TIMEOUT:
    case I2C_RETRIES:
        return 0;
    case I2C_RDWR: {
        ++adapter_.rdwrCalls_;
        const int error = Rdwr(arg, result);
        adapter_.CountTransferCall();
        return error;
    }
    case I2C_SMBUS: {
        const int error = Smbus(client, arg);
        adapter_.CountTransferCall();
        return error;
    }
    default:
        return ENOTTY;
    }
}

int I2cIoctlHandler::SetAddress(UMockdevIoctlClient* client, unsigned long address, bool force)
{
    if (address > 0x7F)
        return EINVAL; // no ten-bit addressing here
    if (!force && adapter_.bound_.count(uint8_t(address)))
        return EBUSY;
    // Each open descriptor has an address of its own, as each has a client in the kernel.
    g_object_set_data(G_OBJECT(client), AddressKey, GUINT_TO_POINTER(unsigned(address)));
    return 0;
}

int I2cIoctlHandler::Rdwr(UMockdevIoctlData* arg, long& result)
{
    Data rdwrData = ResolveIoctlData(arg, 0, sizeof(i2c_rdwr_ioctl_data));
    if (!rdwrData)
        return EFAULT;
    i2c_rdwr_ioctl_data rdwr;
    std::memcpy(&rdwr, rdwrData->data, sizeof rdwr);
    if (!rdwr.msgs || rdwr.nmsgs == 0 || rdwr.nmsgs > I2C_RDWR_IOCTL_MAX_MSGS)
        return EINVAL;
    Data msgData = ResolveIoctlData(rdwrData.get(), offsetof(i2c_rdwr_ioctl_data, msgs), rdwr.nmsgs * sizeof(i2c_msg));
    if (!msgData)
        return EFAULT;
    std::vector<i2c_msg> msgs(rdwr.nmsgs);
    std::memcpy(msgs.data(), msgData->data, rdwr.nmsgs * sizeof(i2c_msg));

    std::vector<I2cMessage> messages;
    std::vector<Data> buffers;
    for (size_t i = 0; i < msgs.size(); ++i) {
        const i2c_msg& m = msgs[i];
        if (m.len > MaxMessageLen)
            return EINVAL;
        Data buf;
        if (m.len) {
            buf = ResolveIoctlData(msgData.get(), i * sizeof(i2c_msg) + offsetof(i2c_msg, buf), m.len);
            if (!buf)
                return EFAULT;
        }
        const bool read = m.flags & I2C_M_RD;
        // The driver sends the 7-bit address shifted: higher bits fall off.
        messages.push_back({uint8_t(m.addr & 0x7F), read,
            read || !m.len ? std::vector<uint8_t>(m.len) : std::vector<uint8_t>(buf->data, buf->data + m.len)});
        buffers.push_back(std::move(buf));
    }
    // Ten-bit addresses and the protocol-mangling flags are not emulated;
    // the adapters here do not claim them.
    for (const i2c_msg& m : msgs)
        if (m.flags & ~I2C_M_RD)
            return EOPNOTSUPP;
    if (const int error = Transfer(messages))
        return error; // the kernel copies nothing back then
    for (size_t i = 0; i < messages.size(); ++i)
        if (messages[i].Read && buffers[i])
            std::memcpy(buffers[i]->data, messages[i].Bytes.data(), messages[i].Bytes.size());
    result = long(messages.size());
    return 0;
}

int I2cIoctlHandler::Transfer(std::vector<I2cMessage>& messages)
{
    if (!(adapter_.options_.Functionality & I2C_FUNC_I2C))
        return EOPNOTSUPP; // an SMBus controller has no plain transfers
    if (const int error = CheckQuirks(adapter_.options_.Quirks, messages))
        return error;
    if (!messages.empty() && messages[0].Address == 0x30 && !adapter_.segments_.empty()) {
        // The segment pointer answers its write; the messages to 0x50 after
        // it go to the chip that stands for the segment.
        if (messages[0].Read || messages[0].Bytes.size() != 1 || !adapter_.segments_.count(messages[0].Bytes[0]))
            return adapter_.bus_.NackErrno;
        const uint8_t to = adapter_.segments_.at(messages[0].Bytes[0]);
        std::vector<I2cMessage> rest(messages.begin() + 1, messages.end());
        for (I2cMessage& m : rest)
            m.Address = m.Address == 0x50 ? to : m.Address;
        const int error = adapter_.bus_.Transfer(rest);
        std::copy(rest.begin(), rest.end(), messages.begin() + 1);
        return error;
    }
    return adapter_.bus_.Transfer(messages);
}

int I2cIoctlHandler::Smbus(UMockdevIoctlClient* client, UMockdevIoctlData* arg)
{
    Data argData = ResolveIoctlData(arg, 0, sizeof(i2c_smbus_ioctl_data));
    if (!argData)
        return EFAULT;
    i2c_smbus_ioctl_data s;
    std::memcpy(&s, argData->data, sizeof s);
    if (s.size > I2C_SMBUS_I2C_BLOCK_DATA || (s.read_write != I2C_SMBUS_READ && s.read_write != I2C_SMBUS_WRITE))
        return EINVAL;
    const bool read = s.read_write == I2C_SMBUS_READ;
    Data data;
    if (s.size != I2C_SMBUS_QUICK && !(s.size == I2C_SMBUS_BYTE && !read)) {
        if (!s.data)
            return EINVAL;
        data = ResolveIoctlData(argData.get(), offsetof(i2c_smbus_ioctl_data, data), sizeof(i2c_smbus_data));
        if (!data)
            return EFAULT;
    }
    const int kind = KindOf(s.size);
    if (kind < 0)
        return EOPNOTSUPP; // block data and process calls: no chip of ours speaks them
    const SmbusKind k = SmbusKind(kind);
    const unsigned long funcs = adapter_.options_.Functionality;
    // A plain I2C adapter gets every kind from the kernel's emulation; an
    // SMBus controller only what its hardware does.
    if (!(funcs & I2C_FUNC_I2C) && (funcs & Needs(k, read)) != Needs(k, read))
        return EOPNOTSUPP;

    std::vector<uint8_t> bytes;
    if (data) {
        const uint8_t* d = data->data;
        if (k == SmbusKind::I2cBlock) {
            const size_t n = s.size == I2C_SMBUS_I2C_BLOCK_BROKEN && read ? I2C_SMBUS_BLOCK_MAX : d[0];
            if (n > I2C_SMBUS_BLOCK_MAX)
                return EINVAL;
            bytes = read ? std::vector<uint8_t>(n) : std::vector<uint8_t>(d + 1, d + 1 + n);
        } else if (!read) {
            bytes.assign(d, d + (k == SmbusKind::WordData ? 2 : 1)); // the word as the host holds it: little-endian
        }
    }
    const uint8_t address = uint8_t(GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(client), AddressKey)));
    if (adapter_.options_.SpdWriteDisable && !read && address >= 0x50 && address <= 0x57)
        return ENXIO;
    if (const int error = adapter_.bus_.Smbus(address, read, s.command, k, bytes))
        return error;
    if (read && data) {
        uint8_t* d = data->data;
        if (k == SmbusKind::I2cBlock) {
            if (s.size == I2C_SMBUS_I2C_BLOCK_BROKEN)
                d[0] = I2C_SMBUS_BLOCK_MAX;
            std::memcpy(d + 1, bytes.data(), bytes.size());
        } else {
            std::memcpy(d, bytes.data(), bytes.size());
        }
    }
    return 0;
}
