#include "link/Ch341Usb.h"

#include <libusb.h>

#include <deque>

namespace {

constexpr unsigned char kOut = 0x02;
constexpr unsigned char kIn = 0x82;
constexpr uint8_t kVersionRequest = 0x5F;

// One transfer of a batch and what became of it.
struct Transfer {
    libusb_transfer* T = nullptr;
    std::vector<uint8_t> Buffer;
    bool Done = false;
};

struct Batch {
    std::deque<Transfer> Transfers; // the OUT one first; a deque keeps their places
    int Pending = 0;
};

void LIBUSB_CALL Finished(libusb_transfer* t)
{
    auto* x = static_cast<Transfer*>(t->user_data);
    x->Done = true;
}

Ch341Usb::Error FromLibusb(int e)
{
    switch (e) {
    case LIBUSB_SUCCESS: return Ch341Usb::Ok;
    case LIBUSB_ERROR_ACCESS: return Ch341Usb::Denied;
    case LIBUSB_ERROR_BUSY: return Ch341Usb::Busy;
    case LIBUSB_ERROR_NO_DEVICE:
    case LIBUSB_ERROR_NOT_FOUND: return Ch341Usb::Gone;
    case LIBUSB_ERROR_TIMEOUT: return Ch341Usb::TimedOut;
    case LIBUSB_ERROR_PIPE: return Ch341Usb::Stalled;
    case LIBUSB_ERROR_OVERFLOW: return Ch341Usb::Overflow;
    default: return Ch341Usb::Failed;
    }
}

}  // namespace

struct Ch341Usb::Impl {
    libusb_context* Context = nullptr;
    libusb_device_handle* Handle = nullptr;
    std::deque<Batch> Queue;
    uint64_t Bulk = 0;
    QString Why;

    Error Fail(int e)
    {
        Why = QString::fromUtf8(libusb_strerror(e));
        return FromLibusb(e);
    }
    // Runs libusb's events until every transfer of `b` has come back.
    void Settle(Batch& b)
    {
        auto done = [&b] {
            for (const Transfer& x : b.Transfers)
                if (x.T && !x.Done)
                    return false;
            return true;
        };
        while (!done()) {
            timeval tv{0, 100000};
            libusb_handle_events_timeout(Context, &tv);
        }
    }
    void Cancel(Batch& b)
    {
        for (Transfer& x : b.Transfers)
            if (x.T && !x.Done)
                libusb_cancel_transfer(x.T);
    }
    void Free(Batch& b)
    {
        for (Transfer& x : b.Transfers)
            libusb_free_transfer(x.T);
    }
    void CancelAll()
    {
        for (Batch& b : Queue)
            Cancel(b);
        for (Batch& b : Queue) {
            Settle(b);
            Free(b);
        }
        Queue.clear();
    }
};

Ch341Usb::Ch341Usb() : d_(std::make_unique<Impl>()) {}

Ch341Usb::~Ch341Usb() { Close(); }

Ch341Usb::Error Ch341Usb::Open(const Ch341Board& board)
{
    Close();
    int e = libusb_init(&d_->Context);
    if (e != LIBUSB_SUCCESS) {
        d_->Context = nullptr;
        return d_->Fail(e);
    }
    libusb_device** list = nullptr;
    const ssize_t n = libusb_get_device_list(d_->Context, &list);
    e = LIBUSB_ERROR_NO_DEVICE;
    for (ssize_t k = 0; k < n; ++k)
        if (libusb_get_bus_number(list[k]) == board.Bus && libusb_get_device_address(list[k]) == board.Address) {
            e = libusb_open(list[k], &d_->Handle);
            break;
        }
    if (n >= 0)
        libusb_free_device_list(list, 1);
    if (e == LIBUSB_SUCCESS) {
        // The kernel's driver (SPI, or serial on older kernels) gives the
        // board up while we have it and gets it back when we let it go.
        if (!board.Driver.isEmpty())
            libusb_set_auto_detach_kernel_driver(d_->Handle, 1);
        e = libusb_claim_interface(d_->Handle, 0);
    }
    if (e != LIBUSB_SUCCESS) {
        const Error r = d_->Fail(e);
        Close();
        return r;
    }
    return Ok;
}

void Ch341Usb::Close()
{
    if (d_->Handle) {
        d_->CancelAll();
        libusb_release_interface(d_->Handle, 0);
        libusb_close(d_->Handle);
        d_->Handle = nullptr;
    }
    if (d_->Context)
        libusb_exit(d_->Context);
    d_->Context = nullptr;
    d_->Bulk = 0;
}

bool Ch341Usb::IsOpen() const { return d_->Handle != nullptr; }

Ch341Usb::Error Ch341Usb::Version(uint16_t& version)
{
    unsigned char v[2] = {0, 0};
    const int got = libusb_control_transfer(d_->Handle, LIBUSB_ENDPOINT_IN | LIBUSB_REQUEST_TYPE_VENDOR, kVersionRequest, 0, 0,
                                            v, sizeof v, 1000);
    if (got < 0)
        return d_->Fail(got);
    if (got != int(sizeof v)) {
        d_->Why = QStringLiteral("the version request gave %1 of 2 bytes").arg(got);
        return Short;
    }
    version = uint16_t(v[0] << 8 | v[1]);
    return Ok;
}

Ch341Usb::Error Ch341Usb::Submit(const std::vector<uint8_t>& out, const std::vector<int>& in, int timeoutMs)
{
    d_->Queue.emplace_back();
    Batch& b = d_->Queue.back();
    auto add = [&](unsigned char endpoint, std::vector<uint8_t> buffer) {
        b.Transfers.emplace_back();
        Transfer& x = b.Transfers.back();
        x.Buffer = std::move(buffer);
        x.T = libusb_alloc_transfer(0);
        libusb_fill_bulk_transfer(x.T, d_->Handle, endpoint, x.Buffer.data(), int(x.Buffer.size()), Finished, &x,
                                  unsigned(timeoutMs));
        const int e = libusb_submit_transfer(x.T);
        if (e == LIBUSB_SUCCESS)
            ++d_->Bulk;
        else
            x.Done = true;
        return e;
    };
    int e = add(kOut, out);
    for (size_t k = 0; k < in.size() && e == LIBUSB_SUCCESS; ++k)
        e = add(kIn, std::vector<uint8_t>(size_t(in[k])));
    if (e == LIBUSB_SUCCESS)
        return Ok;
    const Error r = d_->Fail(e);
    d_->CancelAll();
    return r;
}

Ch341Usb::Error Ch341Usb::Wait(std::vector<uint8_t>& answers)
{
    answers.clear();
    if (d_->Queue.empty())
        return Ok;
    Batch& b = d_->Queue.front();
    d_->Settle(b);
    int failed = LIBUSB_SUCCESS;
    bool shortIn = false;
    for (Transfer& x : b.Transfers) {
        if (x.T->status != LIBUSB_TRANSFER_COMPLETED) {
            if (failed == LIBUSB_SUCCESS)
                failed = x.T->status == LIBUSB_TRANSFER_NO_DEVICE  ? LIBUSB_ERROR_NO_DEVICE
                         : x.T->status == LIBUSB_TRANSFER_TIMED_OUT ? LIBUSB_ERROR_TIMEOUT
                         : x.T->status == LIBUSB_TRANSFER_OVERFLOW  ? LIBUSB_ERROR_OVERFLOW
                         : x.T->status == LIBUSB_TRANSFER_STALL     ? LIBUSB_ERROR_PIPE
                                                                    : LIBUSB_ERROR_IO;
            continue;
        }
        shortIn = shortIn || x.T->actual_length != x.T->length;
        if (x.T->endpoint == kIn)
            answers.insert(answers.end(), x.Buffer.begin(), x.Buffer.begin() + x.T->actual_length);
    }
    d_->Free(b);
    d_->Queue.pop_front();
    if (failed != LIBUSB_SUCCESS) {
        const Error r = d_->Fail(failed);
        d_->CancelAll();
        return r;
    }
    if (shortIn) {
        d_->Why = QStringLiteral("the board answered fewer bytes than its commands call for");
        d_->CancelAll();
        return Short;
    }
    return Ok;
}

int Ch341Usb::Queued() const { return int(d_->Queue.size()); }

void Ch341Usb::Drain()
{
    while (!d_->Queue.empty()) {
        Batch& b = d_->Queue.front();
        d_->Settle(b);
        d_->Free(b);
        d_->Queue.pop_front();
    }
}

uint64_t Ch341Usb::BulkTransfers() const { return d_->Bulk; }

QString Ch341Usb::ErrorText() const { return d_->Why; }
