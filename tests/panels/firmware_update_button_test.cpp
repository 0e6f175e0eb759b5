// SPDX-License-Identifier: GPL-3.0-or-later
// The firmware update dialog on the real App: opened by the settings panel's button, its window
// and texts over the main window, and the buttons through the states of an update while every
// way out of the program is refused, with a bridge that holds the update where the test wants it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTemporaryDir>
#include <atomic>
#include <future>

#include "firmware/dialog_fixture.h"
#include "firmware/package_builder.h"
#include "orbiscope/core/colours.h"
#include "orbiscope/panels/settings_frame.h"
#include "support/app_harness.h"

namespace orbiscope {
namespace {

using testing::AppHarness;
using testing::buttons;
using testing::child;
using testing::log_lines;

// Presses "Firmware Update" in the panel and returns the dialog it opened.
FirmwareUpdateDialog* press_firmware_update(AppHarness& h) {
    QTest::mouseClick(child<QPushButton>(child<SettingsFrame>(h.app->appmaster, "frm_settings"),
                                         "btn_firmware_update"),
                      Qt::LeftButton);
    return h.window->findChild<FirmwareUpdateDialog*>();
}

// Port discovery waits until the test releases it, then fails: the update stops there with
// nothing touched, as it does when no bridge is plugged in.
class HeldRuntime : public Cp210xRuntime {
  public:
    explicit HeldRuntime(std::shared_future<void> release) : _release(std::move(release)) {}
    BridgePorts find_cp2105s_ports() override {
        _release.wait();
        throw Cp210xError("Устройство CP2105 не найдено");
    }
    void set_bootm2_value(const std::string&, int) override { ADD_FAILURE() << "GPIO touched"; }
    void cp2105_reset(const std::string&) override { ADD_FAILURE() << "reset touched"; }

  private:
    std::shared_future<void> _release;
};

TEST(FirmwareUpdateFromTheApp, WindowTextsAndPlace) {
    AppHarness h;
    QPushButton* open_button = child<QPushButton>(
        child<SettingsFrame>(h.app->appmaster, "frm_settings"), "btn_firmware_update");
    EXPECT_EQ(open_button->text(), "Firmware Update");
    EXPECT_TRUE(open_button->isEnabled());                    // disconnected, and still enabled
    EXPECT_NE(open_button->focusPolicy() & Qt::TabFocus, 0);  // Tab reaches it
    QPushButton* read_button = child<QPushButton>(
        child<SettingsFrame>(h.app->appmaster, "frm_settings"), "btn_read_device");
    EXPECT_EQ(open_button->parentWidget(), read_button->parentWidget());
    EXPECT_GT(open_button->x(), read_button->x() + read_button->width() - 1);

    FirmwareUpdateDialog* dialog = press_firmware_update(h);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), "Обновление встроенного ПО");
    EXPECT_EQ(dialog->minimumSize(), QSize(600, 500));
    EXPECT_EQ(dialog->maximumSize(), QSize(600, 500));
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(dialog->parentWidget(), h.window.data());
    const QRect screen = dialog->screen()->geometry();
    EXPECT_EQ(dialog->pos(), QPoint(screen.x() + (screen.width() - 600) / 2,
                                    screen.y() + (screen.height() - 500) / 2));

    EXPECT_EQ(child<QPushButton>(dialog, "btn_pick")->text(), "Выбрать файл ПО (.zip)");
    EXPECT_EQ(child<QLabel>(dialog, "lbl_file")->text(), "Файл не выбран");
    EXPECT_EQ(child<QLabel>(dialog, "lbl_file")->palette().color(QPalette::WindowText),
              colour("grey"));
    EXPECT_EQ(child<QPushButton>(dialog, "btn_cancel")->text(), "Отмена");
    EXPECT_EQ(child<QPushButton>(dialog, "btn_ok")->text(), "OK");
    for (QPushButton* button :
         {child<QPushButton>(dialog, "btn_pick"), child<QPushButton>(dialog, "btn_cancel"),
          child<QPushButton>(dialog, "btn_ok")})
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus) << button->text().toStdString();
    EXPECT_GT(child<QPushButton>(dialog, "btn_ok")->x(),
              child<QPushButton>(dialog, "btn_cancel")->x());
    EXPECT_EQ((buttons(*dialog)), (std::array{true, false, true}));

    auto* log_frame =
        qobject_cast<QGroupBox*>(child<QPlainTextEdit>(dialog, "txt_log")->parentWidget());
    ASSERT_NE(log_frame, nullptr);
    EXPECT_EQ(log_frame->title(), "Лог обновления");
    EXPECT_EQ(child<QPlainTextEdit>(dialog, "txt_log")->font().family(), "Consolas");
    EXPECT_EQ(child<QPlainTextEdit>(dialog, "txt_log")->font().pointSize(), 10);
    EXPECT_EQ(child<QPlainTextEdit>(dialog, "txt_log")->palette().color(QPalette::Base),
              QColor(Qt::black));
    EXPECT_EQ(child<QPlainTextEdit>(dialog, "txt_log")->palette().color(QPalette::Text),
              QColor(Qt::white));
    EXPECT_FALSE(child<QPlainTextEdit>(dialog, "txt_log")->isReadOnly());
    EXPECT_GT(child<QPlainTextEdit>(dialog, "txt_log")->height(),
              dialog->height() / 2);  // the log takes the room

    // With no update running, "Отмена" closes it and the button opens a new one.
    QTest::mouseClick(child<QPushButton>(dialog, "btn_cancel"), Qt::LeftButton);
    QPointer<FirmwareUpdateDialog> closed = dialog;
    ASSERT_TRUE(testing::wait_destroyed(closed, testing::CLOSE_WAIT_MS));
    EXPECT_TRUE(h.dialogs->requests.empty());
    EXPECT_NE(press_firmware_update(h), nullptr);
}

TEST(FirmwareUpdateFromTheApp, ButtonsThroughAnUpdateAndNoWayOutWhileItRuns) {
    QTemporaryDir dir;
    const QString package = dir.filePath("fw.zip");
    testing::write_package(package.toStdString(), testing::firmware_members(8, 8, 4));

    AppHarness h;
    h.window->show();  // an exit that went through would hide it
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    std::atomic<int> updates{0};
    h.bridge_runtime = [&] {
        ++updates;
        return std::make_unique<HeldRuntime>(released);
    };
    FirmwareUpdateDialog* dialog = press_firmware_update(h);
    ASSERT_NE(dialog, nullptr);

    h.dialogs->paths = {package, package};
    QTest::mouseClick(child<QPushButton>(dialog, "btn_pick"), Qt::LeftButton);
    EXPECT_TRUE(dialog->updating());
    EXPECT_EQ((buttons(*dialog)), (std::array{false, false, false}));
    QCoreApplication::processEvents();
    EXPECT_EQ(log_lines(*dialog), (QStringList{"Выбран файл: fw.zip",
                                               "Предупреждение: Не удалось определить версию ПО"}));

    // The window's close request, Escape, and every way of quitting the program are refused
    // with the same question, whichever answer it gets.
    h.dialogs->questions = {true, false, true, false};
    dialog->close();
    QTest::keyClick(dialog, Qt::Key_Escape);
    h.app->on_exit();
    QAction* exit_action = h.window->menuBar()->actions().at(0)->menu()->actions().last();
    exit_action->trigger();
    EXPECT_FALSE(h.window->close());
    QCoreApplication::processEvents();
    ASSERT_FALSE(h.window.isNull());
    EXPECT_TRUE(h.window->isVisible());
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_EQ(h.dialogs->requests.size(), 6u);  // the open-file request first
    for (std::size_t i = 1; i < h.dialogs->requests.size(); ++i) {
        EXPECT_EQ(h.dialogs->requests[i].kind, "ok_cancel");
        EXPECT_EQ(h.dialogs->requests[i].title, "Выход");
        EXPECT_EQ(h.dialogs->requests[i].text,
                  "Процесс обновления еще выполняется. Невозможно осуществить выход.");
    }

    release.set_value();
    ASSERT_TRUE(testing::wait_update_finished(*dialog));
    EXPECT_EQ((buttons(*dialog)), (std::array{true, true, true}));
    EXPECT_EQ(log_lines(*dialog).back(), "");
    EXPECT_EQ(log_lines(*dialog).at(2), "Устройство CP2105 не найдено");

    // A second package starts a new update with a bridge of its own.
    QTest::mouseClick(child<QPushButton>(dialog, "btn_pick"), Qt::LeftButton);
    ASSERT_TRUE(testing::wait_update_finished(*dialog));
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(log_lines(*dialog).count("Выбран файл: fw.zip"), 2);

    QPointer<FirmwareUpdateDialog> closing = dialog;
    QTest::mouseClick(child<QPushButton>(dialog, "btn_ok"), Qt::LeftButton);
    ASSERT_TRUE(testing::wait_destroyed(closing, testing::CLOSE_WAIT_MS));
    h.app->on_exit();  // nothing runs now, so the program ends
    ASSERT_TRUE(testing::wait_destroyed(h.window, testing::CLOSE_WAIT_MS));
}

}  // namespace
}  // namespace orbiscope
