#pragma once
// The serial ports the system reports. Tests replace the Qt implementation with a fixed list.
#include <QString>
#include <vector>

namespace orbiscope {

struct PortRecord {
    QString device;       // "/dev/ttyUSB0", "COM3"
    QString description;  // "CP2105 Dual USB to UART Bridge Controller", may be empty
    QString hwid;         // "USB VID:PID=10c4:ea70 SER=...", empty when unknown
};

class PortEnumerator {
  public:
    virtual ~PortEnumerator() = default;
    virtual std::vector<PortRecord> ports() const = 0;
};

class QtPortEnumerator : public PortEnumerator {
  public:
    std::vector<PortRecord> ports() const override;
};

}  // namespace orbiscope
