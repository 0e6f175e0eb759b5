// SPDX-License-Identifier: GPL-3.0-or-later
// The CP2105 control on Linux against a recording USB bridge: the bytes of every latch write,
// the reset pulse, port discovery by interface name, and the kernel drivers given back on every
// way out.
#include "orbiscope/firmware/linux_cp210x_runtime.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "firmware/recording_usb_bridge.h"
#include "support/fake_port_enumerator.h"

namespace orbiscope {
namespace {

using testing::FakePortEnumerator;
using testing::RecordingUsbBridge;
using Events = std::vector<std::string>;

// A run's log opens with these events in this order: both interfaces lose their kernel driver
// before the configuration is set. Tests that compare the whole log build on this list, so a new
// step while claiming the device is a change here, not in the cases.
const Events CLAIM = {"open 10c4:ea70", "detach 0", "detach 1", "set_configuration"};
// The way out mirrors the claim. The drivers go back while the device is still open, and the pause
// of 500 ms follows the close. The attach events are logged as attempts, so this list also fits
// cases in which "attach 0" fails.
const Events RELEASE = {"attach 0", "attach 1", "close", "sleep 500"};

Events concat(std::initializer_list<Events> parts) {
    Events all;
    for (const Events& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Makes a port that discovery must accept: vendor 10C4 and product EA70 are the same pair the
// claim opens on the USB. Only the path and the interface name differ between ports, and the name
// tells the two halves of a bridge apart.
PortRecord bridge_port(const char* device, const char* interface) {
    return {device, "CP2105 Dual USB to UART Bridge Controller", "", 0x10C4, 0xEA70, interface};
}

// One runtime with its fakes. The bench and the runtime share the fakes, so a test can set faults
// or port records after construction and read the events afterwards. The fakes are declared before
// the runtime because its initializer uses them, and members are initialized in declaration order.
struct Bench {
    std::shared_ptr<RecordingUsbBridge> usb = std::make_shared<RecordingUsbBridge>();
    std::shared_ptr<FakePortEnumerator> ports = std::make_shared<FakePortEnumerator>();
    // Pauses go into the same event list as the transfers, which lets a case check that "sleep
    // 300" lies between the two reset writes. The raw pointer stays valid because the bench itself
    // owns the bridge for as long as the runtime exists.
    LinuxCp210xRuntime runtime{
        usb, ports, [usb = usb.get()](std::chrono::milliseconds d) { usb->record_sleep(d); }};

    // Runs op and returns the message it failed with, empty when it succeeded.
    std::string failure_of(const std::function<void(Cp210xRuntime&)>& op) {
        // Only Cp210xError becomes a message. Any other exception type leaves this function and
        // fails the test, so an unexpected error cannot pass for an expected one.
        try {
            op(runtime);
        } catch (const Cp210xError& e) {
            return e.what();
        }
        return {};
    }
};

using Operation = std::function<void(Cp210xRuntime&)>;
// The port paths do not pick the USB interface. With the same path this write goes to wIndex 0 on
// the usual bridge and to wIndex 1 on the one with swapped interface names.
const Operation BOOTM2_HIGH = [](Cp210xRuntime& r) { r.set_bootm2_value("/dev/ttyUSB0", 1); };
const Operation BOOTM2_LOW = [](Cp210xRuntime& r) { r.set_bootm2_value("/dev/ttyUSB0", 0); };
const Operation RESET = [](Cp210xRuntime& r) { r.cp2105_reset("/dev/ttyUSB1"); };
const Operation DISCOVER = [](Cp210xRuntime& r) { r.find_cp2105s_ports(); };

// The events hold only the middle of the log. The test puts CLAIM and RELEASE around them, so a
// case states just the writes and pauses of its own operation.
struct LatchCase {
    const char* name;
    Operation op;
    Events between_claim_and_release;
};

// GoogleTest finds this overload through the namespace of the type and prints the short name when
// a case fails, instead of a dump of the object's bytes.
void PrintTo(const LatchCase& c, std::ostream* os) {
    *os << c.name;
}

class LatchWrites : public ::testing::TestWithParam<LatchCase> {};

// Comparing the complete list makes an extra, missing or reordered write fail, not just a wrong
// one. Between BOOTM2 high and low only the second data byte changes: 01 01 for value 1, 01 00 for
// value 0.
TEST_P(LatchWrites, GoToTheNamedInterfaceWithTheLatchRequest) {
    Bench bench;
    EXPECT_EQ(bench.failure_of(GetParam().op), "");
    EXPECT_EQ(bench.usb->events, concat({CLAIM, GetParam().between_claim_and_release, RELEASE}));
}

INSTANTIATE_TEST_SUITE_P(
    Cp2105, LatchWrites,
    ::testing::Values(
        // BOOTM2 is GPIO0 of the enhanced interface, USB interface 0 ("UART 1").
        LatchCase{
            "Bootm2High", BOOTM2_HIGH, {"control 41 ff 37e1 wIndex=0 data=01 01 timeout=5000"}},
        LatchCase{"Bootm2Low", BOOTM2_LOW, {"control 41 ff 37e1 wIndex=0 data=01 00 timeout=5000"}},
        // Reset is GPIO0 of the standard interface, USB interface 1 ("UART 0"): a 0.3 s low pulse.
        LatchCase{"ResetPulse",
                  RESET,
                  {"control 41 ff 37e1 wIndex=1 data=01 00 timeout=5000", "sleep 300",
                   "control 41 ff 37e1 wIndex=1 data=01 01 timeout=5000"}}),
    [](const auto& info) { return info.param.name; });

// A plain TEST, so it runs once in the suite LatchWrites, apart from the parameterized
// Cp2105/LatchWrites, and has no GetParam.
TEST(LatchWrites, FindTheInterfaceByNameInAnyConfiguration) {
    // A bridge that numbers its interfaces the other way round, with the names padded by NULs
    // and a second configuration listed first whose "UART 1" is replaced by the later entry.
    Bench bench;
    // The explicit lengths keep the padding: "UART 0" is 6 characters plus 2 NULs, hence 8. Built
    // from the literal alone, the string would end at the first NUL and the trimming of names
    // would go untested.
    bench.usb->device_interfaces = {{3, 0, false, "UART 1"},
                                    {0, 0, true, std::string("UART 0\0\0", 8)},
                                    {1, 0, true, std::string("UART 1\0", 7)}};
    EXPECT_EQ(bench.failure_of(BOOTM2_HIGH), "");
    EXPECT_EQ(bench.failure_of(RESET), "");
    EXPECT_THAT(bench.usb->events,
                ::testing::Contains("control 41 ff 37e1 wIndex=1 data=01 01 timeout=5000"));
    // This is the check that tells the swapped numbering from the usual one. BOOTM2 high sends 01
    // 01, so a 01 00 to interface 0 can only be the low half of the reset pulse, sent to where
    // "UART 0" now is.
    EXPECT_THAT(bench.usb->events,
                ::testing::Contains("control 41 ff 37e1 wIndex=0 data=01 00 timeout=5000"));
    // Interface number 3 occurs only in the entry of the other configuration, so a write to it
    // would mean that the name was taken from there.
    EXPECT_THAT(bench.usb->events,
                ::testing::Not(::testing::Contains(::testing::HasSubstr("wIndex=3"))));
}

// The fault is applied to the bridge before the operation runs. Transfers are counted from 1
// within the bench, so "transfer 2" is the high write of a reset. A refused transfer is still
// logged and therefore belongs in the expected events.
struct FailureCase {
    const char* name;
    std::function<void(RecordingUsbBridge&)> fault;
    Operation op;
    std::string message;
    Events between_claim_and_release;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class Failures : public ::testing::TestWithParam<FailureCase> {};

// Whatever step fails, the log must still end with the full RELEASE list. An empty middle means
// the operation gave up before its first write, as when the configuration is refused or an
// interface name is missing.
TEST_P(Failures, GiveTheDriversBackAndReportTheFirstFault) {
    const FailureCase& c = GetParam();
    Bench bench;
    c.fault(*bench.usb);
    EXPECT_EQ(bench.failure_of(c.op), c.message);
    EXPECT_EQ(bench.usb->events, concat({CLAIM, c.between_claim_and_release, RELEASE}));
    // Interface 0 may be left without its driver only in the cases that make "attach 0" fail.
    // Interface 1 must have its driver back in every case, so one failed attach must not end the
    // loop over the interfaces.
    EXPECT_EQ(bench.usb->driver_attached.at(0), !bench.usb->failing.contains("attach 0"));
    EXPECT_TRUE(bench.usb->driver_attached.at(1));
}

const std::string BOOTM2_1_FAILED = "BOOTM2 на модуле не был установлен в состояние 1";
const std::string BOOTM2_0_FAILED = "BOOTM2 на модуле не был установлен в состояние 0";
// Messages are compared whole, so the space on each side of the line break is part of the expected
// text.
const std::string CONFIG_FAILED =
    "Установка конфигурации провалилась \n Попробуйте выполнить команду sudo chmod 666 "
    "/dev/bus/usb/00x/00x";
const std::string RESTORE_0_FAILED =
    "Ошибка при восстановлении устройства: Не удалось восстановить драйвер интерфейса 0: "
    "Input/Output Error";

INSTANTIATE_TEST_SUITE_P(
    Cp2105, Failures,
    ::testing::Values(FailureCase{"ConfigurationRefused",
                                  [](auto& u) { u.failing = {"set_configuration"}; },
                                  BOOTM2_HIGH,
                                  CONFIG_FAILED,
                                  {}},
                      FailureCase{"ConfigurationRefusedInDiscovery",
                                  [](auto& u) { u.failing = {"set_configuration"}; },
                                  DISCOVER,
                                  CONFIG_FAILED,
                                  {}},
                      FailureCase{"NoEnhancedInterfaceName",
                                  [](auto& u) {
                                      // Interface 1 is present, but no entry is called "UART 1".
                                      // The operation must fail without a write rather than fall
                                      // back on a fixed interface number.
                                      u.device_interfaces = {{1, 0, true, "UART 0"}};
                                  },
                                  BOOTM2_LOW,
                                  "На устройстве CP210x нет интерфейса \"UART 1\"",
                                  {}},
                      FailureCase{"NoStandardInterfaceName",
                                  [](auto& u) {
                                      u.device_interfaces = {{0, 0, true, "UART 1"}};
                                  },
                                  RESET,
                                  "На устройстве CP210x нет интерфейса \"UART 0\"",
                                  {}},
                      FailureCase{"Bootm2WriteFails",
                                  [](auto& u) { u.failing = {"transfer 1"}; },
                                  BOOTM2_HIGH,
                                  BOOTM2_1_FAILED,
                                  {"control 41 ff 37e1 wIndex=0 data=01 01 timeout=5000"}},
                      FailureCase{"Bootm2WriteTakenShort",
                                  [](auto& u) { u.bytes_taken_short = 1; },
                                  BOOTM2_LOW,
                                  BOOTM2_0_FAILED,
                                  {"control 41 ff 37e1 wIndex=0 data=01 00 timeout=5000"}},
                      // After a failed low write the line is not raised again.
                      FailureCase{"ResetLowWriteFails",
                                  [](auto& u) { u.failing = {"transfer 1"}; },
                                  RESET,
                                  "Couldn't write settings.",
                                  {"control 41 ff 37e1 wIndex=1 data=01 00 timeout=5000"}},
                      FailureCase{
                          "ResetHighWriteFails",
                          [](auto& u) { u.failing = {"transfer 2"}; },
                          RESET,
                          "Couldn't write settings.",
                          {"control 41 ff 37e1 wIndex=1 data=01 00 timeout=5000", "sleep 300",
                           "control 41 ff 37e1 wIndex=1 data=01 01 timeout=5000"}},
                      // The write itself went through, so the re-attach failure is what the user
                      // must hear; interface 1 is still given back and the device freed.
                      FailureCase{"DriverNotReattached",
                                  [](auto& u) { u.failing = {"attach 0"}; },
                                  BOOTM2_HIGH,
                                  RESTORE_0_FAILED,
                                  {"control 41 ff 37e1 wIndex=0 data=01 01 timeout=5000"}},
                      FailureCase{"DriverNotReattachedAfterAFailedWrite",
                                  [](auto& u) {
                                      // Two faults in one run: the write fails first, then the
                                      // re-attach. The caller hears about the write, and the later
                                      // restore error must not replace it, unlike in the case
                                      // before, where it is the only error.
                                      u.failing = {"transfer 1", "attach 0"};
                                  },
                                  BOOTM2_HIGH,
                                  BOOTM2_1_FAILED,
                                  {"control 41 ff 37e1 wIndex=0 data=01 01 timeout=5000"}}),
    [](const auto& info) { return info.param.name; });

// A failed detach does not stop the operation: the configuration is set and the write goes out.
TEST(Failures, DriverThatCannotBeDetachedIsSkipped) {
    Bench bench;
    bench.usb->failing = {"detach 0"};
    EXPECT_EQ(bench.failure_of(BOOTM2_HIGH), "");
    // RELEASE cannot be used here because "attach 0" must be absent. Only a driver that was really
    // detached is given back.
    EXPECT_EQ(bench.usb->events,
              concat({{"open 10c4:ea70", "detach 0", "detach 1", "set_configuration",
                       "control 41 ff 37e1 wIndex=0 data=01 01 timeout=5000"},
                      {"attach 1", "close", "sleep 500"}}));
}

TEST(Failures, NoBridgeOnTheUsb) {
    Bench bench;
    bench.usb->present = false;
    for (const auto& op : {BOOTM2_HIGH, RESET, DISCOVER}) {
        // The three operations share one bench, so the log is emptied to judge each on its own.
        // With no device opened there is nothing to release: no attach, no close and no pause.
        bench.usb->events.clear();
        EXPECT_EQ(bench.failure_of(op), "Устройства CP210x не найдены!");
        EXPECT_EQ(bench.usb->events, Events{"open 10c4:ea70"});
    }
}

// The ports are given in the order the system would list them, which need not be name order. When
// the standard port is empty, the enhanced one is not looked at.
struct DiscoveryCase {
    const char* name;
    std::vector<PortRecord> ports;
    std::string standard;  // empty: discovery fails
    std::string enhanced;
};

void PrintTo(const DiscoveryCase& c, std::ostream* os) {
    *os << c.name;
}

class Discovery : public ::testing::TestWithParam<DiscoveryCase> {};

TEST_P(Discovery, TellsThePortsApartByInterfaceNameAndTouchesNoLatch) {
    const DiscoveryCase& c = GetParam();
    Bench bench;
    bench.ports->records = c.ports;
    BridgePorts found;
    // The lambda carries the result out by reference, since failure_of returns only the message.
    // If discovery throws, the assignment never happens and the ports stay empty.
    std::string failure =
        bench.failure_of([&](Cp210xRuntime& r) { found = r.find_cp2105s_ports(); });
    if (c.standard.empty()) {
        EXPECT_EQ(failure, "Невозможно найти виртуальные COM-порты, принадлежащие устройству");
    } else {
        EXPECT_EQ(failure, "");
        EXPECT_EQ(found.standard, c.standard);
        EXPECT_EQ(found.enhanced, c.enhanced);
    }
    // Holds for success and failure alike: the device is claimed and given back, and no control
    // transfer lies between, so looking for the ports cannot move BOOTM2 or reset the receiver.
    EXPECT_EQ(bench.usb->events, concat({CLAIM, RELEASE}));
}

// In OtherDevicesWithTheSameNamesIgnored one port has the wrong product and one the wrong vendor,
// so both numbers must match. In TwoBridges, name order gives "UART 0" to ttyUSB1 and then to
// ttyUSB3, which wins; following the listed order would end on ttyUSB1 instead.
INSTANTIATE_TEST_SUITE_P(
    Cp2105, Discovery,
    ::testing::Values(
        DiscoveryCase{
            "OneBridge",
            {bridge_port("/dev/ttyUSB0", "UART 1"), bridge_port("/dev/ttyUSB1", "UART 0")},
            "/dev/ttyUSB1",
            "/dev/ttyUSB0"},
        DiscoveryCase{"OtherDevicesWithTheSameNamesIgnored",
                      {{"/dev/ttyUSB9", "other", "", 0x10C4, 0xEA60, "UART 0"},
                       {"/dev/ttyUSB8", "other", "", 0x1546, 0xEA70, "UART 1"},
                       {"/dev/ttyS0", "", "", std::nullopt, std::nullopt, ""},
                       bridge_port("/dev/ttyUSB3", "UART 0"),
                       bridge_port("/dev/ttyUSB2", "UART 1")},
                      "/dev/ttyUSB3",
                      "/dev/ttyUSB2"},
        DiscoveryCase{"OnlyOnePortEnumerated", {bridge_port("/dev/ttyUSB0", "UART 1")}, "", ""},
        DiscoveryCase{"InterfaceNameUnknown",
                      {bridge_port("/dev/ttyUSB0", "UART 1"), bridge_port("/dev/ttyUSB1", "")},
                      "",
                      ""},
        // Two bridges: the last ports in name order win, whatever order the system lists them in.
        DiscoveryCase{
            "TwoBridges",
            {bridge_port("/dev/ttyUSB3", "UART 0"), bridge_port("/dev/ttyUSB0", "UART 1"),
             bridge_port("/dev/ttyUSB2", "UART 1"), bridge_port("/dev/ttyUSB1", "UART 0")},
            "/dev/ttyUSB3",
            "/dev/ttyUSB2"}),
    [](const auto& info) { return info.param.name; });

TEST(Discovery, ReadsTheNamesOfTheActiveConfigurationsFirstSettings) {
    Bench bench;
    // Interface 0 appears three times, and only the third entry, in the active configuration with
    // setting 0, may supply its name. Either of the first two would give "UART 0", which matches
    // no port below. The NUL after "Enhanced" has to be trimmed for its port to match.
    bench.usb->device_interfaces = {{0, 0, false, "UART 0"},
                                    {0, 1, true, "UART 0"},
                                    {0, 0, true, std::string("Enhanced\0", 9)},
                                    {1, 0, true, "Standard"}};
    bench.ports->records = {bridge_port("/dev/ttyUSB0", "Enhanced"),
                            bridge_port("/dev/ttyUSB1", "Standard")};
    // Called directly, not through failure_of, so a Cp210xError would fail the test with its own
    // message.
    const BridgePorts found = bench.runtime.find_cp2105s_ports();
    EXPECT_EQ(found.standard, "/dev/ttyUSB1");
    EXPECT_EQ(found.enhanced, "/dev/ttyUSB0");
}

}  // namespace
}  // namespace orbiscope
