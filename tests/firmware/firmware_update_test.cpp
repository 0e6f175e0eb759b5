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
// of its opens behind when the update is done with it.
class TestLine : public DeviceLine {
  public:
    TestLine(kltrsim::BootLoaderDevice& device, FakeFlashClock& clock,
             std::vector<std::string>& opens, int fail_from)
        : DeviceLine(device, clock), _opens(opens), _fail_from(fail_from) {}
    ~TestLine() override { _opens = opened_with; }
    void open() override {
        if (static_cast<int>(opened_with.size()) + 1 >= _fail_from) throw StreamError("Порт занят");
        DeviceLine::open();
    }

  private:
    std::vector<std::string>& _opens;
    int _fail_from;
};

struct Row {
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
    kltrsim::LoaderFaults no_echo;
    no_echo.no_echo = true;
    const std::string success = "Встроенное ПО успешно обновлено";
    const Row rows[] = {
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
         {success, "", "ОШИБКА: BOOTM2 на модуле не был установлен в состояние 0"}},
        // The run opens the port four times: loader, flash tool, loader again; then the read.
        {"tech port cannot be reopened for the read",
         {},
         "1.2.3-4",
         std::nullopt,
         4,
         true,
         {success, "", "ОШИБКА: Порт занят"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        QTemporaryDir dir;
        const std::string package = dir.filePath("package.zip").toStdString();
        testing::write_package(package, testing::firmware_members(4000, 8, 4));
        kltrsim::BootLoaderDevice device(row.faults);
        FakeFlashClock clock;
        RecordingRuntime runtime;
        runtime.failing_bootm2 = row.failing_bootm2;
        UpdateLog log;
        std::vector<std::string> opens;
        const bool flashed = update_firmware(
            row.version_text, package, log.method(), runtime, clock, [&](const std::string&) {
                return std::make_unique<TestLine>(device, clock, opens, row.fail_open_from);
            });
        EXPECT_EQ(flashed, row.flashed);
        const auto lines = log.lines();
        ASSERT_GE(lines.size(), row.tail.size());
        EXPECT_EQ(
            std::vector<std::string>(lines.end() - static_cast<long>(row.tail.size()), lines.end()),
            row.tail);
    }
}

TEST(FirmwareUpdate, IdentityIsAskedTwiceWithoutWaitingThenAwaitedAt230400) {
    QTemporaryDir dir;
    const std::string package = dir.filePath("package.zip").toStdString();
    testing::write_package(package, testing::firmware_members(8, 8, 4));
    kltrsim::LoaderFaults faults;
    faults.no_identity = true;  // every poll goes unanswered, so each read runs to its time-out
    kltrsim::BootLoaderDevice device(faults);
    FakeFlashClock clock;
    RecordingRuntime runtime;
    std::vector<std::string> opens;
    UpdateLog log;
    ASSERT_TRUE(update_firmware("", package, log.method(), runtime, clock, [&](const std::string&) {
        return std::make_unique<TestLine>(device, clock, opens, 1000);
    }));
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
