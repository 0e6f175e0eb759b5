// SPDX-License-Identifier: GPL-3.0-or-later
// The port list with the bridge's interface names: only the CP2105's ports that lack a name are
// asked about, in list order, and each name lands on its own port.
#include <gtest/gtest.h>

#include "orbiscope/firmware/bridge_interface_ports.h"
#include "orbiscope/firmware/cp210x_constants.h"
#include "support/fake_port_enumerator.h"

namespace orbiscope {
namespace {

// Port records made by hand go behind a fake enumerator, and BridgeInterfacePorts wraps it with a
// name query that notes each question and answers from a fixed list. The records that come out and
// the questions asked return together, so one test can check both which ports were chosen and
// where the names landed. A port without vendor and product ids is one that reports none, and an
// empty last argument marks a port still without a name.
PortRecord port(const char* device, std::optional<std::uint16_t> vendor = std::nullopt,
                std::optional<std::uint16_t> product = std::nullopt, const char* name = "") {
    return {QString::fromLatin1(device), QStringLiteral("a port"), {}, vendor, product,
            QString::fromLatin1(name)};
}

struct Listed {
    std::vector<PortRecord> records;
    // One entry for each call of the query, so a second call, or a call with an empty list, would
    // show up here.
    std::vector<std::vector<std::string>> asked;
};

// The query gives back all the names whatever it is asked, so a test must pass exactly one name
// for each port it expects to be asked about.
Listed list(std::vector<PortRecord> records, std::vector<std::string> names) {
    auto ports = std::make_shared<testing::FakePortEnumerator>();
    ports->records = std::move(records);
    Listed listed;
    const BridgeInterfacePorts named(ports, [&](const std::vector<std::string>& devices) {
        listed.asked.push_back(devices);
        return names;
    });
    listed.records = named.ports();
    return listed;
}

TEST(BridgeInterfacePorts, AsksOnlyAboutTheBridgesUnnamedPortsAndNamesEachOne) {
    const Listed listed =
        list({port("COM1"), port("COM5", CP210X_VENDOR_ID, CP210X_PRODUCT_ID),
              port("COM6", CP210X_VENDOR_ID, CP210X_PRODUCT_ID, "UART 1"),
              port("COM7", 0x0403, 0x6001), port("COM8", CP210X_VENDOR_ID, CP210X_PRODUCT_ID)},
             {"UART 0", "Error: 7"});
    // COM1 has no ids, COM6 already has a name and COM7 has other ids, which leaves two ports,
    // asked about in a single call.
    ASSERT_EQ(listed.asked, (std::vector<std::vector<std::string>>{{"COM5", "COM8"}}));
    std::vector<QString> names;
    for (const PortRecord& record : listed.records) {
        names.push_back(record.usb_interface);
        EXPECT_EQ(record.description, QStringLiteral("a port"));
    }
    // The second answer belongs to COM8, fifth in the list: answers count along the ports asked
    // about, not along the whole list. An error text is kept as the name like any other answer.
    EXPECT_EQ(names, (std::vector<QString>{"", "UART 0", "UART 1", "", "Error: 7"}));
}

TEST(BridgeInterfacePorts, WithoutABridgePortNothingIsAsked) {
    const Listed listed = list({port("COM1"), port("COM7", 0x0403, 0x6001)}, {});
    EXPECT_TRUE(listed.asked.empty());
    EXPECT_EQ(listed.records.size(), 2u);
}

}  // namespace
}  // namespace orbiscope
