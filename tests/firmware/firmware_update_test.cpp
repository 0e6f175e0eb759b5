// SPDX-License-Identifier: GPL-3.0-or-later
// One update as the dialog and the command-line flasher run it, on the simulated boot path and a
// fake clock: the identity read after a successful flash, its absence, and the errors that end up
// as "ОШИБКА: " lines. Also the bridge of a board whose boot pin is set by hand.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "flash_fakes.h"
#include "orbiscope/firmware/firmware_update.h"
#include "orbiscope/firmware/manual_boot_runtime.h"
#include "package_builder.h"

namespace orbiscope {
namespace {

using namespace update_text;
using testing::DeviceLine;
using testing::FakeFlashClock;
using testing::RecordingRuntime;

// A line whose open fails from the given open on (counted from 1), and which leaves the settings
// of its opens behind when the update is done with it. A read an hour of fake time after the line
// was made fails, so that a wait without a bound ends the test instead of hanging it.
class TestLine : public DeviceLine {
  public:
    TestLine(kltrsim::BootLoaderDevice& device, FakeFlashClock& clock,
             std::vector<std::string>& opens, int fail_from)
        : DeviceLine(device, clock),
          _clock(clock),
          _give_up_at(clock.time + 3600),
          _opens(opens),
          _fail_from(fail_from) {}
    ~TestLine() override { _opens = opened_with; }
    void open() override {
        if (static_cast<int>(opened_with.size()) + 1 >= _fail_from) throw StreamError("Порт занят");
        DeviceLine::open();
    }
    Bytes read(std::size_t n) override {
        if (_clock.time > _give_up_at) throw StreamError("the test line gave up waiting");
        return DeviceLine::read(n);
    }

  private:
    FakeFlashClock& _clock;
    double _give_up_at;
    std::vector<std::string>& _opens;
    int _fail_from;
};

std::shared_ptr<const Resources> checked_package(const QTemporaryDir& dir,
                                                 std::vector<testing::PackageMember> members,
                                                 const char* version_text) {
    const std::string path = dir.filePath("package.zip").toStdString();
    if (*version_text) members.push_back({"version.info", version_text});
    testing::write_package(path, members);
    return std::make_shared<const Resources>(path);
}

struct UpdateRow {
    const char* what;
    kltrsim::LoaderFaults faults;
    const char* version_text;
    std::optional<int> failing_bootm2;
    int fail_open_from;  // 1000: never
    bool flashed;
    std::vector<std::string> tail;  // the last lines of the log
};

TEST(FirmwareUpdate, IdentityReadAndErrorsAfterTheFlash) {
    kltrsim::LoaderFaults no_identity;
    no_identity.no_identity = true;
    kltrsim::LoaderFaults chatter;
    chatter.nmea_chatter = true;
    kltrsim::LoaderFaults no_echo;
    no_echo.no_echo = true;
    const std::string success = "Встроенное ПО успешно обновлено";
    const UpdateRow rows[] = {
        {"identity read back with the new version",
         {},
         "1.2.3-4",
         std::nullopt,
         1000,
         true,
         {success, "", READING_INFO, "Заводской номер: 210045", "Модель приёмника: КТ207.07",
          "Физический номер: 4207001", "Версия встроенного ПО: 1.2.3-4", ""}},
        {"no answer to the identity poll",
         no_identity,
         "1.2.3-4",
         std::nullopt,
         1000,
         true,
         {success, "", READING_INFO, NO_DATA}},
        // Every byte that arrives restarts the port's read time-out; the read's own bound ends it.
        {"NMEA without end instead of the identity",
         chatter,
         "1.2.3-4",
         std::nullopt,
         1000,
         true,
         {success, "", READING_INFO, NO_DATA}},
        {"flash failed: no identity read",
         no_echo,
         "1.2.3-4",
         std::nullopt,
         1000,
         false,
         {"Ошибка установления связи с первичным загрузчиком", ""}},
        {"normal boot cannot be restored",
         {},
         "1.2.3-4",
         0,
         1000,
         false,
         {success, "", flash_text::POWER_CYCLE,
          "ОШИБКА: BOOTM2 на модуле не был установлен в состояние 0"}},
        // The run opens the port four times: loader, flash tool, loader again; then the read.
        {"tech port cannot be reopened for the read",
         {},
         "1.2.3-4",
         std::nullopt,
         4,
         true,
         {success, "", "ОШИБКА: Порт занят"}},
    };
    for (const UpdateRow& row : rows) {
        SCOPED_TRACE(row.what);
        QTemporaryDir dir;
        kltrsim::BootLoaderDevice device(row.faults);
        FakeFlashClock clock;
        RecordingRuntime runtime;
        runtime.failing_bootm2 = row.failing_bootm2;
        UpdateLog log;
        std::vector<std::string> opens;
        UpdateOptions options;
        options.clock = &clock;
        options.line_factory = [&](const std::string&) {
            return std::make_unique<TestLine>(device, clock, opens, row.fail_open_from);
        };
        const double start = clock.time;
        const bool flashed = update_firmware(
            checked_package(dir, testing::firmware_members(4000, 8, 4), row.version_text),
            log.method(), runtime, options);
        EXPECT_EQ(flashed, row.flashed);
        // The flash itself takes a few seconds here, the boot wait 2 and the identity read 10 at
        // most.
        EXPECT_LT(clock.time - start, 20.0);
        const auto lines = log.lines();
        ASSERT_GE(lines.size(), row.tail.size());
        EXPECT_EQ(
            std::vector<std::string>(lines.end() - static_cast<long>(row.tail.size()), lines.end()),
            row.tail);
    }
}

TEST(FirmwareUpdate, IdentityIsAskedTwiceWithoutWaitingThenAwaitedAt230400) {
    QTemporaryDir dir;
    kltrsim::LoaderFaults faults;
    faults.no_identity = true;  // every poll goes unanswered, so each read runs to its time-out
    kltrsim::BootLoaderDevice device(faults);
    FakeFlashClock clock;
    RecordingRuntime runtime;
    std::vector<std::string> opens;
    UpdateLog log;
    UpdateOptions options;
    options.clock = &clock;
    options.line_factory = [&](const std::string&) {
        return std::make_unique<TestLine>(device, clock, opens, 1000);
    };
    ASSERT_TRUE(update_firmware(checked_package(dir, testing::firmware_members(8, 8, 4), ""),
                                log.method(), runtime, options));
    ASSERT_EQ(opens.size(), 4u);
    EXPECT_EQ(opens.back(), "230400 bit/s, 2 stop bits, time-out 2.000000");
    EXPECT_NE(device.report().find("firmware: identity poll left unanswered\n"
                                   "firmware: identity poll left unanswered\n"
                                   "firmware: identity poll left unanswered\n"),
              std::string::npos)
        << device.report();
}

TEST(ManualBootRuntime, UsesTheGivenPortAndSaysWhatItSkips) {
    UpdateLog log;
    ManualBootRuntime runtime("/dev/ttyUSB7", log.method());
    EXPECT_EQ(runtime.find_cp2105s_ports().enhanced, "/dev/ttyUSB7");
    runtime.set_bootm2_value("/dev/ttyUSB7", 1);
    runtime.cp2105_reset("");
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{std::string(manual_boot_text::BOOTM2_SKIPPED) + "1",
                                        manual_boot_text::RESET_SKIPPED}));
}

}  // namespace
}  // namespace orbiscope
