// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/acquisition/port_enumerator.h"

#include <QSerialPortInfo>

#include "orbiscope/acquisition/sysfs_usb_interface.h"

namespace orbiscope {

namespace {

// Lists the serial ports afresh on each call from what Qt reports, adding the USB interface name
// looked up under the sysfs root; the hardware text needs both USB ids, so a port lacking either
// gets an empty one.
QString hardware_id(const QSerialPortInfo& info) {
    if (!info.hasVendorIdentifier() || !info.hasProductIdentifier()) return {};
    // Lower-case hex, zero-padded to four digits: vendor 0x403 with product 0x6001 gives "USB
    // VID:PID=0403:6001".
    QString id = QStringLiteral("USB VID:PID=%1:%2")
                     .arg(info.vendorIdentifier(), 4, 16, QLatin1Char('0'))
                     .arg(info.productIdentifier(), 4, 16, QLatin1Char('0'));
    if (!info.serialNumber().isEmpty()) id += QStringLiteral(" SER=") + info.serialNumber();
    return id;
}

}  // namespace

QtPortEnumerator::QtPortEnumerator(QString sysfs_root) : _sysfs_root(std::move(sysfs_root)) {}

std::vector<PortRecord> QtPortEnumerator::ports() const {
    std::vector<PortRecord> records;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        PortRecord record;
        record.device = info.systemLocation();  // "/dev/ttyUSB0"
        // The lookup takes the bare port name ("ttyUSB0"), not the full path kept in device.
        record.usb_interface = QString::fromStdString(
            sysfs_usb_interface(_sysfs_root.toStdString(), info.portName().toStdString()));
        record.description = info.description();
        record.hwid = hardware_id(info);
        // Qt returns 0 for an id it does not know, so each is tested first and an unknown one
        // stays nullopt.
        if (info.hasVendorIdentifier()) record.vendor_id = info.vendorIdentifier();
        if (info.hasProductIdentifier()) record.product_id = info.productIdentifier();
        records.push_back(std::move(record));
    }
    return records;
}

}  // namespace orbiscope
