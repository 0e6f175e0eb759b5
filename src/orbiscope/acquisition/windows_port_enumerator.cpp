// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>
// After windows.h, which the device-manager headers build on.
#include <devguid.h>
#include <setupapi.h>

#include <QRegularExpression>
#include <algorithm>
#include <map>

#include "orbiscope/acquisition/port_enumerator.h"

namespace orbiscope {

namespace {

// Builds the list of serial ports from two sources joined by COM name. The registry's SERIALCOMM
// map decides which ports are listed, and the device manager adds a description and USB ids where
// it knows the port. ports() gathers the device facts once, before it walks the map, then looks
// each port up in them and sorts the result. A port without facts is still listed, with its device
// name alone.
struct DeviceFacts {
    QString description;
    QString hardware_id;  // "USB\VID_10C4&PID_EA70&MI_00"
};

QString registry_text(HKEY key, const wchar_t* name) {
    wchar_t value[256];
    DWORD size = sizeof value;
    DWORD type = 0;
    // A value that is missing, longer than the buffer or not plain text gives an empty string,
    // which device_facts takes as no port name.
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ)
        return {};
    // The size is in bytes and counts a stored terminator: "COM3" with its null is 10 bytes, 5
    // characters, and the cut at the first null leaves 4. Without the cut the null would stay in
    // the string and the lookup by port name would miss.
    return QString::fromWCharArray(value, static_cast<int>(size / sizeof(wchar_t)))
        .section(QChar(0), 0, 0);
}

QString device_property(HDEVINFO devices, SP_DEVINFO_DATA& device, DWORD property) {
    wchar_t value[512];
    DWORD size = 0;
    // A property the device lacks, or one too long for the buffer, gives empty text; the port
    // keeps its other facts.
    if (!SetupDiGetDeviceRegistryPropertyW(devices, &device, property, nullptr,
                                           reinterpret_cast<BYTE*>(value), sizeof value, &size))
        return {};
    // A list of strings (the hardware ids) starts with the most specific one.
    return QString::fromWCharArray(value, static_cast<int>(size / sizeof(wchar_t)))
        .section(QChar(0), 0, 0);
}

// What the device manager knows of each port, by its COM name.
std::map<QString, DeviceFacts> device_facts() {
    std::map<QString, DeviceFacts> facts;
    // DIGCF_PRESENT leaves out devices that are installed but not plugged in now.
    HDEVINFO devices = SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
    if (devices == INVALID_HANDLE_VALUE) return facts;
    SP_DEVINFO_DATA device{};
    // SetupDiEnumDeviceInfo fails unless the structure's size is filled in beforehand.
    device.cbSize = sizeof device;
    for (DWORD i = 0; SetupDiEnumDeviceInfo(devices, i, &device); ++i) {
        // The device's own hardware key holds PortName, the link between a device and its COM
        // name. A device without the key or the name is passed over.
        HKEY key = SetupDiOpenDevRegKey(devices, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
        if (key == INVALID_HANDLE_VALUE) continue;
        const QString port = registry_text(key, L"PortName");
        RegCloseKey(key);
        if (port.isEmpty()) continue;
        facts[port] = {device_property(devices, device, SPDRP_DEVICEDESC),
                       device_property(devices, device, SPDRP_HARDWAREID)};
    }
    // The loop has no early return, so the list is released on every path that obtained it.
    SetupDiDestroyDeviceInfoList(devices);
    return facts;
}

}  // namespace

std::vector<PortRecord> WindowsPortEnumerator::ports() const {
    std::vector<PortRecord> records;
    HKEY map;
    // Without this key there is nothing to list, and the result is empty rather than an error.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &map) !=
        ERROR_SUCCESS)
        return records;
    const auto facts = device_facts();
    static const QRegularExpression usb_ids(
        QStringLiteral("VID_([0-9A-Fa-f]{4})&PID_([0-9A-Fa-f]{4})"));
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        // The name's size counts characters and the value's counts bytes. Both are set anew each
        // round because the call overwrites them with the lengths it found.
        DWORD name_size = 256;
        wchar_t value[256];
        DWORD value_size = sizeof value;
        DWORD type = 0;
        const LONG result = RegEnumValueW(map, i, name, &name_size, nullptr, &type,
                                          reinterpret_cast<BYTE*>(value), &value_size);
        if (result == ERROR_NO_MORE_ITEMS) break;
        if (result != ERROR_SUCCESS || type != REG_SZ) continue;
        PortRecord record;
        record.device =
            QString::fromWCharArray(value, static_cast<int>(value_size / sizeof(wchar_t)))
                .section(QChar(0), 0, 0);  // "COM3"
        if (const auto found = facts.find(record.device); found != facts.end()) {
            record.description = found->second.description;
            // "USB\VID_10C4&PID_EA70&MI_00" yields 0x10c4 and 0xea70, and hwid becomes "USB
            // VID:PID=10c4:ea70", padded with zeros to four digits each. A port whose id has no
            // such pair keeps its description but gets no ids.
            const auto ids = usb_ids.match(found->second.hardware_id);
            if (ids.hasMatch()) {
                record.vendor_id = static_cast<std::uint16_t>(ids.captured(1).toUInt(nullptr, 16));
                record.product_id = static_cast<std::uint16_t>(ids.captured(2).toUInt(nullptr, 16));
                record.hwid = QStringLiteral("USB VID:PID=%1:%2")
                                  .arg(*record.vendor_id, 4, 16, QLatin1Char('0'))
                                  .arg(*record.product_id, 4, 16, QLatin1Char('0'));
            }
        }
        records.push_back(std::move(record));
    }
    RegCloseKey(map);
    // COM2 before COM10.
    std::sort(records.begin(), records.end(), [](const PortRecord& a, const PortRecord& b) {
        // Shorter names go first, and only equal lengths compare as text: COM2 has 4 characters
        // and COM10 has 5, where plain text order would put COM10 first.
        return a.device.size() != b.device.size() ? a.device.size() < b.device.size()
                                                  : a.device < b.device;
    });
    return records;
}

}  // namespace orbiscope
