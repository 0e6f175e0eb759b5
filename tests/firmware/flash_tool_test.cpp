// SPDX-License-Identifier: GPL-3.0-or-later
// A whole flashing run against the simulated boot path on a fake clock: the order of the steps,
// the port settings, every time limit, the progress lines and the messages, and normal boot
// restored on every path once boot mode was entered.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "flash_fakes.h"
#include "orbiscope/firmware/firmware_version.h"
#include "orbiscope/firmware/flash_tool.h"
#include "orbiscope/firmware/linux_cp210x_runtime.h"
#include "orbiscope/firmware/progress_line.h"
#include "package_builder.h"
#include "recording_usb_bridge.h"
#include "support/fake_port_enumerator.h"

namespace orbiscope {
namespace {

using namespace flash_text;
using testing::DeviceLine;
using testing::FakeFlashClock;
using testing::RecordingRuntime;

struct LogCall {
    std::string text;
    bool rewrite;
    bool strip;
    bool operator==(const LogCall&) const = default;
};

std::string stripped(const std::string& text) {
    return strip_blanks(text);
}

class FlashRun : public ::testing::Test {
  protected:
    FlashRun() { use_package(testing::firmware_members(40000, 32772, 4)); }

    void use_package(std::vector<testing::PackageMember> members) {
        _members = std::move(members);
        testing::write_package(package_path(), _members);
    }
    std::string package_path() const { return _dir.filePath("package.zip").toStdString(); }
    Bytes member(const std::string& name) const {
        for (const auto& m : _members)
            if (m.name == name) return m.data;
        return {};
    }

    // Runs a FlashTool on the fake port with the given device faults, on the package file or, when
    // one is given, on a package read already.
    bool run(kltrsim::LoaderFaults faults = {}, std::optional<std::uint32_t> version = 0x01020304,
             std::shared_ptr<const Resources> checked = nullptr) {
        device = std::make_unique<kltrsim::BootLoaderDevice>(faults);
        const LogMethod logging = [this](const std::string& text, bool rewrite, bool strip) {
            calls.push_back({text, rewrite, strip});
            log.log(text, rewrite, strip);
        };
        tool = checked ? std::make_unique<FlashTool>(version, checked, logging, *bridge, clock,
                                                     line_factory())
                       : std::make_unique<FlashTool>(version, package_path(), logging, *bridge,
                                                     clock, line_factory());
        tool->set_limits(limits);
        tool->set_stop_request(stop);
        const double start = clock.time;
        const bool result = tool->run();
        elapsed = clock.time - start;
        return result;
    }

    FlashTool::LineFactory line_factory() {
        return [this](const std::string& name) {
            port_name = name;
            auto line = std::make_unique<DeviceLine>(*device, clock);
            line->timeout_on_write = timeout_on_write;
            port = line.get();
            return line;
        };
    }

    // The log without the empty lines that messages ending in a line break leave.
    std::vector<std::string> shown_lines() const {
        std::vector<std::string> shown;
        for (const auto& line : log.lines())
            if (!line.empty()) shown.push_back(line);
        return shown;
    }

    std::vector<LogCall> progress_calls() const {
        std::vector<LogCall> out;
        for (const auto& call : calls)
            if (call.text.find('[') != std::string::npos) out.push_back(call);
        return out;
    }

    FakeFlashClock clock;
    RecordingRuntime runtime;
    Cp210xRuntime* bridge = &runtime;  // the bridge the run drives
    FlashLimits limits;
    StopRequest stop;
    int timeout_on_write = 0;
    std::unique_ptr<kltrsim::BootLoaderDevice> device;
    DeviceLine* port = nullptr;
    std::string port_name;
    std::vector<LogCall> calls;
    UpdateLog log;
    std::unique_ptr<FlashTool> tool;  // keeps the port for the checks after a run
    double elapsed = 0;

  private:
    QTemporaryDir _dir;
    std::vector<testing::PackageMember> _members;
};

TEST_F(FlashRun, WritesEveryItemAndReturnsToNormalBoot) {
    ASSERT_TRUE(run());
    ASSERT_EQ(device->items().size(), 4u);
    EXPECT_EQ(device->items()[0], member("bootloader.bin"));  // 40000 bytes: 32768 + 7232
    EXPECT_EQ(device->items()[1], member("arm.bin"));
    EXPECT_EQ(device->items()[2], member("rxcore.bin"));
    EXPECT_EQ(device->items()[3], "\x01\x02\x03\x04");
    EXPECT_EQ(runtime.calls, runtime.boot_mode_and_back());
    EXPECT_EQ(port_name, runtime.enhanced);
    EXPECT_EQ(port->opened_with,
              (std::vector<std::string>{"145500 bit/s, 2 stop bits, time-out 0.001000",
                                        "230400 bit/s, 2 stop bits, time-out 5.000000",
                                        "145500 bit/s, 2 stop bits, time-out 0.100000"}));
    ASSERT_TRUE(tool->tech_port);
    EXPECT_FALSE(tool->tech_port->is_open());
    EXPECT_EQ(log.lines(), (std::vector<std::string>{stripped(LOADING_STARTED), progress_line(6, 6),
                                                     stripped(SUCCESS), ""}));
}

TEST_F(FlashRun, ProgressCountsChunksAcrossItemsAndTheVersionRecord) {
    use_package(testing::firmware_members(65536, 32772, 4));
    ASSERT_TRUE(run());
    const std::vector<LogCall> expected = {
        {progress_line(1, 6), false, true}, {progress_line(2, 6), true, true},
        {progress_line(3, 6), true, true},  {progress_line(4, 6), true, true},
        {progress_line(5, 6), true, true},  {progress_line(6, 6), true, true},
    };
    EXPECT_EQ(progress_calls(), expected);
}

TEST_F(FlashRun, VersionRecordFollowsTheVersionGiven) {
    struct Case {
        std::optional<std::uint32_t> version;
        Bytes record;
    } cases[] = {
        {firmware_version_number("1.2.3-4"), "\x01\x02\x03\x04"},
        {firmware_version_number(""), Bytes(4, '\0')},
        {std::nullopt, ""},  // an empty item: its length 0 and nothing else
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(run({}, c.version));
        ASSERT_EQ(device->items().size(), 4u);
        EXPECT_EQ(device->items()[3], c.record);
    }
}

TEST_F(FlashRun, RetriedChunkKeepsItsWarningAndTheCountRight) {
    struct Case {
        const char* what;
        int damaged_chunk;
        std::vector<std::string> lines;
    } cases[] = {
        // The repeated first progress line is a new line after the warning's empty line.
        {"first chunk",
         0,
         {stripped(LOADING_STARTED), progress_line(1, 6), stripped(CHUNK_RETRY), "",
          progress_line(6, 6), stripped(SUCCESS), ""}},
        // Later ones replace the empty line, then each other.
        {"second chunk",
         1,
         {stripped(LOADING_STARTED), progress_line(2, 6), stripped(CHUNK_RETRY),
          progress_line(6, 6), stripped(SUCCESS), ""}},
    };
    for (const auto& c : cases) {
        calls.clear();
        log = UpdateLog();
        kltrsim::LoaderFaults faults;
        faults.dd_once = true;
        faults.damaged_chunk = c.damaged_chunk;
        ASSERT_TRUE(run(faults)) << c.what;
        EXPECT_EQ(log.lines(), c.lines) << c.what;
        EXPECT_EQ(device->items()[0], member("bootloader.bin")) << c.what;
        const auto progress = progress_calls();
        // The repeated chunk is counted again from where it was: one more update, same end.
        ASSERT_EQ(progress.size(), 7u) << c.what;
        EXPECT_EQ(progress[c.damaged_chunk + 1].text, progress[c.damaged_chunk].text) << c.what;
        EXPECT_EQ(std::count(calls.begin(), calls.end(), LogCall{CHUNK_RETRY, false, false}), 1)
            << c.what;
    }
}

// Every failure after boot mode was entered: the exact message, the warning when image data had
// already gone to the flash tool, the receiver back in normal boot, and how long the run took on
// the fake clock.
TEST_F(FlashRun, FailuresEndInNormalBootWithinTheirBounds) {
    const auto fault = [](bool kltrsim::LoaderFaults::*flag) {
        kltrsim::LoaderFaults faults;
        faults.*flag = true;
        return faults;
    };
    // The four upload packets of the flash tool take 0.4 s with their pauses. A bound checked
    // between reads may be overrun by one read (5 s) or one probe round (2 s).
    struct Case {
        const char* what;
        kltrsim::LoaderFaults faults;
        std::string failure;
        bool partly_written;
        double min_seconds, max_seconds;
    } cases[] = {
        {"no echo: ten probes", fault(&kltrsim::LoaderFaults::no_echo), stripped(NO_LOADER), false,
         1.0, 1.1},
        {"late packet answers: 5 s for the upload", fault(&kltrsim::LoaderFaults::late_answers),
         stripped(FLASH_TOOL_FAILED), false, 5.05, 5.3},
        {"no sync word: 5 s", fault(&kltrsim::LoaderFaults::no_sync), stripped(NO_ANSWER), false,
         5.45, 5.6},
        {"silence after sync: the size request bound",
         fault(&kltrsim::LoaderFaults::silence_after_sync), stripped(NO_ANSWER), false, 60.4, 66.7},
        {"silence after the first item: the size request bound",
         fault(&kltrsim::LoaderFaults::silence_after_first_item), stripped(NO_ANSWER), true, 60.4,
         66.7},
        {"wrong request byte", fault(&kltrsim::LoaderFaults::wrong_request),
         std::string(PROGRAM_ERROR) + WRONG_ANSWER, false, 0.45, 0.6},
        {"damaged every time: the retry bound", fault(&kltrsim::LoaderFaults::dd_always),
         std::string(PROGRAM_ERROR) + TOO_MANY_RETRIES, true, 0.45, 0.6},
        {"line lost mid-transfer", fault(&kltrsim::LoaderFaults::hangup_mid_transfer),
         std::string(PROGRAM_ERROR) + WRONG_ANSWER, true, 5.4, 5.6},
        {"loader silent after the transfer: its bound", fault(&kltrsim::LoaderFaults::no_return),
         stripped(NO_LOADER), false, 31.4, 34.7},
    };
    for (const auto& c : cases) {
        runtime.calls.clear();
        log = UpdateLog();
        EXPECT_FALSE(run(c.faults)) << c.what;
        std::vector<std::string> tail = {c.failure};
        if (c.partly_written) tail.push_back(stripped(PARTLY_WRITTEN));
        const auto shown = shown_lines();
        ASSERT_GE(shown.size(), tail.size()) << c.what;
        EXPECT_EQ(
            std::vector<std::string>(shown.end() - static_cast<long>(tail.size()), shown.end()),
            tail)
            << c.what;
        EXPECT_EQ(runtime.calls, runtime.boot_mode_and_back()) << c.what;
        EXPECT_FALSE(port->is_open()) << c.what;
        EXPECT_GE(elapsed, c.min_seconds) << c.what;
        EXPECT_LT(elapsed, c.max_seconds) << c.what;
    }
}

TEST_F(FlashRun, DamagedEveryTimeStopsAfterTheRetryBound) {
    kltrsim::LoaderFaults faults;
    faults.dd_always = true;
    EXPECT_FALSE(run(faults));
    EXPECT_EQ(std::count(calls.begin(), calls.end(), LogCall{CHUNK_RETRY, false, false}),
              limits.chunk_retries);
    EXPECT_TRUE(device->items().empty());
}

TEST_F(FlashRun, FlashToolAnnouncedAfterNoiseStillSyncs) {
    kltrsim::LoaderFaults faults;
    faults.noise_before_sync = true;
    EXPECT_TRUE(run(faults));
    EXPECT_EQ(device->items().size(), 4u);
}

TEST_F(FlashRun, SerialTimeoutAsksForARestart) {
    timeout_on_write = 3;  // a probe, the first upload packet, then this one
    EXPECT_FALSE(run());
    EXPECT_EQ(calls.back(), (LogCall{SERIAL_TIMEOUT, false, false}));
    EXPECT_EQ(runtime.calls, runtime.boot_mode_and_back());
}

TEST_F(FlashRun, ImageOfPartialWordsIsRefusedBeforeBootMode) {
    auto members = testing::firmware_members(8, 8, 8);
    members[2].data = Bytes(10, 'r');  // rxcore.bin, the last image
    use_package(members);
    EXPECT_FALSE(run());
    EXPECT_EQ(log.last_line(),
              std::string(PROGRAM_ERROR) + "rxcore.bin: длина 10 байт не кратна 4");
    EXPECT_FALSE(device->items().size());
    EXPECT_TRUE(runtime.calls.empty());
}

// What the check read is what goes into the receiver: the file may change or go away meanwhile.
TEST_F(FlashRun, ImagesComeFromThePackageAsItWasChecked) {
    const auto checked = std::make_shared<const Resources>(package_path());
    const Bytes bootloader = member("bootloader.bin");
    use_package(testing::firmware_members(8, 8, 8));
    ASSERT_TRUE(run({}, 0x01020304, checked));
    ASSERT_EQ(device->items().size(), 4u);
    EXPECT_EQ(device->items()[0], bootloader);
    std::remove(package_path().c_str());
    EXPECT_TRUE(run({}, 0x01020304, checked));
}

TEST_F(FlashRun, NothingIsTouchedWithoutPackageOrPorts) {
    runtime.find_error = "Невозможно найти виртуальные COM-порты, принадлежащие устройству";
    EXPECT_FALSE(run());
    EXPECT_EQ(calls, (std::vector<LogCall>{{runtime.find_error + "\n", false, false}}));
    EXPECT_TRUE(runtime.calls.empty());
    EXPECT_FALSE(tool->tech_port);

    runtime.find_error.clear();
    calls.clear();
    // The run let go of the package: Windows refuses to remove an open file.
    ASSERT_EQ(std::remove(package_path().c_str()), 0);
    EXPECT_FALSE(run());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text.rfind(PROGRAM_ERROR, 0), 0u) << calls[0].text;
    EXPECT_EQ(calls[0].text.back(), '\n');
    EXPECT_FALSE(calls[0].strip);
    EXPECT_TRUE(runtime.calls.empty());
}

TEST_F(FlashRun, BootModeFailureStillRestoresNormalBoot) {
    runtime.failing_bootm2 = 1;
    EXPECT_FALSE(run());
    EXPECT_EQ(log.last_line(),
              std::string(PROGRAM_ERROR) + "BOOTM2 на модуле не был установлен в состояние 1");
    EXPECT_EQ(runtime.calls,
              (std::vector<std::string>{"bootm2 " + runtime.enhanced + " 1",
                                        "bootm2 " + runtime.enhanced + " 0",
                                        "reset " + std::string(testing::STANDARD_PORT)}));
    EXPECT_TRUE(port->opened_with.empty());
}

// Each restore write is tried three times, 0.5 s apart; one that still fails reaches the caller
// after a line that tells the engineer what to do by hand.
TEST_F(FlashRun, RestoreWritesAreRetriedBeforeTheyFail) {
    const std::string bootm2_low = "bootm2 " + runtime.enhanced + " 0";
    const std::string reset = "reset " + std::string(testing::STANDARD_PORT);
    struct Case {
        const char* what;
        int bootm2_low_failures;
        std::set<int> failing_resets;  // the first reset enters boot mode
        bool thrown;
        std::vector<std::string> restore_calls;
        double pauses_s;
    } cases[] = {
        {"BOOTM2 low fails twice", 2, {}, false, {bootm2_low, bootm2_low, bootm2_low, reset}, 1.0},
        {"BOOTM2 low fails three times", 3, {}, true, {bootm2_low, bootm2_low, bootm2_low}, 1.0},
        {"reset fails twice", 0, {2, 3}, false, {bootm2_low, reset, reset, reset}, 1.0},
        {"reset fails three times", 0, {2, 3, 4}, true, {bootm2_low, reset, reset, reset}, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingRuntime bench;
        bench.failing_bootm2 = 0;
        bench.bootm2_failures = c.bootm2_low_failures;
        bench.failing_resets = c.failing_resets;
        bridge = &bench;
        log = UpdateLog();
        const double before = clock.time;
        if (c.thrown) {
            EXPECT_THROW(run(), Cp210xError);
            EXPECT_EQ(log.last_line(), POWER_CYCLE);
        } else {
            EXPECT_TRUE(run());
            EXPECT_EQ(log.last_line(), stripped(SUCCESS));
        }
        const double took = clock.time - before;
        ASSERT_GE(bench.calls.size(), 2u);
        EXPECT_EQ(std::vector<std::string>(bench.calls.begin() + 2, bench.calls.end()),
                  c.restore_calls);
        // The same run without faults takes the pauses less.
        bridge = &runtime;
        const double plain_before = clock.time;
        run();
        EXPECT_NEAR(took - (clock.time - plain_before), c.pauses_s, 1e-9);
    }
}

// The same retries seen on the USB: the bridge refuses the first two BOOTM2-low requests.
#ifndef _WIN32  // the bridge over libusb is the Linux half
TEST_F(FlashRun, RestoreRetriesReachTheBridgeAsLatchWrites) {
    auto usb = std::make_shared<testing::RecordingUsbBridge>();
    LinuxCp210xRuntime linux_runtime(usb, std::make_shared<testing::FakePortEnumerator>(),
                                     [](std::chrono::milliseconds) {});
    // The discovery of the recording runtime, the GPIO writes of the bridge.
    struct Bridge : RecordingRuntime {
        explicit Bridge(Cp210xRuntime& gpio) : gpio(gpio) {}
        void set_bootm2_value(const std::string& port, int value) override {
            gpio.set_bootm2_value(port, value);
        }
        void cp2105_reset(const std::string& port) override { gpio.cp2105_reset(port); }
        Cp210xRuntime& gpio;
    } on_usb(linux_runtime);
    usb->failing = {"transfer 4", "transfer 5"};  // high, reset low, reset high, then low
    bridge = &on_usb;
    ASSERT_TRUE(run());
    std::vector<std::string> transfers;
    for (const auto& event : usb->events)
        if (event.rfind("control", 0) == 0) transfers.push_back(event);
    const std::string low = "control 41 ff 37e1 wIndex=0 data=01 00 timeout=5000";
    const std::vector<std::string> expected = {
        "control 41 ff 37e1 wIndex=0 data=01 01 timeout=5000",
        "control 41 ff 37e1 wIndex=1 data=01 00 timeout=5000",
        "control 41 ff 37e1 wIndex=1 data=01 01 timeout=5000",
        low,
        low,
        low,
        "control 41 ff 37e1 wIndex=1 data=01 00 timeout=5000",
        "control 41 ff 37e1 wIndex=1 data=01 01 timeout=5000",
    };
    EXPECT_EQ(transfers, expected);
}
#endif

// A stop asked for mid-transfer ends the run at the next step: the receiver goes back to normal
// boot and the log says both.
TEST_F(FlashRun, StopRequestEndsTheRunInNormalBoot) {
    struct Case {
        const char* what;
        int stop_after_progress_lines;  // 0: before the run starts
        bool boot_mode_entered;
    } cases[] = {
        {"before anything is touched", 0, false},
        {"after the first chunk", 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        runtime.calls.clear();
        log = UpdateLog();
        calls.clear();
        stop = [&] {
            return static_cast<int>(progress_calls().size()) >= c.stop_after_progress_lines;
        };
        EXPECT_FALSE(run());
        if (!c.boot_mode_entered) {
            EXPECT_TRUE(runtime.calls.empty());
            EXPECT_EQ(shown_lines(), std::vector<std::string>{stripped(STOPPED)});
            continue;
        }
        EXPECT_EQ(runtime.calls, runtime.boot_mode_and_back());
        const auto shown = shown_lines();
        ASSERT_GE(shown.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(shown.end() - 3, shown.end()),
                  (std::vector<std::string>{stripped(STOPPED), stripped(PARTLY_WRITTEN),
                                            NORMAL_BOOT_RESTORED}));
        EXPECT_LT(device->items().size(), 1u);
    }
    stop = {};
}

}  // namespace
}  // namespace orbiscope
