/*
 * Turns each serial port that Qt reports into a record of device, description and hardware id, in
 * Qt's order.
 */
#include "orbiscope/panels/port_enumerator.h"

#include <QSerialPortInfo>

namespace orbiscope {

namespace {

QString hardware_id(const QSerialPortInfo& info) {
    // Without both identifiers the id stays empty, even if there is a serial number.
    if (!info.hasVendorIdentifier() || !info.hasProductIdentifier()) return {};
    // Four hexadecimal digits, padded with zeros, so 0x403 reads 0403.
    QString id = QStringLiteral("USB VID:PID=%1:%2")
                     .arg(info.vendorIdentifier(), 4, 16, QLatin1Char('0'))
                     .arg(info.productIdentifier(), 4, 16, QLatin1Char('0'));
    if (!info.serialNumber().isEmpty()) id += QStringLiteral(" SER=") + info.serialNumber();
    return id;
}

}  // namespace

std::vector<PortRecord> QtPortEnumerator::ports() const {
    std::vector<PortRecord> records;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
#ifdef Q_OS_WIN
        const QString device = info.portName();  // "COM3"
#else
        const QString device = info.systemLocation();  // "/dev/ttyUSB0"
#endif
        records.push_back({device, info.description(), hardware_id(info)});
    }
    return records;
}

}  // namespace orbiscope
