// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own port list on Windows (the system's serial-port map and device manager, then
// the bridge vendor's runtime beside the program), against the CP2105 ports that
// scripts/windows/test-bridge-ports.sh puts into a Wine prefix: ORBISCOPE_BRIDGE_PORTS names them
// with the interface name each one's stand-in runtime reports ("COM51=UART 0;COM52=UART 1").
// Skipped without the variable.
#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>

#include "orbiscope/firmware/cp2105_ports.h"
#include "orbiscope/firmware/cp210x_platform.h"

namespace orbiscope {
namespace {

TEST(WindowsPortList, NamesTheBridgesPortsThroughItsRuntime) {
    const QString expected = qEnvironmentVariable("ORBISCOPE_BRIDGE_PORTS");
    if (expected.isEmpty()) GTEST_SKIP() << "ORBISCOPE_BRIDGE_PORTS names no port";
    const std::vector<PortRecord> records = make_port_list()->ports();
    for (const QString& entry : expected.split(QLatin1Char(';'))) {
        const QString device = entry.section(QLatin1Char('='), 0, 0);
        const auto record = std::find_if(records.begin(), records.end(),
                                         [&](const PortRecord& r) { return r.device == device; });
        ASSERT_NE(record, records.end()) << device.toStdString() << " is not in the list";
        EXPECT_TRUE(is_cp2105_port(*record)) << record->hwid.toStdString();
        EXPECT_EQ(record->usb_interface.toStdString(),
                  entry.section(QLatin1Char('='), 1).toStdString())
            << device.toStdString();
    }
}

}  // namespace
}  // namespace orbiscope
