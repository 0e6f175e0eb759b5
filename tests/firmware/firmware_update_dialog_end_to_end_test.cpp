// SPDX-License-Identifier: GPL-3.0-or-later
// The update dialog, opened from the settings panel, writing a package into `kltr-sim
// --bootloader` on a pseudo-terminal through the real serial code, with a bridge that records its
// GPIO calls: what the user sees in the log after a success, a failure, an invalid package, a
// cancelled pick and a close request in the middle.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <fstream>
#include <iterator>

#include "dialog_fixture.h"
#include "flash_fakes.h"
#include "orbiscope/firmware/manual_boot_runtime.h"
#include "orbiscope/firmware/progress_line.h"
#include "package_builder.h"
#include "support/sim_process.h"

namespace orbiscope {
namespace {

using testing::buttons;
using testing::child;
using testing::DialogHarness;
using testing::log_lines;

// Each test starts a simulator process with an empty directory for the images it saves, opens the
// dialog with a recording bridge and then acts through the widgets and queued answers to the file
// and question dialogs. start() comes first, because it fills the fixture that everything else
// uses. An update goes on while the event loop turns, so tests that start one wait for its end
// before they compare the log, the bridge calls and the saved files. Where nothing may start, they
// check that calls and files are absent.
Bytes file_bytes(const QString& path) {
    std::ifstream file(path.toStdString(), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), {});
}

// A log shorter than count is returned whole: 3 lines with a count of 9 would start at -6, which
// is raised to 0.
QStringList last_lines(const QStringList& lines, qsizetype count) {
    return lines.mid(std::max<qsizetype>(0, lines.size() - count));
}

class DialogAgainstSimulator : public ::testing::Test {
  protected:
    // Starts the simulated boot path and a package with the given version line (none if empty).
    void start(const std::vector<std::string>& faults, const std::string& version) {
        saved = dir.filePath("saved");
        ASSERT_TRUE(QDir().mkpath(saved));
        package = dir.filePath("firmware.zip");
        // Two images run over a chunk of 32768 bytes, one of them by just a word, and the third is
        // a single word, so partly filled last chunks are written too.
        members = testing::firmware_members(40000, 32772, 4);
        if (!version.empty()) members.push_back({"version.info", version + "\n"});
        testing::write_package(package.toStdString(), members);
        std::vector<std::string> options = {"--bootloader", "--save-images", saved.toStdString()};
        options.insert(options.end(), faults.begin(), faults.end());
        sim = std::make_unique<testing::SimProcess>(options);
        ASSERT_FALSE(sim->device().empty());
        runtime = std::make_unique<testing::RecordingRuntime>(sim->device());
        // The factory refers to the recorder and does not own it, so the recorder remains readable
        // after the update has dropped its bridge.
        h.bridge_runtime = testing::forwarding_to(*runtime);
        dialog = h.open();
        ASSERT_NE(dialog, nullptr);
    }

    void pick(const QString& path) {
        // The answer has to be queued before the click, because the click asks for the file at
        // once.
        h.dialogs->paths.push_back(path);
        QTest::mouseClick(child<QPushButton>(dialog, "btn_pick"), Qt::LeftButton);
    }

    QTemporaryDir dir;
    QString saved;
    QString package;
    std::vector<testing::PackageMember> members;
    std::unique_ptr<testing::SimProcess> sim;
    std::unique_ptr<testing::RecordingRuntime> runtime;
    // Declared after the recorder and the simulator, so it is destroyed before them: the window
    // and its dialog go while the bridge they refer to still exists.
    DialogHarness h;
    // Not owned here: the dialog deletes itself when closed, or goes with the harness's window.
    FirmwareUpdateDialog* dialog = nullptr;
};

TEST_F(DialogAgainstSimulator, SuccessShowsTheIdentityReadBack) {
    start({}, "1.2.3-4");
    pick(package);
    // True as soon as the click returns, so both attempts to close below fall within the running
    // update.
    ASSERT_TRUE(dialog->updating());

    // Closing in the middle is refused, whichever answer the question gets.
    h.dialogs->questions = {true, false};
    dialog->close();
    QTest::keyClick(dialog, Qt::Key_Escape);
    ASSERT_TRUE(testing::wait_update_finished(*dialog));
    // One request for the file and one question for each of the two attempts to close, by the
    // window and by Escape.
    EXPECT_EQ(h.dialogs->requests.size(), 3u);
    EXPECT_EQ(h.dialogs->requests.back().kind, "ok_cancel");

    const QStringList lines = log_lines(*dialog);
    EXPECT_EQ(lines.mid(0, 3), (QStringList{"Выбран файл: firmware.zip", "Версия ПО: 1.2.3-4",
                                            "Началась загрузка ПО на модуль..."}));
    EXPECT_EQ(
        last_lines(lines, 9),
        (QStringList{QString::fromStdString(progress_line(6, 6)), "Встроенное ПО успешно обновлено",
                     "", "Чтение информации об устройстве...", "Заводской номер: 210045",
                     "Модель приёмника: КТ207.07", "Физический номер: 4207001",
                     "Версия встроенного ПО: 1.2.3-4", ""}));
    EXPECT_EQ((buttons(*dialog)), (std::array{true, true, true}));
    EXPECT_EQ(runtime->calls, runtime->boot_mode_and_back());
    // The members are in the order bootloader, arm, rxcore, and the saved files must equal them
    // byte for byte.
    EXPECT_EQ(file_bytes(saved + "/bootloader.bin"), members[0].data);
    EXPECT_EQ(file_bytes(saved + "/arm.bin"), members[1].data);
    EXPECT_EQ(file_bytes(saved + "/rxcore.bin"), members[2].data);
    EXPECT_EQ(file_bytes(saved + "/version.bin"), "\x01\x02\x03\x04");

    // The dialog deletes itself after OK, which would leave the plain pointer dangling; a QPointer
    // turns null instead and can be waited on.
    QPointer<FirmwareUpdateDialog> closing = dialog;
    QTest::mouseClick(child<QPushButton>(dialog, "btn_ok"), Qt::LeftButton);
    ASSERT_TRUE(testing::wait_destroyed(closing, testing::CLOSE_WAIT_MS));
}

TEST_F(DialogAgainstSimulator, FailureEndsWithTheFlashToolsMessageAndNoIdentityRead) {
    start({"--faults", "no-echo"}, "");
    pick(package);
    ASSERT_TRUE(testing::wait_update_finished(*dialog));
    const QStringList lines = log_lines(*dialog);
    EXPECT_EQ(lines.mid(0, 2), (QStringList{"Выбран файл: firmware.zip",
                                            "Предупреждение: Не удалось определить версию ПО"}));
    // Nothing follows the error but the empty line, so the failure is the last thing the user
    // reads.
    EXPECT_EQ(last_lines(lines, 2),
              (QStringList{"Ошибка установления связи с первичным загрузчиком", ""}));
    EXPECT_FALSE(lines.contains("Чтение информации об устройстве..."));
    EXPECT_EQ((buttons(*dialog)), (std::array{true, true, true}));
    // The same calls as after a success: a failed update must also bring the receiver back out of
    // boot mode.
    EXPECT_EQ(runtime->calls, runtime->boot_mode_and_back());
}

TEST_F(DialogAgainstSimulator, CancelledPickAndInvalidPackageTouchNothing) {
    start({}, "1.0");
    // The list of scripted paths is still empty here, which the fake file dialog treats as a
    // cancel.
    QTest::mouseClick(child<QPushButton>(dialog, "btn_pick"),
                      Qt::LeftButton);  // no answer: the pick is cancelled
    const QString broken = dir.filePath("broken.zip");
    std::ofstream(broken.toStdString()) << "PK but not really";
    pick(broken);
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialog->updating());
    // The cancelled pick left no line of its own, so the log holds only the refusal of the second
    // pick.
    EXPECT_EQ(log_lines(*dialog), (QStringList{"ОШИБКА: Некорректный файл ПО", ""}));
    EXPECT_TRUE(runtime->calls.empty());
    // Stopped before the directory is looked at, so the simulator can no longer write an image
    // after the check.
    EXPECT_EQ(sim->stop(), 0);
    EXPECT_TRUE(QDir(saved).isEmpty());
}

// A board whose boot pin is set by hand: the user ticks the option and names the technical port;
// the GPIO steps are only logged (when to set BOOTM2 and restart), the bridge is never asked.
TEST_F(DialogAgainstSimulator, HandSetBootPinFlashesOverTheGivenPort) {
    start({}, "2.0.1-7");
    auto* manual = child<QCheckBox>(dialog, "chk_manual_boot");
    auto* port = child<QComboBox>(dialog, "cmb_tech_port");
    EXPECT_FALSE(port->isEnabled());
    // The click is aimed at the box near the left edge: a check box reacts only on its box and
    // label, and the middle of a wide widget may lie beside both.
    QTest::mouseClick(manual, Qt::LeftButton, {}, QPoint(8, manual->height() / 2));
    ASSERT_TRUE(manual->isChecked());
    ASSERT_TRUE(port->isEnabled());
    // Typed in, since the pseudo-terminal need not be among the ports offered.
    port->setEditText(QString::fromStdString(sim->device()));
    pick(package);
    ASSERT_TRUE(dialog->updating());
    EXPECT_FALSE(manual->isEnabled());
    EXPECT_FALSE(port->isEnabled());
    ASSERT_TRUE(testing::wait_update_finished(*dialog));

    const QStringList lines = log_lines(*dialog);
    // The text is followed by the level to set: 1 before the flashing and 0 after it, each with
    // its own restart line.
    const QString high = QString(manual_boot_text::BOOTM2_SKIPPED) + "1";
    const QString low = QString(manual_boot_text::BOOTM2_SKIPPED) + "0";
    const QString reset = manual_boot_text::RESET_SKIPPED;
    EXPECT_EQ(lines.mid(0, 5), (QStringList{"Выбран файл: firmware.zip", "Версия ПО: 2.0.1-7", high,
                                            reset, "Началась загрузка ПО на модуль..."}));
    EXPECT_EQ(last_lines(lines, 10),
              (QStringList{"Встроенное ПО успешно обновлено", "", low, reset,
                           "Чтение информации об устройстве...", "Заводской номер: 210045",
                           "Модель приёмника: КТ207.07", "Физический номер: 4207001",
                           "Версия встроенного ПО: 2.0.1-7", ""}));
    // The recorder is still installed as the bridge, so an empty list shows that the option
    // bypassed it.
    EXPECT_TRUE(runtime->calls.empty());
    EXPECT_EQ(file_bytes(saved + "/rxcore.bin"), members[2].data);
    // The length is given because the version 2.0.1-7 has a zero as its second byte, at which a
    // plain literal would end after one byte.
    EXPECT_EQ(file_bytes(saved + "/version.bin"), Bytes("\x02\x00\x01\x07", 4));
    EXPECT_TRUE(manual->isEnabled());
    EXPECT_TRUE(port->isEnabled());
}

TEST_F(DialogAgainstSimulator, HandSetBootPinWithoutAPortStartsNothing) {
    start({}, "1.0");
    child<QCheckBox>(dialog, "chk_manual_boot")->setChecked(true);
    // Cleared explicitly, so that a port the field may already show cannot let the update start.
    // The package is valid, which leaves the port as the only obstacle.
    child<QComboBox>(dialog, "cmb_tech_port")->setEditText("");
    pick(package);
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialog->updating());
    EXPECT_EQ(log_lines(*dialog), (QStringList{"ОШИБКА: Не указан технический порт", ""}));
    EXPECT_TRUE(runtime->calls.empty());
    EXPECT_TRUE(child<QPushButton>(dialog, "btn_pick")->isEnabled());
}

}  // namespace
}  // namespace orbiscope
