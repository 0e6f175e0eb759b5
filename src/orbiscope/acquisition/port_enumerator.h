// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The serial ports the system reports. Tests replace the Qt implementation with a fixed list.
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace orbiscope {

struct PortRecord {
    QString device;       // "/dev/ttyUSB0", "COM3"
    QString description;  // "CP2105 Dual USB to UART Bridge Controller", may be empty
    QString hwid;         // "USB VID:PID=10c4:ea70 SER=...", empty when unknown
    std::optional<std::uint16_t> vendor_id = std::nullopt;   // USB ports only
    std::optional<std::uint16_t> product_id = std::nullopt;  // USB ports only
    // The name of the USB interface behind the port ("UART 0"); read on Linux only, else empty.
    QString usb_interface = {};
};

class PortEnumerator {
  public:
    virtual ~PortEnumerator() = default;
    virtual std::vector<PortRecord> ports() const = 0;
};

#ifdef _WIN32
// The COM ports of the system's serial-port map, each with what the device manager tells of it.
class WindowsPortEnumerator : public PortEnumerator {
  public:
    std::vector<PortRecord> ports() const override;
};
using SystemPortEnumerator = WindowsPortEnumerator;
#else
class QtPortEnumerator : public PortEnumerator {
  public:
    // sysfs_root: where the kernel's device tree is mounted; tests point it at a made-up tree.
    explicit QtPortEnumerator(QString sysfs_root = QStringLiteral("/sys"));
    std::vector<PortRecord> ports() const override;

  private:
    QString _sysfs_root;
};
using SystemPortEnumerator = QtPortEnumerator;
#endif

}  // namespace orbiscope
