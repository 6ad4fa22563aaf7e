// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TUsbCollector.h"

#include <libusb.h>

#include <algorithm>
#include <cstring>

namespace qlx {

namespace {

// Filled by FindEndpoints: interfaceNumber stays -1 until a setting is found, and in and out hold
// full endpoint addresses including the direction bit.
struct TEndpoints {
    int interfaceNumber = -1;
    int altSetting = 0;
    unsigned char in = 0;
    unsigned char out = 0;
    bool interrupt = false;
};

// The first interface setting with an IN and an OUT endpoint of one transfer type;
// bulk is preferred, interrupt accepted.
bool FindEndpoints(libusb_device* device, TEndpoints* found)
{
    libusb_config_descriptor* config = nullptr;
    if (libusb_get_active_config_descriptor(device, &config) != 0 || config == nullptr)
        return false;
    bool ok = false;
    // Pass 0 looks for bulk endpoints across every interface and setting, pass 1 for interrupt, so
    // a bulk pair anywhere wins over an interrupt pair in an earlier interface.
    for (int pass = 0; pass < 2 && !ok; ++pass) {
        const int wanted = pass == 0 ? LIBUSB_TRANSFER_TYPE_BULK : LIBUSB_TRANSFER_TYPE_INTERRUPT;
        for (int i = 0; i < config->bNumInterfaces && !ok; ++i) {
            const libusb_interface& itf = config->interface[i];
            for (int a = 0; a < itf.num_altsetting && !ok; ++a) {
                const libusb_interface_descriptor& alt = itf.altsetting[a];
                unsigned char in = 0, out = 0;
                for (int e = 0; e < alt.bNumEndpoints; ++e) {
                    const libusb_endpoint_descriptor& ep = alt.endpoint[e];
                    if ((ep.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK) != wanted)
                        continue;
                    // Only the first IN and the first OUT endpoint of the wanted type in a setting
                    // are taken.
                    if ((ep.bEndpointAddress & LIBUSB_ENDPOINT_DIR_MASK) == LIBUSB_ENDPOINT_IN) {
                        if (in == 0)
                            in = ep.bEndpointAddress;
                    } else if (out == 0) {
                        out = ep.bEndpointAddress;
                    }
                }
                if (in != 0 && out != 0) {
                    found->interfaceNumber = alt.bInterfaceNumber;
                    found->altSetting = alt.bAlternateSetting;
                    found->in = in;
                    found->out = out;
                    found->interrupt = pass == 1;
                    ok = true;
                }
            }
        }
    }
    libusb_free_config_descriptor(config);
    return ok;
}

} // namespace

std::shared_ptr<TUsbCollector> TUsbCollector::Open(int index, std::string* error)
{
    auto fail = [&](const std::string& why) -> std::shared_ptr<TUsbCollector> {
        if (error)
            *error = why;
        return nullptr;
    };
    if (index < 0)
        return fail("invalid device index");

    // The object exists before libusb_init so that every later failure can clean up through Close.
    std::shared_ptr<TUsbCollector> c(new TUsbCollector());
    if (libusb_init(&c->m_context) != 0) {
        // Reset so that Close does not call libusb_exit on a context that was never set up.
        c->m_context = nullptr;
        return fail("USB is not available");
    }
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(c->m_context, &list);
    libusb_device* chosen = nullptr;
    int seen = 0;
    for (ssize_t i = 0; i < count; ++i) {
        libusb_device_descriptor d{};
        if (libusb_get_device_descriptor(list[i], &d) != 0)
            continue;
        // seen counts only matching collectors, since the post-increment runs only when both ids
        // match: index 1 picks the second collector in the list.
        if (d.idVendor == kCollectorVendorId && d.idProduct == kCollectorProductId && seen++ == index) {
            chosen = list[i];
            break;
        }
    }
    TEndpoints eps;
    std::string why;
    if (chosen == nullptr)
        why = "no collector on USB";
    else if (!FindEndpoints(chosen, &eps))
        why = "the collector has no usable endpoints";
    else if (libusb_open(chosen, &c->m_handle) != 0)
        why = "cannot open the collector (permissions?)";
    // The list is freed and its devices unreferenced on every path, opened or not.
    if (list)
        libusb_free_device_list(list, 1);
    if (!why.empty()) {
        c->Close();
        return fail(why);
    }
    // A kernel driver bound to the interface is detached while it is claimed, so it does not make
    // the claim fail.
    libusb_set_auto_detach_kernel_driver(c->m_handle, 1);
    if (libusb_claim_interface(c->m_handle, eps.interfaceNumber) != 0) {
        c->Close();
        return fail("the collector is in use");
    }
    // Recorded only after the claim succeeds, so Close releases only an interface that was
    // claimed.
    c->m_interface = eps.interfaceNumber;
    if (eps.altSetting != 0)
        libusb_set_interface_alt_setting(c->m_handle, eps.interfaceNumber, eps.altSetting);
    c->m_in = eps.in;
    c->m_out = eps.out;
    c->m_interrupt = eps.interrupt;
    // The reader starts last, once the endpoints and transfer type it uses are set.
    c->m_reader = std::thread([raw = c.get()] { raw->ReadLoop(); });
    return c;
}

TUsbCollector::~TUsbCollector()
{
    Close();
}

int TUsbCollector::Transfer(unsigned char endpoint, unsigned char* data, int size, int* done, unsigned timeoutMs)
{
    return m_interrupt ? libusb_interrupt_transfer(m_handle, endpoint, data, size, done, timeoutMs)
                       : libusb_bulk_transfer(m_handle, endpoint, data, size, done, timeoutMs);
}

void TUsbCollector::ReadLoop()
{
    unsigned char buffer[4096];
    // m_stop is seen at most one read slice after Close sets it, which bounds how long Close waits
    // in join.
    while (!m_stop) {
        int got = 0;
        const int r = Transfer(m_in, buffer, sizeof buffer, &got, kReadSliceMs);
        // The chip sends every report as one 64-byte packet; a short packet still
        // counts as one report, filled up with zeros.
        for (int at = 0; at < got; at += 64) {
            TReport report{};
            // With got 130, at takes 0, 64 and 128, and the last report copies min(64, 2) = 2
            // bytes.
            std::memcpy(report.data(), buffer + at, static_cast<std::size_t>(std::min(64, got - at)));
            m_queue.Push(report.data());
        }
        // Reports are queued before r is checked because a transfer that timed out may still have
        // delivered bytes.
        if (r == 0 || r == LIBUSB_ERROR_TIMEOUT || r == LIBUSB_ERROR_INTERRUPTED)
            continue;
        // A stalled IN endpoint is cleared and reading goes on.
        if (r == LIBUSB_ERROR_PIPE) {
            libusb_clear_halt(m_handle, m_in);
            continue;
        }
        m_lost = true; // unplugged or failing
        return;
    }
}

bool TUsbCollector::Write(const std::uint8_t* bytes, std::size_t size)
{
    if (bytes == nullptr || size == 0 || size > 60)
        return false;
    std::lock_guard guard(m_writeLock);
    {
        std::lock_guard closeGuard(m_closeLock);
        if (m_closed || m_handle == nullptr)
            return false;
    }
    if (m_lost)
        return false;
    // Copied because libusb takes a non-const buffer; at most 60 bytes land in the 64.
    unsigned char data[64];
    std::memcpy(data, bytes, size);
    int done = 0;
    const int r = Transfer(m_out, data, static_cast<int>(size), &done, kWriteTimeoutMs);
    // A transfer that moved fewer bytes than asked counts as failure.
    return r == 0 && done == static_cast<int>(size);
}

void TUsbCollector::Close()
{
    {
        std::lock_guard guard(m_closeLock);
        if (m_closed)
            return;
        m_closed = true;
    }
    m_stop = true;
    if (m_reader.joinable())
        m_reader.join();
    m_queue.Close();
    // Waits for a writer in progress, which ends within kWriteTimeoutMs, before the handle goes.
    std::lock_guard writeGuard(m_writeLock);
    if (m_handle) {
        // The interface is released before the handle is closed, and the context is exited last
        // because the handle belongs to it.
        if (m_interface >= 0)
            libusb_release_interface(m_handle, m_interface);
        libusb_close(m_handle);
        m_handle = nullptr;
    }
    if (m_context) {
        libusb_exit(m_context);
        m_context = nullptr;
    }
}

} // namespace qlx
