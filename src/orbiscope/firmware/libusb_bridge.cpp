// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/firmware/libusb_bridge.h"

#include <libusb.h>

#include <algorithm>
#include <array>

namespace orbiscope {

namespace {

// Carries out the bridge operations through libusb's blocking calls, with check() turning negative
// results into UsbError. open_device() comes first: it takes the first device with the wanted ids
// and keeps the error if that device cannot be opened, so that _opened() raises it from the later
// operations. Interfaces are claimed on their first control transfer, remembered in _claimed, and
// let go when the kernel driver is put back or the device is closed. close_device() returns the
// object to its starting state, so it can be opened again.
void check(int result) {
    if (result < 0) throw UsbError(libusb_strerror(result));
}

// String descriptors are UTF-16LE; the names kept here are UTF-8.
std::string utf8_from_utf16le(const unsigned char* bytes, int length) {
    std::string text;
    // An odd last byte is dropped, and a zero or negative length gives an empty string.
    for (int i = 0; i + 1 < length; i += 2) {
        const unsigned unit = bytes[i] | (bytes[i + 1] << 8);
        if (unit < 0x80) {
            text += static_cast<char>(unit);
        } else if (unit < 0x800) {
            // For example 0x0416 becomes D0 96: the upper five bits go into the first byte, the
            // lower six into the second.
            text += static_cast<char>(0xC0 | (unit >> 6));
            text += static_cast<char>(0x80 | (unit & 0x3F));
        } else {  // surrogate halves are not expected in an interface name; kept as they come
            text += static_cast<char>(0xE0 | (unit >> 12));
            text += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (unit & 0x3F));
        }
    }
    return text;
}

}  // namespace

LibusbBridge::~LibusbBridge() {
    close_device();
}

bool LibusbBridge::open_device(std::uint16_t vendor_id, std::uint16_t product_id) {
    // Ends an earlier session first; otherwise its handle and context would be overwritten and
    // lost.
    close_device();
    if (libusb_init(&_context) < 0) {
        _context = nullptr;
        return false;  // no USB on this system: no bridge either
    }
    libusb_device** list = nullptr;
    // On an error the count is negative and the list stays null, so the loop and the freeing below
    // are both skipped.
    const ssize_t count = libusb_get_device_list(_context, &list);
    bool found = false;
    for (ssize_t i = 0; i < count && !found; ++i) {
        libusb_device_descriptor descriptor{};
        if (libusb_get_device_descriptor(list[i], &descriptor) < 0) continue;
        if (descriptor.idVendor != vendor_id || descriptor.idProduct != product_id) continue;
        // Set before the open is tried, so a device that is present but refuses to open still
        // makes this return true.
        found = true;
        const int opened = libusb_open(list[i], &_handle);
        if (opened < 0) {
            _handle = nullptr;
            _open_error = opened;
        }
    }
    // The 1 drops the list's references to the devices; an open handle holds its own, so its
    // device stays valid.
    if (list) libusb_free_device_list(list, 1);
    if (!found) close_device();
    return found;
}

libusb_device_handle* LibusbBridge::_opened() {
    // Comes before the null check, since the handle is null in this case too and the real reason
    // would be lost.
    if (_open_error) throw UsbError(libusb_strerror(*_open_error));
    if (!_handle) throw UsbError(libusb_strerror(LIBUSB_ERROR_NO_DEVICE));
    return _handle;
}

bool LibusbBridge::kernel_driver_active(int interface_number) {
    const int active = libusb_kernel_driver_active(_opened(), interface_number);
    check(active);
    return active == 1;
}

void LibusbBridge::detach_kernel_driver(int interface_number) {
    check(libusb_detach_kernel_driver(_opened(), interface_number));
}

void LibusbBridge::attach_kernel_driver(int interface_number) {
    // The kernel takes an interface back only once this program has let go of it.
    if (_claimed.erase(interface_number)) libusb_release_interface(_opened(), interface_number);
    // The interface has left _claimed even if this fails, so a later control_transfer() claims it
    // anew.
    check(libusb_attach_kernel_driver(_opened(), interface_number));
}

void LibusbBridge::set_configuration() {
    libusb_config_descriptor* config = nullptr;
    check(libusb_get_config_descriptor(libusb_get_device(_opened()), 0, &config));
    // The request below takes this value, not the descriptor's index 0, and it must be copied
    // before the descriptor is freed.
    const int value = config->bConfigurationValue;
    libusb_free_config_descriptor(config);
    check(libusb_set_configuration(_opened(), value));
}

// Uses _handle unchecked, so a caller must have passed _opened() first, as interfaces() does. A
// name that cannot be read comes back empty instead of as an error.
std::string LibusbBridge::_string_descriptor(int index) {
    if (index == 0) return {};
    std::array<unsigned char, 256> buffer{};
    // Descriptor 0 lists the languages; the first one is asked for, as most hosts do.
    const int languages = libusb_get_string_descriptor(_handle, 0, 0, buffer.data(), buffer.size());
    // Two header bytes and one two-byte language id are the least that is usable; bytes 09 04
    // after the header give 0x0409.
    if (languages < 4) return {};
    const std::uint16_t language = buffer[2] | (buffer[3] << 8);
    const int length = libusb_get_string_descriptor(_handle, static_cast<std::uint8_t>(index),
                                                    language, buffer.data(), buffer.size());
    if (length < 2) return {};
    // Trusts neither length alone: the smaller of bytes received and the descriptor's own length
    // counts, less the header. A length of 12 leaves 10 bytes, or five units.
    return utf8_from_utf16le(buffer.data() + 2, std::min<int>(length, buffer[0]) - 2);
}

std::vector<UsbInterface> LibusbBridge::interfaces() {
    libusb_device* device = libusb_get_device(_opened());
    int active = 0;
    libusb_get_configuration(_handle, &active);
    libusb_device_descriptor descriptor{};
    check(libusb_get_device_descriptor(device, &descriptor));
    std::vector<UsbInterface> found;
    for (int c = 0; c < descriptor.bNumConfigurations; ++c) {
        libusb_config_descriptor* config = nullptr;
        if (libusb_get_config_descriptor(device, static_cast<std::uint8_t>(c), &config) < 0)
            continue;
        for (int i = 0; i < config->bNumInterfaces; ++i) {
            const libusb_interface& interface = config->interface[i];
            for (int a = 0; a < interface.num_altsetting; ++a) {
                const libusb_interface_descriptor& setting = interface.altsetting[a];
                // Each alternate setting gets its own entry, so an interface number can occur
                // several times and callers have to filter.
                found.push_back({setting.bInterfaceNumber, setting.bAlternateSetting,
                                 config->bConfigurationValue == active,
                                 _string_descriptor(setting.iInterface)});
            }
        }
        libusb_free_config_descriptor(config);
    }
    return found;
}

int LibusbBridge::control_transfer(const UsbControlTransfer& transfer) {
    libusb_device_handle* handle = _opened();
    // usbfs wants the interface a request is addressed to claimed by the sender.
    if (!_claimed.contains(transfer.index)) {
        check(libusb_claim_interface(handle, transfer.index));
        // Recorded only after the claim succeeded, so a failed one is tried again by the next
        // transfer.
        _claimed.insert(transfer.index);
    }
    // libusb takes a pointer to writable bytes, hence the copy of the request's data.
    std::vector<unsigned char> data(transfer.data.begin(), transfer.data.end());
    const int sent = libusb_control_transfer(
        handle, transfer.request_type, transfer.request, transfer.value, transfer.index,
        data.data(), static_cast<std::uint16_t>(data.size()), transfer.timeout_ms);
    check(sent);
    // May be less than was asked for; comparing it with the data's size is left to the caller.
    return sent;
}

void LibusbBridge::close_device() {
    if (_handle) {
        // Interfaces are released while the handle is still open, and the context goes last
        // because the handle depends on it. The nulls set here make a second call harmless.
        for (int interface_number : _claimed) libusb_release_interface(_handle, interface_number);
        libusb_close(_handle);
    }
    _claimed.clear();
    _handle = nullptr;
    _open_error.reset();
    if (_context) libusb_exit(_context);
    _context = nullptr;
}

}  // namespace orbiscope
