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
#include "orbiscope/firmware/progress_line.h"
#include "package_builder.h"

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

    // Runs a FlashTool on the fake port with the given device faults.
    bool run(kltrsim::LoaderFaults faults = {}, std::optional<std::uint32_t> version = 0x01020304) {
        device = std::make_unique<kltrsim::BootLoaderDevice>(faults);
        tool = std::make_unique<FlashTool>(
            version, package_path(),
            [this](const std::string& text, bool rewrite, bool strip) {
                calls.push_back({text, rewrite, strip});
                log.log(text, rewrite, strip);
            },
            runtime, clock,
            [this](const std::string& name) {
                port_name = name;
                auto line = std::make_unique<DeviceLine>(*device, clock);
                line->timeout_on_write = timeout_on_write;
                port = line.get();
                return line;
            });
        tool->set_limits(limits);
        const double start = clock.time;
        const bool result = tool->run();
        elapsed = clock.time - start;
        return result;
    }

    std::vector<LogCall> progress_calls() const {
        std::vector<LogCall> out;
        for (const auto& call : calls)
            if (call.text.find('[') != std::string::npos) out.push_back(call);
        return out;
    }

    FakeFlashClock clock;
    RecordingRuntime runtime;
    FlashLimits limits;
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

// Every failure after boot mode was entered: the exact message, the receiver back in normal boot,
// and how long the run took on the fake clock.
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
        std::string last_line;
        double min_seconds, max_seconds;
    } cases[] = {
        {"no echo: ten probes", fault(&kltrsim::LoaderFaults::no_echo), stripped(NO_LOADER), 1.0,
         1.1},
        {"late packet answers: 5 s for the upload", fault(&kltrsim::LoaderFaults::late_answers),
         stripped(FLASH_TOOL_FAILED), 5.05, 5.3},
        {"no sync word: 5 s", fault(&kltrsim::LoaderFaults::no_sync), stripped(NO_ANSWER), 5.45,
         5.6},
        {"silence after sync: the size request bound",
         fault(&kltrsim::LoaderFaults::silence_after_sync), stripped(NO_ANSWER), 60.4, 66.7},
        {"wrong request byte", fault(&kltrsim::LoaderFaults::wrong_request),
         std::string(PROGRAM_ERROR) + WRONG_ANSWER, 0.45, 0.6},
        {"damaged every time: the retry bound", fault(&kltrsim::LoaderFaults::dd_always),
         std::string(PROGRAM_ERROR) + TOO_MANY_RETRIES, 0.45, 0.6},
        {"loader silent after the transfer: its bound", fault(&kltrsim::LoaderFaults::no_return),
         stripped(NO_LOADER), 31.4, 34.7},
    };
    for (const auto& c : cases) {
        runtime.calls.clear();
        log = UpdateLog();
        EXPECT_FALSE(run(c.faults)) << c.what;
        EXPECT_EQ(log.last_line(), c.last_line) << c.what;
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

TEST_F(FlashRun, ImageOfPartialWordsIsRefusedBeforeAnyItemIsWritten) {
    auto members = testing::firmware_members(8, 8, 8);
    members[2].data = Bytes(10, 'r');  // rxcore.bin, the last image
    use_package(members);
    EXPECT_FALSE(run());
    EXPECT_EQ(log.last_line().rfind(PROGRAM_ERROR, 0), 0u) << log.last_line();
    EXPECT_NE(log.last_line().find("10"), std::string::npos) << log.last_line();
    EXPECT_TRUE(device->items().empty());
    EXPECT_EQ(runtime.calls, runtime.boot_mode_and_back());
}

TEST_F(FlashRun, NothingIsTouchedWithoutPackageOrPorts) {
    runtime.find_error = "Невозможно найти виртуальные COM-порты, принадлежащие устройству";
    EXPECT_FALSE(run());
    EXPECT_EQ(calls, (std::vector<LogCall>{{runtime.find_error + "\n", false, false}}));
    EXPECT_TRUE(runtime.calls.empty());
    EXPECT_FALSE(tool->tech_port);

    runtime.find_error.clear();
    calls.clear();
    std::remove(package_path().c_str());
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

TEST_F(FlashRun, FailureToRestoreNormalBootReachesTheCaller) {
    runtime.failing_bootm2 = 0;
    EXPECT_THROW(run(), Cp210xError);
    // The firmware went in; the reset after the failed BOOTM2 write is not tried.
    EXPECT_EQ(log.last_line(), stripped(SUCCESS));
    EXPECT_EQ(runtime.calls.back(), "bootm2 " + runtime.enhanced + " 0");
}

}  // namespace
}  // namespace orbiscope
