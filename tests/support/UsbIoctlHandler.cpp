#include "UsbIoctlHandler.h"

#include "EmulatedCh341.h"
#include "base/Clock.h"

#include <sys/ioctl.h>
#include <linux/usbdevice_fs.h>
#include "IoctlData.h"

#include <umockdev.h>

#include <algorithm>
#include <cstdint>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

constexpr uint8_t kOut = 0x02, kIn = 0x82;
constexpr size_t kPacket = 32;
constexpr uint32_t kCapabilities = USBDEVFS_CAP_BULK_SCATTER_GATHER | USBDEVFS_CAP_BULK_CONTINUATION
                                   | USBDEVFS_CAP_NO_PACKET_SIZE_LIM | USBDEVFS_CAP_REAP_AFTER_DISCONNECT
                                   | USBDEVFS_CAP_ZERO_PACKET;
// What the version request answers: the chip's revision.
constexpr uint8_t kVersion[2] = {0x30, 0x00};

using Data = IoctlData;

template <typename T>
T Field(UMockdevIoctlData* d, size_t offset)
{
    T v;
    std::memcpy(&v, d->data + offset, sizeof v);
    return v;
}

template <typename T>
void SetField(UMockdevIoctlData* d, size_t offset, T v)
{
    std::memcpy(d->data + offset, &v, sizeof v);
}

}  // namespace

struct UsbIoctlHandler::Held {
    UsbIoctlHandler* Self;
    UMockdevIoctlClient* Client;
    GSource* Source;
};

namespace {

// A source with no prepare or check is ready at its ready time only.
gboolean DispatchAtReadyTime(GSource*, GSourceFunc callback, gpointer data) { return callback(data); }
GSourceFuncs kAtReadyTime = {nullptr, nullptr, DispatchAtReadyTime, nullptr, nullptr, nullptr};

}  // namespace

UsbIoctlHandler::UsbIoctlHandler(EmulatedCh341& board, UMockdevTestbed* testbed, const std::string& node)
    : board_(board), testbed_(testbed), node_(node), base_(umockdev_ioctl_base_new())
{
    g_signal_connect(base_, "handle-ioctl", G_CALLBACK(OnIoctl), this);
    g_signal_connect(base_, "client-vanished", G_CALLBACK(OnVanished), this);
    GError* error = nullptr;
    if (!umockdev_testbed_attach_ioctl(testbed_, node_.c_str(), base_, &error)) {
        const std::string why = error->message;
        g_error_free(error);
        g_object_unref(base_);
        throw std::runtime_error("attach an ioctl handler to " + node_ + ": " + why);
    }
}

UsbIoctlHandler::~UsbIoctlHandler()
{
    umockdev_testbed_detach_ioctl(testbed_, node_.c_str(), nullptr);
    g_signal_handlers_disconnect_by_data(base_, this);
    for (Held* h : held_) {
        g_source_destroy(h->Source);
        g_source_unref(h->Source);
        g_object_unref(h->Client);
        delete h;
    }
    for (Urb& u : waitingIn_)
        g_object_unref(u.Data);
    for (Urb& u : done_)
        g_object_unref(u.Data);
    g_object_unref(base_);
}

uint64_t UsbIoctlHandler::Now() const { return RealClock::NowUs(); }

int UsbIoctlHandler::OnIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, void* self)
{
    auto* h = static_cast<UsbIoctlHandler*>(self);
    if (umockdev_ioctl_client_get_request(client) == USBDEVFS_REAPURBNDELAY && h->Hold(client))
        return TRUE;
    long result = 0;
    const int error = static_cast<UsbIoctlHandler*>(self)->Answer(client, result);
    umockdev_ioctl_client_complete(client, error ? -1 : result, error);
    return TRUE;
}

bool UsbIoctlHandler::Hold(UMockdevIoctlClient* client)
{
    std::lock_guard<std::mutex> hold(board_.lock_);
    // libusb reaps until EAGAIN after each poll(): only a reap that follows
    // an EAGAIN stands where the program would wait in poll().
    if (!board_.engine_.Paced || board_.pulled_ || done_.empty() || reaped_)
        return false;
    uint64_t due = UINT64_MAX;
    for (const Urb& u : done_)
        due = std::min(due, u.DoneUs);
    if (due <= Now())
        return false;
    // The same clock as the bus's: the monotonic one, in microseconds.
    auto* h = new Held{this, client, g_source_new(&kAtReadyTime, sizeof(GSource))};
    g_object_ref(client);
    g_source_set_ready_time(h->Source, gint64(due));
    g_source_set_callback(h->Source, &UsbIoctlHandler::Release, h, nullptr);
    g_source_attach(h->Source, g_main_context_get_thread_default());
    held_.push_back(h);
    return true;
}

int UsbIoctlHandler::Release(void* held)
{
    auto* h = static_cast<Held*>(held);
    UsbIoctlHandler* self = h->Self;
    long result = 0;
    const int error = self->Answer(h->Client, result);
    umockdev_ioctl_client_complete(h->Client, error ? -1 : result, error);
    self->held_.erase(std::find(self->held_.begin(), self->held_.end(), h));
    g_source_unref(h->Source);
    g_object_unref(h->Client);
    delete h;
    return G_SOURCE_REMOVE;
}

void UsbIoctlHandler::OnVanished(UMockdevIoctlBase*, UMockdevIoctlClient*, void* self)
{
    // The kernel lets go of what a closed descriptor held.
    auto* h = static_cast<UsbIoctlHandler*>(self);
    std::lock_guard<std::mutex> hold(h->board_.lock_);
    h->board_.claimed_ = false;
}

int UsbIoctlHandler::Answer(UMockdevIoctlClient* client, long& result)
{
    std::lock_guard<std::mutex> hold(board_.lock_);
    result = 0;
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    unsigned long raw = 0;
    std::memcpy(&raw, arg->data, std::min(sizeof raw, size_t(arg->data_len)));
    const unsigned long request = umockdev_ioctl_client_get_request(client);
    if (board_.pulled_) {
        // What was under way ends as the kernel ends it; then nothing works.
        while (!waitingIn_.empty()) {
            Finish(waitingIn_.front(), -ESHUTDOWN, 0);
            waitingIn_.pop_front();
        }
        if (request == USBDEVFS_REAPURBNDELAY && !done_.empty())
            return Reap(arg);
        return ENODEV;
    }
    switch (request) {
    case USBDEVFS_GET_CAPABILITIES: {
        Data caps = ResolveIoctlData(arg, 0, sizeof(uint32_t));
        if (!caps)
            return EFAULT;
        SetField(caps.get(), 0, kCapabilities);
        return 0;
    }
    case USBDEVFS_CLAIMINTERFACE:
    case USBDEVFS_DISCONNECT_CLAIM: {
        const bool disconnect = request == USBDEVFS_DISCONNECT_CLAIM;
        Data d = ResolveIoctlData(arg, 0, disconnect ? sizeof(usbdevfs_disconnect_claim) : sizeof(unsigned));
        if (!d)
            return EFAULT;
        if (Field<unsigned>(d.get(), 0) != 0)
            return EINVAL;
        if (board_.options_.ClaimedElsewhere)
            return EBUSY;
        if (board_.driverBound_) {
            // DISCONNECT_CLAIM, asked to take the interface from any driver but usbfs.
            const usbdevfs_disconnect_claim dc = disconnect ? Field<usbdevfs_disconnect_claim>(d.get(), 0) : usbdevfs_disconnect_claim{};
            if (!disconnect || !(dc.flags & USBDEVFS_DISCONNECT_CLAIM_EXCEPT_DRIVER) || std::strcmp(dc.driver, "usbfs") != 0)
                return EBUSY;
            board_.driverBound_ = false;
            ++board_.usb_.Detaches;
        }
        board_.claimed_ = true;
        ++board_.usb_.Claims;
        return 0;
    }
    case USBDEVFS_RELEASEINTERFACE:
        if (!board_.claimed_)
            return EINVAL;
        board_.claimed_ = false;
        ++board_.usb_.Releases;
        return 0;
    case USBDEVFS_GETDRIVER: {
        Data d = ResolveIoctlData(arg, 0, sizeof(usbdevfs_getdriver));
        if (!d)
            return EFAULT;
        if (!board_.driverBound_)
            return ENODATA;
        usbdevfs_getdriver g = Field<usbdevfs_getdriver>(d.get(), 0);
        std::snprintf(g.driver, sizeof g.driver, "%s", board_.options_.Driver.c_str());
        SetField(d.get(), 0, g);
        return 0;
    }
    case USBDEVFS_IOCTL: {
        Data d = ResolveIoctlData(arg, 0, sizeof(usbdevfs_ioctl));
        if (!d)
            return EFAULT;
        const usbdevfs_ioctl io = Field<usbdevfs_ioctl>(d.get(), 0);
        if (io.ifno != 0)
            return EINVAL;
        if (io.ioctl_code == int(USBDEVFS_DISCONNECT)) {
            if (!board_.driverBound_)
                return ENODATA;
            board_.driverBound_ = false;
            ++board_.usb_.Detaches;
            return 0;
        }
        if (io.ioctl_code == int(USBDEVFS_CONNECT)) {
            // The driver probes the interface again, once nothing holds it.
            if (board_.claimed_)
                return EBUSY;
            if (!board_.options_.Driver.empty() && !board_.driverBound_) {
                board_.driverBound_ = true;
                ++board_.usb_.Attaches;
            }
            return 0;
        }
        return ENOTTY;
    }
    case USBDEVFS_SUBMITURB:
        // The URB's own address, before resolving replaces the pointer.
        return Submit(arg, raw);
    case USBDEVFS_REAPURBNDELAY:
        return Reap(arg);
    case USBDEVFS_DISCARDURB:
        return Discard(raw);
    default:
        return ENOTTY;
    }
}

int UsbIoctlHandler::Submit(UMockdevIoctlData* arg, unsigned long address)
{
    Data data = ResolveIoctlData(arg, 0, sizeof(usbdevfs_urb));
    if (!data)
        return EFAULT;
    Urb u;
    u.Data = data.get();
    u.Address = address;
    u.Type = Field<uint8_t>(u.Data, offsetof(usbdevfs_urb, type));
    u.Endpoint = Field<uint8_t>(u.Data, offsetof(usbdevfs_urb, endpoint));
    u.Length = Field<int>(u.Data, offsetof(usbdevfs_urb, buffer_length));
    u.SubmittedUs = Now();
    if (u.Length < 0)
        return EINVAL;
    const bool control = u.Type == USBDEVFS_URB_TYPE_CONTROL && u.Endpoint == 0;
    const bool bulk = u.Type == USBDEVFS_URB_TYPE_BULK && (u.Endpoint == kOut || u.Endpoint == kIn);
    if (!control && !bulk)
        return ENOENT; // no such endpoint on the board
    if (bulk && !board_.claimed_)
        board_.faults_.push_back("a bulk transfer before the interface was claimed");
    Data buffer;
    if (u.Length) {
        buffer = ResolveIoctlData(u.Data, offsetof(usbdevfs_urb, buffer), size_t(u.Length));
        if (!buffer)
            return EFAULT;
        // The URB's copy holds its buffer's.
        u.Buffer = buffer.get();
    }
    // Ours until it is reaped: the reap hands this copy back to the caller.
    data.release();
    if (control) {
        ++board_.usb_.Control;
        Control(u);
        return 0;
    }
    if (u.Endpoint == kOut)
        ++board_.usb_.Out;
    else
        ++board_.usb_.In;
    Bulk(u);
    if (board_.pullAfter_ && --board_.pullAfter_ == 0)
        board_.PullOut();
    return 0;
}

void UsbIoctlHandler::Control(Urb& u)
{
    if (u.Length < 8) {
        Finish(u, -EINVAL, 0);
        return;
    }
    const uint8_t* setup = u.Buffer->data;
    const int wanted = setup[6] | setup[7] << 8;
    // The vendor request for the version; the board stalls any other.
    if (setup[0] == 0xC0 && setup[1] == 0x5F && wanted >= 2 && u.Length >= 8 + 2 && !board_.options_.StallsVersion) {
        u.In.assign(kVersion, kVersion + 2);
        Finish(u, 0, 0);
        return;
    }
    Finish(u, -EPIPE, 0);
}

void UsbIoctlHandler::Bulk(Urb& u)
{
    if (u.Endpoint == kIn) {
        waitingIn_.push_back(u);
        Feed();
        return;
    }
    // The board parses each 32-byte packet on its own, one after another on the bus.
    Ch341Engine& engine = board_.engine_;
    uint64_t at = engine.Paced ? std::max(Now(), busFreeUs_) : Now();
    for (size_t k = 0; k < size_t(u.Length); k += kPacket) {
        std::vector<uint8_t> answers = engine.Packet(u.Buffer->data + k, std::min(kPacket, size_t(u.Length) - k), at);
        if (!answers.empty())
            inPackets_.push_back({std::move(answers), at});
    }
    // A board that answers more than asked for: the IN transfer overflows.
    if (board_.usb_.Out == board_.options_.OverflowAtOut && !inPackets_.empty() && inPackets_.back().Bytes.size() < kPacket)
        inPackets_.back().Bytes.push_back(0);
    busFreeUs_ = at;
    Finish(u, 0, at);
    Feed();
}

void UsbIoctlHandler::Feed()
{
    while (!waitingIn_.empty() && !inPackets_.empty()) {
        Urb& u = waitingIn_.front();
        bool complete = false;
        while (!inPackets_.empty() && !complete) {
            InPacket& p = inPackets_.front();
            if (u.In.size() + p.Bytes.size() > size_t(u.Length)) {
                // The kernel ends such a URB with an overflow; the packet is lost.
                board_.faults_.push_back("an IN transfer of " + std::to_string(u.Length) + " bytes, fewer than the answers due");
                inPackets_.pop_front();
                Finish(u, -EOVERFLOW, 0);
                waitingIn_.pop_front();
                break;
            }
            u.In.insert(u.In.end(), p.Bytes.begin(), p.Bytes.end());
            const uint64_t at = p.AtUs;
            // A short packet ends the transfer, as does a full buffer.
            complete = p.Bytes.size() < kPacket || u.In.size() == size_t(u.Length);
            inPackets_.pop_front();
            if (complete) {
                Finish(u, 0, std::max(at, u.SubmittedUs));
                waitingIn_.pop_front();
            }
        }
        if (!complete)
            break;
    }
}

void UsbIoctlHandler::Finish(Urb u, int status, uint64_t atUs)
{
    u.Status = status;
    u.DoneUs = board_.engine_.Paced ? atUs : 0;
    done_.push_back(u);
}

int UsbIoctlHandler::Reap(UMockdevIoctlData* arg)
{
    // The earliest done, once its time has come.
    auto next = std::min_element(done_.begin(), done_.end(), [](const Urb& a, const Urb& b) { return a.DoneUs < b.DoneUs; });
    reaped_ = next != done_.end() && next->DoneUs <= Now();
    if (!reaped_)
        return EAGAIN;
    Urb u = *next;
    done_.erase(next);
    Data where = ResolveIoctlData(arg, 0, sizeof(void*));
    if (!where) {
        g_object_unref(u.Data);
        return EFAULT;
    }
    const bool control = u.Type == USBDEVFS_URB_TYPE_CONTROL;
    int actual = u.Endpoint == kOut && u.Status == 0 ? u.Length : int(u.In.size());
    if (!u.In.empty() && u.Buffer)
        std::memcpy(u.Buffer->data + (control ? 8 : 0), u.In.data(), u.In.size());
    SetField(u.Data, offsetof(usbdevfs_urb, status), u.Status);
    SetField(u.Data, offsetof(usbdevfs_urb, actual_length), actual);
    // The argument now holds the URB's copy, which goes back with it.
    umockdev_ioctl_data_set_ptr(where.get(), 0, u.Data);
    g_object_unref(u.Data);
    return 0;
}

int UsbIoctlHandler::Discard(unsigned long address)
{
    for (auto it = waitingIn_.begin(); it != waitingIn_.end(); ++it)
        if (it->Address == address) {
            Finish(*it, -ENOENT, 0);
            waitingIn_.erase(it);
            return 0;
        }
    // One already done is reaped as it is.
    return EINVAL;
}
