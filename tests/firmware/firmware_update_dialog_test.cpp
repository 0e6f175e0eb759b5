// SPDX-License-Identifier: GPL-3.0-or-later
// The firmware update dialog on a window of its own: the log operation from any thread, and
// picking a package that is cancelled or not valid.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QThread>
#include <fstream>

#include "dialog_fixture.h"
#include "orbiscope/core/colours.h"
#include "package_builder.h"

namespace orbiscope {
namespace {

using testing::buttons;
using testing::child;
using testing::DialogHarness;
using testing::log_lines;

// No receiver or bridge takes part here: the tests call the dialog's log directly or click its
// pick button with scripted answers. Text may reach the log widget only when events are handled,
// so each test runs processEvents before it reads the log. Every test has its own window and
// dialog, while the rows of the log table share one dialog and set its text anew.
struct DialogLogCall {
    const char* text;
    bool rewrite;
    bool strip;
};

struct LogRow {
    const char* what;
    const char* before;  // what the log holds first
    std::vector<DialogLogCall> calls;
    // The whole text, with the line break that ends each entry.
    const char* after;
};

// In the row with the warning, "warn\n" is added unstripped and gets a second line break, so an
// empty line follows it. "50%" takes the place of that empty line, not of the warning, and "60%"
// then replaces "50%".
TEST(FirmwareUpdateDialog, LogRewritesAndStrips) {
    const LogRow rows[] = {
        {"strip trims", "", {{"  a \t\n", false, true}}, "a\n"},
        {"a line break of its own leaves an empty line", "", {{"a\n", false, false}}, "a\n\n"},
        {"rewrite replaces the last line",
         "",
         {{"a", false, true}, {"b", false, true}, {"c", true, true}},
         "a\nc\n"},
        {"rewrite on an empty log adds", "", {{"x", true, true}}, "x\n"},
        {"rewrite on a log of blanks adds", "  \n", {{"x", true, true}}, "  \nx\n"},
        {"rewrite after a line break replaces the empty line",
         "",
         {{"warn\n", false, false}, {"50%", true, true}, {"60%", true, true}},
         "warn\n60%\n"},
        {"the log is never cleared", "old\n", {{"new", false, true}}, "old\nnew\n"},
    };
    DialogHarness h;
    FirmwareUpdateDialog* dialog = h.open();
    ASSERT_NE(dialog, nullptr);
    for (const LogRow& row : rows) {
        SCOPED_TRACE(row.what);
        // Throws away what the row before left, so the rows do not depend on their order.
        child<QPlainTextEdit>(dialog, "txt_log")->setPlainText(row.before);
        for (const DialogLogCall& call : row.calls)
            dialog->log(call.text, call.rewrite, call.strip);
        QCoreApplication::processEvents();
        EXPECT_EQ(child<QPlainTextEdit>(dialog, "txt_log")->toPlainText(), QString(row.after));
    }
}

// Each of the 300 rounds makes three calls but leaves two lines, 600 in all. A call out of order
// would make a "done" replace something other than its own progress line, so the comparison
// catches it.
TEST(FirmwareUpdateDialog, LogCallsFromAnotherThreadArriveInOrder) {
    DialogHarness h;
    FirmwareUpdateDialog* dialog = h.open();
    ASSERT_NE(dialog, nullptr);
    constexpr int LINES = 300;
    std::unique_ptr<QThread> worker(QThread::create([dialog] {
        for (int i = 0; i < LINES; ++i) {
            dialog->log("line " + std::to_string(i));
            dialog->log("progress " + std::to_string(i));
            dialog->log("done " + std::to_string(i), true);  // replaces the progress line
        }
    }));
    worker->start();
    // The thread of the window is blocked here and handles no events, so log must return to the
    // worker without waiting for the window; otherwise neither thread would go on.
    worker->wait();
    // Delivers the calls that piled up during the wait.
    QCoreApplication::processEvents();
    QStringList expected;
    for (int i = 0; i < LINES; ++i)
        expected << QString("line %1").arg(i) << QString("done %1").arg(i);
    EXPECT_EQ(log_lines(*dialog), expected);
}

TEST(FirmwareUpdateDialog, PickingCancelledOrInvalidPackages) {
    QTemporaryDir dir;
    const QString no_tool = dir.filePath("no_tool.zip");
    auto members = testing::firmware_members(8, 8, 4);
    // What remains is a readable zip with all three images, so only the missing tool makes it
    // invalid; the second file is no archive at all.
    members.pop_back();  // flash_tool.bin
    testing::write_package(no_tool.toStdString(), members);
    const QString not_zip = dir.filePath("notes.txt");
    std::ofstream(not_zip.toStdString()) << "not a package";

    DialogHarness h;
    FirmwareUpdateDialog* dialog = h.open();
    ASSERT_NE(dialog, nullptr);

    QTest::mouseClick(child<QPushButton>(dialog, "btn_pick"),
                      Qt::LeftButton);  // the file dialog is cancelled
    ASSERT_EQ(h.dialogs->requests.size(), 1u);
    const auto& request = h.dialogs->requests.front();
    EXPECT_EQ(request.kind, "open");
    EXPECT_EQ(request.title, "Выберите файл прошивки (.zip)");
    EXPECT_EQ(request.filters, (FileFilters{{"ZIP files", "*.zip"}, {"All files", "*.*"}}));
    EXPECT_EQ(child<QLabel>(dialog, "lbl_file")->text(), "Файл не выбран");
    // OK stays disabled through cancelled and refused picks alike, since no update has run.
    EXPECT_EQ((buttons(*dialog)), (std::array{true, false, true}));

    const QStringList invalid = {"ОШИБКА: Некорректный файл ПО", ""};
    // One answer for each of the next three clicks; the empty one is a cancel.
    h.dialogs->paths = {no_tool, not_zip, std::nullopt};
    QTest::mouseClick(child<QPushButton>(dialog, "btn_pick"), Qt::LeftButton);
    QCoreApplication::processEvents();
    // The label takes the name of a refused file too, without its directory, so the user sees
    // which file the error is about.
    EXPECT_EQ(child<QLabel>(dialog, "lbl_file")->text(), "no_tool.zip");
    EXPECT_EQ(child<QLabel>(dialog, "lbl_file")->palette().color(QPalette::WindowText),
              colour("black"));
    EXPECT_EQ(log_lines(*dialog), invalid);
    EXPECT_EQ((buttons(*dialog)), (std::array{true, false, true}));

    QTest::mouseClick(child<QPushButton>(dialog, "btn_pick"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(child<QLabel>(dialog, "lbl_file")->text(), "notes.txt");
    // The second refusal is added below the first: a new pick does not clear the log.
    EXPECT_EQ(log_lines(*dialog), invalid + invalid);

    QTest::mouseClick(child<QPushButton>(dialog, "btn_pick"),
                      Qt::LeftButton);  // cancelled: the last name stays
    EXPECT_EQ(child<QLabel>(dialog, "lbl_file")->text(), "notes.txt");
    EXPECT_EQ((buttons(*dialog)), (std::array{true, false, true}));
    EXPECT_FALSE(dialog->updating());
}

}  // namespace
}  // namespace orbiscope
