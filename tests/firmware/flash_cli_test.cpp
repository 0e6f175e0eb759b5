// SPDX-License-Identifier: GPL-3.0-or-later
// orbiscope-flash: its command line, its log on a terminal and in a pipe, and the program itself
// checking packages and flashing `kltr-sim --bootloader` by hand-set boot mode.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <csignal>
#include <fstream>
#include <iterator>
#include <sstream>

#include "orbiscope-flash/flash_options.h"
#include "orbiscope-flash/terminal_log.h"
#include "orbiscope/firmware/flash_tool.h"
#include "orbiscope/firmware/manual_boot_runtime.h"
#include "orbiscope/firmware/progress_line.h"
#include "package_builder.h"
#include "support/sim_process.h"

namespace orbiscope {
namespace {

using namespace flash_cli;

// The path is joined at compile time, so ORBISCOPE_BUILD_DIR must be a string literal. The
// FlashProgram tests start this executable as a separate process, so it has to be built before
// they run.
const std::string PROGRAM = ORBISCOPE_BUILD_DIR "/tools/orbiscope-flash/orbiscope-flash";

// Reads in binary mode so that image bytes compare unchanged. A file that cannot be opened gives
// an empty string, the same as an empty file, so a missing image shows up as a mismatch against
// its expected bytes.
std::string file_text(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Expected values follow the field order help, check, manual_boot, tech_port, package. A non-empty
// refusal reason marks a row that must throw. With "fw.zip --help" the expected package is empty:
// help wins and the other arguments are dropped.
TEST(FlashOptions, CommandLines) {
    const struct {
        std::vector<std::string> args;
        FlashOptions expected;
        std::string refused;  // the reason, when refused
    } rows[] = {
        {{"fw.zip"}, {false, false, false, "", "fw.zip"}, ""},
        {{"--tech-port", "/dev/ttyUSB1", "--manual-boot", "fw.zip"},
         {false, false, true, "/dev/ttyUSB1", "fw.zip"},
         ""},
        {{"--check", "fw.zip"}, {false, true, false, "", "fw.zip"}, ""},
        {{"fw.zip", "--help"}, {true, false, false, "", ""}, ""},
        {{"-h"}, {true, false, false, "", ""}, ""},
        {{}, {}, "no package given"},
        {{"a.zip", "b.zip"}, {}, "more than one package given"},
        {{"--bogus", "fw.zip"}, {}, "unknown option --bogus"},
        {{"fw.zip", "--tech-port"}, {}, "--tech-port needs a device"},
        {{"--manual-boot", "fw.zip"}, {}, "--tech-port and --manual-boot go together"},
        {{"--tech-port", "/dev/ttyUSB1", "fw.zip"},
         {},
         "--tech-port and --manual-boot go together"},
        {{"--check", "--tech-port", "/dev/x", "--manual-boot", "fw.zip"},
         {},
         "--check touches no port: --tech-port and --manual-boot do not apply"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.args));
        if (!row.refused.empty()) {
            // ADD_FAILURE records a failure without throwing, so a command line accepted by
            // mistake does not end the loop and the later rows still run. An exception of another
            // type is not caught here and fails the test.
            try {
                parse_flash_options(row.args);
                ADD_FAILURE() << "accepted";
            } catch (const UsageError& error) {
                EXPECT_EQ(error.what(), row.refused);
            }
            // The expected options of a refused row are just defaults, so the field comparison
            // below must not run for it.
            continue;
        }
        const FlashOptions options = parse_flash_options(row.args);
        EXPECT_EQ(options.help, row.expected.help);
        EXPECT_EQ(options.check, row.expected.check);
        EXPECT_EQ(options.manual_boot, row.expected.manual_boot);
        EXPECT_EQ(options.tech_port, row.expected.tech_port);
        EXPECT_EQ(options.package, row.expected.package);
    }
}

// The line break is written before the next line, not after the current one, which leaves the last
// line open for a rewrite. That is why the expected text starts with a line break: the first call
// strips to nothing, and the second one ends that empty line.
TEST(TerminalLog, ProgressRewritesInPlaceOnATerminalOnly) {
    struct Call {
        const char* text;
        bool rewrite;
        bool strip;
    };
    const std::vector<Call> calls = {
        {"  ", true, true},  // a rewrite with nothing shown yet only adds
        {"Началась загрузка\n", false, true},
        {"3%   [#]", false, true},
        {"50%  [##]", true, true},
        {"retry\n", false, false},
        {"60%  [###]", true, true},
    };
    for (const bool terminal : {true, false}) {
        SCOPED_TRACE(terminal ? "terminal" : "pipe");
        std::ostringstream out;
        TerminalLog log(out, terminal);
        for (const Call& call : calls) log.log(call.text, call.rewrite, call.strip);
        log.finish();
        // On a terminal a rewrite goes back to column 0 and erases to the end of the line. In a
        // pipe that cannot be undone, so the new text simply starts another line.
        const std::string again = terminal ? "\r\033[K" : "\n";
        // "retry\n" is logged unstripped and keeps its own line break, so the rewrite after it
        // acts on the empty line below. On a terminal 60% takes that line and "retry" stays
        // visible; in a pipe an empty line remains between them. finish() adds the closing line
        // break.
        EXPECT_EQ(out.str(), "\nНачалась загрузка\n3%   [#]" + again + "50%  [##]\nretry\n" +
                                 again + "60%  [###]\n");
    }
}

// Runs the real program through the shell and keeps what it printed. GoogleTest builds a new
// fixture for each test, so packages and captured output are not shared between tests, while out
// and err are replaced by each run() within one.
class FlashProgram : public ::testing::Test {
  protected:
    // The exit status; standard output and error are kept.
    int run(const std::string& args) {
        const std::string out_path = dir.filePath("stdout").toStdString();
        const std::string err_path = dir.filePath("stderr").toStdString();
        // The shell splits this string, which lets args carry several arguments at once; nothing
        // is quoted, so paths in it must contain no blanks or shell characters. Standard input is
        // empty, so the program cannot sit waiting for a key.
        const std::string command =
            PROGRAM + " " + args + " >" + out_path + " 2>" + err_path + " </dev/null";
        const int status = std::system(command.c_str());
        out = file_text(out_path);
        err = file_text(err_path);
        // std::system returns a wait status, not an exit code: exit code 2 has to be unpacked with
        // WEXITSTATUS. Anything but a normal exit becomes -1, which no test expects.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string package(const std::string& name, std::vector<testing::PackageMember> members) {
        const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
        testing::write_package(path, members);
        return path;
    }

    QTemporaryDir dir;
    std::string out, err;
};

TEST_F(FlashProgram, HelpUsageAndPackageChecks) {
    auto versioned = testing::firmware_members(8, 8, 4);
    // The blanks and the second line are there to be dropped: --check is expected to print just
    // "1.2.3-4".
    versioned.push_back({"version.info", " 1.2.3-4 \nnotes\n"});
    const std::string with_version = package("with_version.zip", versioned);
    const std::string without_version =
        package("without_version.zip", testing::firmware_members(8, 8, 4));
    auto no_tool = testing::firmware_members(8, 8, 4);
    // The last member is flash_tool.bin, the name the refusal must give.
    no_tool.pop_back();
    const std::string missing_member = package("no_tool.zip", no_tool);
    const std::string not_zip = dir.filePath("notes.zip").toStdString();
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // program reads it.
    std::ofstream(not_zip) << "not a zip";
    auto steering = testing::firmware_members(8, 8, 4);
    // An escape sequence and a bell in the version must reach the output as the visible text \x1B
    // and \x07, not as bytes that a terminal would act on.
    steering.push_back({"version.info", "1.0\x1b[2J\x07\n"});
    const std::string escape_in_version = package("steering.zip", steering);
    const std::string damaged_path = dir.filePath("damaged.zip").toStdString();
    // Stored without compression, the flipped bit changes the member's contents and nothing else,
    // so the failure is a checksum mismatch. In a compressed member the same flip could break
    // unpacking first and give a different message.
    testing::write_package(damaged_path, versioned, testing::Compression::stored);
    testing::ArchiveBytes damaged(testing::read_file(damaged_path));
    damaged.flip_bit("rxcore.bin");
    testing::write_file(damaged_path, damaged.bytes);
    // Where this line is expected depends on the mode: --check puts it on standard error before
    // the reason, while a flashing run puts it in its log on standard output and leaves just the
    // reason on standard error.
    const std::string invalid = "ОШИБКА: Некорректный файл ПО\n";

    // Exit status 0 means done, 1 a refused package and 2 a command line that could not be used. A
    // package without a version still passes with 0 and a warning on standard error.
    const struct {
        std::string args;
        int status;
        std::string out;
        std::string err;
    } rows[] = {
        {"--help", 0, "", ""},
        {"", 2, "", "orbiscope-flash: no package given\nTry 'orbiscope-flash --help'.\n"},
        {"--bogus " + with_version, 2, "",
         "orbiscope-flash: unknown option --bogus\nTry 'orbiscope-flash --help'.\n"},
        {"--check " + with_version, 0, "1.2.3-4\n", ""},
        {"--check " + without_version, 0, "", "Предупреждение: Не удалось определить версию ПО\n"},
        {"--check " + escape_in_version, 0, "1.0\\x1B[2J\\x07\n", ""},
        {"--check " + missing_member, 1, "",
         invalid + "orbiscope-flash: в архиве нет файла flash_tool.bin\n"},
        {"--check " + not_zip, 1, "",
         invalid + "orbiscope-flash: Not a zip archive: '" + not_zip + "'\n"},
        {"--check " + dir.filePath("absent.zip").toStdString(), 1, "",
         invalid + "orbiscope-flash: No such file: '" + dir.filePath("absent.zip").toStdString() +
             "'\n"},
        {"--check " + damaged_path, 1, "", invalid + "orbiscope-flash: rxcore.bin: CRC error\n"},
        // Refused before any GPIO step: nothing after the refusal.
        {"--tech-port /dev/null --manual-boot " + damaged_path, 1, invalid + "\n",
         "orbiscope-flash: rxcore.bin: CRC error\n"},
        {"--tech-port /dev/null --manual-boot " + not_zip, 1, invalid + "\n",
         "orbiscope-flash: Not a zip archive: '" + not_zip + "'\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.args);
        EXPECT_EQ(run(row.args), row.status);
        // For the help just the beginning is compared, so its wording can change without touching
        // this test. rfind with position 0 finds a match at the very start or none.
        if (row.args == "--help")
            EXPECT_EQ(out.rfind("Usage: orbiscope-flash", 0), 0u) << out;
        else
            EXPECT_EQ(out, row.out);
        EXPECT_EQ(err, row.err);
    }
}

TEST_F(FlashProgram, FlashesTheSimulatorByHandSetBootMode) {
    const QString saved = dir.filePath("saved");
    ASSERT_TRUE(QDir().mkpath(saved));
    auto members = testing::firmware_members(40000, 32772, 4);
    members.push_back({"version.info", "2.0.1-7\n"});
    const std::string path = package("fw.zip", members);

    // One simulator is started per pass, both saving into the same directory. The saved images are
    // compared in the successful pass alone; the failing one leaves the loop body before that.
    for (const bool failing : {false, true}) {
        SCOPED_TRACE(failing ? "no echo" : "success");
        std::vector<std::string> options = {"--bootloader", "--save-images", saved.toStdString()};
        if (failing) options.insert(options.end(), {"--faults", "no-echo"});
        testing::SimProcess sim(options);
        // An empty name means there is no port to flash. It would also vanish from the shell
        // command and leave --tech-port without its argument.
        ASSERT_FALSE(sim.device().empty());
        const int status = run("--tech-port " + sim.device() + " --manual-boot " + path);
        std::istringstream lines(out);
        std::vector<std::string> shown;
        for (std::string line; std::getline(lines, line);) shown.push_back(line);
        // Guards the indexing below. The first four lines are the same for both outcomes, because
        // the echo is missed only after the boot mode steps.
        ASSERT_GE(shown.size(), 6u) << out;
        EXPECT_EQ(shown[0], "Выбран файл: " + path);
        EXPECT_EQ(shown[1], "Версия ПО: 2.0.1-7");
        EXPECT_EQ(shown[2], "Ручной режим: BOOTM2 не переключается, ожидается состояние 1");
        EXPECT_EQ(shown[3], "Ручной режим: сброс модуля пропущен");
        if (failing) {
            EXPECT_EQ(status, 1);
            EXPECT_NE(out.find("Ошибка установления связи с первичным загрузчиком\n"),
                      std::string::npos);
            EXPECT_EQ(out.find("Чтение информации"), std::string::npos);
            continue;
        }
        EXPECT_EQ(status, 0) << out;
        // Standard output is a file here, so each state of the bar stays on a line of its own and
        // the full one can be searched for.
        EXPECT_NE(out.find(progress_line(6, 6) + "\n"), std::string::npos) << out;
        // Searching for one joined text also checks the order: success, then BOOTM2 back to 0 and
        // the reset, then the identity read. The identity must show the version from the package.
        EXPECT_NE(out.find("Встроенное ПО успешно обновлено\n\nРучной режим: BOOTM2 не "
                           "переключается, ожидается состояние 0\nРучной режим: сброс модуля "
                           "пропущен\nЧтение информации об устройстве..."
                           "\nЗаводской номер: 210045\nМодель приёмника: КТ207.07\nФизический "
                           "номер: 4207001\nВерсия встроенного ПО: 2.0.1-7\n\n"),
                  std::string::npos)
            << out;
        EXPECT_EQ(file_text(saved.toStdString() + "/bootloader.bin"), members[0].data);
        EXPECT_EQ(file_text(saved.toStdString() + "/arm.bin"), members[1].data);
        EXPECT_EQ(file_text(saved.toStdString() + "/rxcore.bin"), members[2].data);
        // Version 2.0.1-7 becomes the bytes 02 00 01 07. The length 4 is needed because the second
        // byte is zero: without it the string would end after 02.
        EXPECT_EQ(file_text(saved.toStdString() + "/version.bin"),
                  std::string("\x02\x00\x01\x07", 4));
    }
}

TEST_F(FlashProgram, APortThatCannotBeOpenedIsNamed) {
    const std::string path = package("fw.zip", testing::firmware_members(8, 8, 4));
    const std::string port = dir.filePath("no-such-tty").toStdString();
    EXPECT_EQ(run("--tech-port " + port + " --manual-boot " + path), 1);
    // The searched text stops after the colon, since the reason that follows comes from the system
    // and is not checked.
    EXPECT_NE(out.find("Ошибка выполнения программы: Не удалось открыть порт " + port + ": "),
              std::string::npos)
        << out;
}

// A signal mid-transfer (the flash tool has taken the boot loader and the run waits for its next
// request) ends the run the way a failure does: the transfer stops, normal boot is restored and
// the log says so, and the exit status tells the signal.
TEST_F(FlashProgram, ASignalMidTransferRestoresNormalBoot) {
    const std::string path = package("fw.zip", testing::firmware_members(40000, 32772, 4));
    // The expected status is 128 plus the signal number: SIGTERM is 15, giving 143, SIGINT 2 gives
    // 130 and SIGHUP 1 gives 129.
    const struct {
        int signal_number;
        int status;
    } rows[] = {{SIGTERM, 143}, {SIGINT, 130}, {SIGHUP, 129}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.signal_number);
        testing::SimProcess sim({"--bootloader", "--faults", "silence-after-first-item"});
        ASSERT_FALSE(sim.device().empty());
        // QProcess is used instead of run() because the test must read output while the program
        // works, and needs the program's own process id rather than that of a shell.
        QProcess flasher;
        flasher.start(QString::fromStdString(PROGRAM),
                      {"--tech-port", QString::fromStdString(sim.device()), "--manual-boot",
                       QString::fromStdString(path)});
        ASSERT_TRUE(flasher.waitForStarted());
        // The boot loader (two chunks) is in: the run now waits up to a minute for the next item.
        const std::string mid_transfer = progress_line(2, 6);
        std::string shown;
        QSignalSpy output(&flasher, &QProcess::readyReadStandardOutput);
        // Output arrives in pieces of any size, so it is collected until the bar appears. Sending
        // the signal earlier could hit the program before anything was written and change the
        // expected messages.
        while (shown.find(mid_transfer) == std::string::npos) {
            ASSERT_TRUE(output.wait(30000)) << shown;
            shown += flasher.readAllStandardOutput().toStdString();
        }
        // The spy is set up before the signal is sent, so the exit cannot be missed however
        // quickly it comes.
        QSignalSpy finished(&flasher, &QProcess::finished);
        ASSERT_EQ(::kill(static_cast<pid_t>(flasher.processId()), row.signal_number), 0);
        ASSERT_TRUE(finished.wait(30000));
        shown += flasher.readAllStandardOutput().toStdString();
        // A process killed by the signal would be reported as CrashExit. NormalExit shows that the
        // program handled the signal and returned the status itself.
        EXPECT_EQ(flasher.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(flasher.exitCode(), row.status);
        const std::string restored =
            std::string(flash_text::STOPPED) + "\n" + flash_text::PARTLY_WRITTEN + "\n" +
            manual_boot_text::BOOTM2_SKIPPED + "0\n" + manual_boot_text::RESET_SKIPPED + "\n" +
            flash_text::NORMAL_BOOT_RESTORED + "\n";
        EXPECT_NE(shown.find(restored), std::string::npos) << shown;
        EXPECT_EQ(shown.find("Чтение информации"), std::string::npos) << shown;
        // The whole of standard error is compared, so this one line must be all that the program
        // writes there.
        EXPECT_EQ(
            flasher.readAllStandardError().toStdString(),
            std::string("orbiscope-flash: stopped by ") + strsignal(row.signal_number) + "\n");
    }
}

}  // namespace
}  // namespace orbiscope
