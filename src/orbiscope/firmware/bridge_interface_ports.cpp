// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/firmware/bridge_interface_ports.h"

#include "orbiscope/firmware/cp2105_ports.h"

namespace orbiscope {

// Wraps another port list and completes its records: the bridge's ports that came without an
// interface name are collected and named by one call of the supplied reader.
BridgeInterfacePorts::BridgeInterfacePorts(std::shared_ptr<const PortEnumerator> ports,
                                           ReadNames read_names)
    : _ports(std::move(ports)), _read_names(std::move(read_names)) {}

std::vector<PortRecord> BridgeInterfacePorts::ports() const {
    std::vector<PortRecord> records = _ports->ports();
    // Points into records, which must not grow or shrink meanwhile; entry i belongs to devices[i].
    std::vector<PortRecord*> unnamed;
    std::vector<std::string> devices;
    for (PortRecord& record : records) {
        if (!is_cp2105_port(record) || !record.usb_interface.isEmpty()) continue;
        unnamed.push_back(&record);
        devices.push_back(record.device.toStdString());
    }
    if (devices.empty()) return records;
    const std::vector<std::string> names = _read_names(devices);
    // A shorter answer leaves the remaining ports unnamed.
    for (std::size_t i = 0; i < unnamed.size() && i < names.size(); ++i)
        unnamed[i]->usb_interface = QString::fromStdString(names[i]);
    return records;
}

}  // namespace orbiscope
