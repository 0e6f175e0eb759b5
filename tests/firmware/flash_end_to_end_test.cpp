// SPDX-License-Identifier: GPL-3.0-or-later
// Flashing through the real serial port code into `kltr-sim --bootloader` on a pseudo-terminal,
// with a bridge that records its GPIO calls: one row per outcome a user can meet.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <fstream>
#include <iterator>

#include "flash_fakes.h"
#include "orbiscope/firmware/firmware_package.h"
#include "orbiscope/firmware/firmware_version.h"
#include "orbiscope/firmware/flash_tool.h"
#include "orbiscope/firmware/loader_packet.h"
#include "orbiscope/firmware/progress_line.h"
#include "package_builder.h"
#include "support/sim_process.h"

namespace orbiscope {
namespace {

using namespace flash_text;

// A file that was never saved reads as empty and so differs from the non-empty image it is
// compared with.
Bytes file_bytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), {});
}

// Selects how the row's archive is made. The last two kinds must be refused before the bridge is
// touched.
enum class Package { valid, not_a_zip, partial_words };

struct FlashRow {
    const char* what;
    const char* faults;  // for --faults, empty for none
    Package package;
    bool flashed;
    // For rows that flash, this holds the success line instead.
    std::string failure;  // {port} and {package} stand for the run's own
    bool partly_written;  // the warning follows the failure
    bool boot_mode_entered;
    FlashLimits limits;  // short where the row runs into a bound that no answer can meet
};

// Replaces one bound and keeps the default for the others, so a row can fail only at the stage it
// is about.
FlashLimits upload_within(double seconds) {
    FlashLimits limits;
    limits.upload_s = seconds;
    return limits;
}

FlashLimits sync_within(double seconds) {
    FlashLimits limits;
    limits.sync_s = seconds;
    return limits;
}

std::string filled(std::string text, const std::string& port, const std::string& package) {
    // Replaces the first occurrence of each placeholder, the port before the package. A text
    // without placeholders comes back unchanged, so every row can pass through here.
    for (const auto& [key, value] : {std::pair{"{port}", port}, {"{package}", package}})
        if (const auto at = text.find(key); at != std::string::npos)
            text.replace(at, std::string(key).size(), value);
    return text;
}

TEST(FlashEndToEnd, FailureMatrixAgainstTheSimulatedBootPath) {
    // A std::string on the left makes the + in the rows join texts.
    const std::string error = PROGRAM_ERROR;
    // The late answers come 1.5 s after each packet, so an upload bound of 1 s cannot be met
    // however fast the machine; nor can any sync bound when no sync word ever comes.
    const FlashRow rows[] = {
        {"success", "", Package::valid, true, strip_blanks(SUCCESS), false, true, {}},
        {"no echo", "no-echo", Package::valid, false, strip_blanks(NO_LOADER), false, true, {}},
        {"upload over its bound", "late-answers", Package::valid, false,
         strip_blanks(FLASH_TOOL_FAILED), false, true, upload_within(1.0)},
        {"no sync", "no-sync", Package::valid, false, strip_blanks(NO_ANSWER), false, true,
         sync_within(0.5)},
        {"wrong request byte",
         "wrong-request",
         Package::valid,
         false,
         error + WRONG_ANSWER,
         false,
         true,
         {}},
        {"0xDD retry then success",
         "dd-once",
         Package::valid,
         true,
         strip_blanks(SUCCESS),
         false,
         true,
         {}},
        {"0xDD every time",
         "dd-always",
         Package::valid,
         false,
         error + TOO_MANY_RETRIES,
         true,
         true,
         {}},
        {"hang-up mid-transfer",
         "hangup-mid-transfer",
         Package::valid,
         false,
         error + "Потеряна связь с портом {port}",
         true,
         true,
         {}},
        {"not a zip",
         "",
         Package::not_a_zip,
         false,
         error + "Not a zip archive: '{package}'",
         false,
         false,
         {}},
        {"image length not a multiple of 4",
         "",
         Package::partial_words,
         false,
         error + "arm.bin: длина 32770 байт не кратна 4",
         false,
         false,
         {}},
    };
    for (const FlashRow& row : rows) {
        SCOPED_TRACE(row.what);
        QTemporaryDir dir;
        const std::string saved = dir.filePath("saved").toStdString();
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(saved)));
        const std::string package = dir.filePath("package.zip").toStdString();
        auto members = testing::firmware_members(40000, 32772, 4);
        members.push_back({"version.info", "1.2.3-4\n"});
        // 32770 leaves a remainder of 2 when divided by 4, so the image ends in half a word. The
        // cut has to come before the archive is written.
        if (row.package == Package::partial_words) members[1].data.resize(32770);  // arm.bin
        // The text begins with the two letters that open a zip file, so looking at those alone
        // would not be enough to refuse it.
        if (row.package == Package::not_a_zip)
            std::ofstream(package) << "PK but not really";
        else
            testing::write_package(package, members);

        std::vector<std::string> options = {"--bootloader", "--save-images", saved};
        if (*row.faults) options.insert(options.end(), {"--faults", row.faults});
        testing::SimProcess sim(options);
        ASSERT_FALSE(sim.device().empty());

        testing::RecordingRuntime runtime(sim.device());
        UpdateLog log;
        // The version is read for bad packages too, and an exception here would end the test:
        // their refusal is expected from run(), as a log line and a false result.
        FlashTool tool(firmware_version_number(check_firmware_zip(package).version), package,
                       log.method(), runtime);
        tool.set_limits(row.limits);
        EXPECT_EQ(tool.run(), row.flashed);

        std::vector<std::string> tail = {filled(row.failure, sim.device(), package)};
        if (row.partly_written) tail.push_back(strip_blanks(PARTLY_WRITTEN));
        // Empty lines separate messages in the log and are dropped, so that the failure and the
        // warning after it can be compared as neighbours.
        std::vector<std::string> shown;
        for (const auto& line : log.lines())
            if (!line.empty()) shown.push_back(line);
        // Without this check a short log would make the iterator arithmetic below start before the
        // first line.
        ASSERT_GE(shown.size(), tail.size());
        EXPECT_EQ(
            std::vector<std::string>(shown.end() - static_cast<long>(tail.size()), shown.end()),
            tail);
        // Every run that entered boot mode must also leave it, failed or not. A refused package
        // must leave no bridge call at all.
        EXPECT_EQ(runtime.calls, row.boot_mode_entered ? runtime.boot_mode_and_back()
                                                       : std::vector<std::string>{});
        if (row.flashed) {
            // The log ends with the bar, the success line and an empty line, so the bar is third
            // from the end. It must read 6 of 6 even after a retry.
            EXPECT_EQ(log.lines().at(log.lines().size() - 3), progress_line(6, 6));
            EXPECT_EQ(file_bytes(saved + "/bootloader.bin"), members[0].data);
            EXPECT_EQ(file_bytes(saved + "/arm.bin"), members[1].data);
            EXPECT_EQ(file_bytes(saved + "/rxcore.bin"), members[2].data);
            // Version 1.2.3-4 gives these four bytes, highest part first. None of them is zero, so
            // a plain literal compares in full.
            EXPECT_EQ(file_bytes(saved + "/version.bin"), "\x01\x02\x03\x04");
            // The flash tool is not sent as packed: a word count is written into it and its
            // checksum appended, so the saved image is 4 bytes longer than the member. The other
            // images must arrive unchanged.
            EXPECT_EQ(file_bytes(saved + "/flash_tool.bin"), prepare_flash_tool(members[3].data));
        }
    }
}

}  // namespace
}  // namespace orbiscope
