// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up outcomes, the File menu's settings actions and shutdown.
#include <gtest/gtest.h>

#include <QFile>
#include <QGridLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "orbiscope/displays/banner_frame.h"
#include "orbiscope/window/status_frame.h"
#include "orbiscope/window/toplevel_dialog.h"
#include "support/app_harness.h"
#include "support/find_child.h"
#include "support/held_connection.h"
#include "support/settings_files.h"
#include "support/signal_wait.h"

namespace orbiscope {
namespace {

using testing::AppHarness;
using testing::child;
using testing::test_config_file;
using testing::write_file;

// Builds a whole App through AppHarness, usually on a settings file in a temporary directory, and
// reads the outcome back from the widgets. Start-up cases write the file before the harness is
// constructed, because the App loads it on construction. File menu cases queue the answers of the
// file dialogs in h.dialogs->paths before calling load_config or save_config. The status text is
// returned untrimmed, so expectations on the whole field carry its two leading spaces. Exit cases
// end by waiting for h.window to be destroyed.
QString status_text(const AppHarness& h) {
    return child<ElidedLabel>(child<StatusFrame>(h.app->appmaster, "frm_status"), "lbl_status")
        ->text();
}
QColor status_color(const AppHarness& h) {
    return child<ElidedLabel>(child<StatusFrame>(h.app->appmaster, "frm_status"), "lbl_status")
        ->palette()
        .color(QPalette::WindowText);
}

struct StartupCase {
    const char* name;
    const char* content;  // nullptr: no file
    const char* message;  // %1 the path
    const char* color;
};

// Holds no state: each case makes its own directory and App in the test body. The parameterised
// cases register as Outcomes/Startup, so the plain TEST named Startup further down is a separate
// suite.
class Startup : public ::testing::TestWithParam<StartupCase> {};

TEST_P(Startup, ShowsTheSettingsFileOutcome) {
    QTemporaryDir dir;
    // A null content leaves none.json unwritten, so the App is given a path with no file behind
    // it.
    const QString path =
        GetParam().content ? write_file(dir, GetParam().content) : dir.filePath("none.json");
    AppHarness h(path);
    EXPECT_EQ(status_text(h), "  " + QString(GetParam().message).arg(path));
    EXPECT_EQ(status_color(h), QColor(GetParam().color));
}

// The lambda at the end turns each case's name into the test name's suffix, as in
// ShowsTheSettingsFileOutcome/missing. Names therefore have to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, Startup,
    ::testing::Values(
        StartupCase{"missing", nullptr, "Configuration file not found %1, using defaults",
                    "salmon"},
        // Tk green, not the darker SVG green.
        StartupCase{"loaded", R"({"maxlines_n": 50})", "Configuration loaded %1", "#00ff00"},
        StartupCase{"all_hidden",
                    R"({"Banner": false, "Settings": false, "Status": false, "Sky View": false,
                        "Levels": false, "Scatter Plot": false, "Console": false})",
                    "WARNING! No widgets are enabled in config file %1 - display will be blank",
                    "salmon"},
        // The file is there: whatever its error says, it was found.
        StartupCase{"present_but_error_names_a_missing_file",
                    R"({"No such file or directory_n": 1})",
                    "Configuration not loaded %1 Unrecognised setting \"No such file or "
                    "directory_n\": 1, using defaults",
                    "salmon"},
        StartupCase{"invalid", R"({"bpsrate_n": 9600.0})",
                    "Configuration not loaded %1 Invalid int value for bpsrate_n: 9600.0, using "
                    "defaults",
                    "salmon"}),
    [](const auto& info) { return std::string(info.param.name); });

#ifndef _WIN32  // the loop of symbolic links and its text are POSIX's
// The directory entry exists but can never be opened, which must read as a failed load with the
// system's reason and not as a missing file.
TEST(Startup, ASettingsFileInALoopOfLinksGivesTheSystemsReason) {
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.json");
    // QFile::link takes the target first: settings.json points to other.json, which does not exist
    // yet, and the next link points back, closing the loop.
    ASSERT_TRUE(QFile::link(dir.filePath("other.json"), path));
    ASSERT_TRUE(QFile::link(path, dir.filePath("other.json")));
    AppHarness h(path);
    EXPECT_EQ(status_text(h), "  Configuration not loaded " + path +
                                  " Too many levels of symbolic links, using defaults");
}
#endif

TEST(StartupLayout, AllHiddenFileShowsOnlyTheStatusBar) {
    QTemporaryDir dir;
    AppHarness h(write_file(dir, R"({"Banner": 0, "Settings": 0, "Status": 0, "Sky View": 0,
                                     "Levels": 0, "Scatter Plot": 0, "Console": 0})"));
    // Status is the one widget kept visible although the file hides it too, so the warning has
    // somewhere to appear.
    for (const auto& entry : h.app->widget_state.state)
        EXPECT_EQ(entry.visible, entry.name == "Status") << entry.name.toStdString();
    EXPECT_EQ(h.app->configuration.get("Status"), 0);  // the store keeps the file's value
    EXPECT_TRUE(status_text(h).contains("WARNING! No widgets are enabled in config file"));
}

// Settings read before the bad key stay in the configuration, but the layout is not taken from a
// file that failed. The two therefore disagree about Console here.
TEST(StartupLayout, UnknownKeyAfterConsoleLeavesTheLayoutOnDefaults) {
    QTemporaryDir dir;
    AppHarness h(write_file(dir, R"({"Console": false, "nosuch_n": 1})"));
    EXPECT_EQ(h.app->configuration.get("Console"), false);
    EXPECT_TRUE(h.app->widget_state.is_visible("Console"));
    EXPECT_TRUE(status_text(h).contains("Unrecognised setting \"nosuch_n\": 1"));
}

TEST(StartupWindow, HasTitleIconAndMenus) {
    AppHarness h;
    EXPECT_EQ(h.window->windowTitle(), "Orbiscope for Keltara");
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    QStringList menus;
    for (QAction* action : h.window->menuBar()->actions()) menus << action->text();
    // Alt+F, Alt+V and Alt+H open them.
    EXPECT_EQ(menus, (QStringList{"&File", "&View", "&Help"}));
    // The character after the leading & is the mnemonic. Qt's key codes for capital letters equal
    // their Unicode values, so "&File" gives Qt::ALT | 'F', which is Alt+F.
    for (QAction* action : h.window->menuBar()->actions())
        EXPECT_EQ(QKeySequence::mnemonic(action->text()),
                  QKeySequence(Qt::ALT | action->text().at(1).unicode()));
    EXPECT_EQ(
        child<ElidedLabel>(child<StatusFrame>(h.app->appmaster, "frm_status"), "lbl_connection")
            ->text(),
        "");
}

// Entries are picked by position, so adding or moving one changes the indexes used below as well
// as the expected lists.
TEST(Menus, EntriesUnderlineTheirLettersAndRunTheirActions) {
    AppHarness h;
    const QList<QAction*> menus = h.window->menuBar()->actions();
    QStringList file_entries;
    for (QAction* action : menus.at(0)->menu()->actions()) file_entries << action->text();
    EXPECT_EQ(file_entries, (QStringList{"Save &Configuration", "Load &Configuration",
                                         "&Export Recording…", "E&xit\tCtrl-Q"}));
    QAction* about = menus.at(2)->menu()->actions().at(0);
    EXPECT_EQ(about->text(), "A&bout");
    about->trigger();
    EXPECT_FALSE(h.app->dialog_state.state.at(DLGTABOUT).dlg.isNull());
    // Comes last because it takes the window, and the menus with it, away.
    menus.at(0)->menu()->actions().at(3)->trigger();  // Exit
    ASSERT_TRUE(testing::wait_destroyed(h.window));
}

// Starts without a file, so Console is visible by default and its disappearance can only come from
// the load.
TEST(FileMenu, LoadAppliesTheFileAndRelaysTheWindow) {
    QTemporaryDir dir;
    AppHarness h(dir.filePath("absent.json"));
    const QString path = write_file(dir, R"({"Console": false, "maxlines_n": 42})");
    h.dialogs->paths = {path};
    h.app->load_config();
    EXPECT_FALSE(h.app->widget_state.is_visible("Console"));
    // indexOf gives -1 for a widget the layout does not hold: the hidden frame is taken out of the
    // grid, not merely made invisible.
    EXPECT_EQ(h.app->grid()->indexOf(h.app->widget_state.entry("Console").frame), -1);
    EXPECT_EQ(status_text(h), "  Configuration loaded " + path);
}

// The values shown take the units and format of the loaded file at once, before any new data.
TEST(FileMenu, LoadShowsTheValuesInTheLoadedUnitsAtOnce) {
    QTemporaryDir dir;
    AppHarness h(dir.filePath("absent.json"));
    h.app->gnss_status.speed = 10.0;
    // As with the message that gave it.
    child<BannerFrame>(h.app->appmaster, "frm_banner")->data_arrived(h.app->monotonic_clock());
    // Puts the speed on screen in the default unit first, so that the change after loading is a
    // conversion of a value already shown.
    h.app->refresh_widgets();
    QLabel* speed = child<QLabel>(h.app->appmaster, "lbl_spd");
    ASSERT_EQ(speed->text(), "10.00");
    h.dialogs->paths = {
        write_file(dir, R"({"units_s": "Metric kmph", "degreesformat_s": "ECEF"})")};
    h.app->load_config();
    // 10 m/s times 3.6 is 36 km/h. Nothing refreshes the widgets between the load and this check,
    // so load_config has to do it.
    EXPECT_EQ(speed->text(), "36.00");
    EXPECT_EQ(child<QLabel>(h.app->appmaster, "lbl_spd_u")->text(), "kmph ");
    EXPECT_EQ(child<QLabel>(h.app->appmaster, "lbl_llat")->text(), "X:");
}

TEST(FileMenu, LoadFailureAndCancel) {
    QTemporaryDir dir;
    AppHarness h(dir.filePath("absent.json"));
    const QString path = write_file(dir, R"({"Console": false, "bad_key_s": "v"})");
    // Answers are taken in order: the first load gets the path, the second a cancelled dialog.
    h.dialogs->paths = {path, std::nullopt};
    h.app->load_config();
    EXPECT_EQ(status_text(h), "  Configuration not loaded " + path +
                                  " Unrecognised setting \"bad_key_s\": \"v\", using defaults");
    EXPECT_TRUE(h.app->widget_state.is_visible("Console"));  // registry untouched
    h.app->load_config();  // cancelled: the message field is cleared and stays empty
    EXPECT_EQ(status_text(h), "  ");
}

#ifndef _WIN32  // a pseudo-terminal plays the receiver, and Windows has none
// The refusal has to come before the file dialog is asked for, hence the check that no request was
// made. The line is declared before the harness and so outlives the App that has it open.
TEST(FileMenu, LoadIsRefusedWhileConnected) {
    testing::PtyPair line;
    AppHarness h;
    testing::open_serial(h.app->session, line);
    h.app->load_config();
    EXPECT_TRUE(h.dialogs->requests.empty());
    EXPECT_EQ(status_text(h),
              "  WARNING! Stop all active connections before loading configuration");
}
#endif

TEST(FileMenu, SaveOutcomes) {
    QTemporaryDir dir;
    AppHarness h(dir.filePath("absent.json"));
    // The first save gets a writable path and the second a folder that does not exist. The third
    // finds the queue used up, which counts as a cancel.
    h.dialogs->paths = {dir.filePath("saved.json"), dir.filePath("no/such/dir/x.json")};
    h.app->save_config();
    EXPECT_EQ(status_text(h), "  Configuration saved OK");
    EXPECT_TRUE(QFile::exists(dir.filePath("saved.json")));
    h.app->save_config();
    EXPECT_TRUE(status_text(h).startsWith("  Configuration not saved "));
    EXPECT_EQ(status_color(h), QColor("salmon"));
    // A marker text shows that a cancelled save leaves the field alone, whereas a cancelled load
    // clears it.
    h.app->set_status("before", OKCOL);
    h.app->save_config();  // cancelled
    EXPECT_EQ(status_text(h), "  before");
}

// The recording is declared before the harness, so it is still there when the App is destroyed.
TEST(ConnectionStatus, DisconnectedWritesNotConnected) {
    const testing::HeldRecording recording;
    AppHarness h;
    recording.open(h.app->session);
    EXPECT_EQ(h.app->session.status(), ConnectionStatus::ConnectedFile);
    EXPECT_EQ(
        child<ElidedLabel>(child<StatusFrame>(h.app->appmaster, "frm_status"), "lbl_connection")
            ->text(),
        "");
    h.app->session.close();
    EXPECT_EQ(
        child<ElidedLabel>(child<StatusFrame>(h.app->appmaster, "frm_status"), "lbl_connection")
            ->text(),
        "  Not connected");
}

// A failed ASSERT returns from this helper only; the calling test is marked as failed but carries
// on.
void expect_window_destroyed(AppHarness& h) {
    ASSERT_TRUE(testing::wait_destroyed(h.window));
}

TEST(Exit, FileExitDestroysTheWindow) {
    AppHarness h;
    h.window->show();
    QSignalSpy destroyed(h.window.data(), &QObject::destroyed);
    h.app->on_exit();
    // wait() counts only signals that arrive while it runs. Had the window already gone inside
    // on_exit, it would time out, so the null pointer is accepted as well.
    EXPECT_TRUE(destroyed.wait(2000) || h.window.isNull());
    expect_window_destroyed(h);
}

// Each way out has its own scope, so the first App is gone before the second is built.
TEST(Exit, CloseRequestAndControlQExit) {
    {
        AppHarness h;
        h.window->show();
        h.window->close();
        expect_window_destroyed(h);
    }
    {
        AppHarness h;
        h.window->show();
        // Qt fires a window's shortcut only while that window is active, so it is activated before
        // the key is sent.
        QApplication::setActiveWindow(h.window);
        QTest::keyClick(h.window, Qt::Key_Q, Qt::ControlModifier);
        expect_window_destroyed(h);
    }
}

TEST(Exit, SettingsAreNotSavedAtExit) {
    AppHarness h;
    // A changed value gives a save at exit something to write. The file is looked for only after
    // the window has gone, so a write made during closing would be noticed.
    h.app->configuration.set(setting::MAX_LINES, 77);
    h.app->on_exit();
    expect_window_destroyed(h);
    EXPECT_FALSE(QFile::exists(test_config_file()));
}

}  // namespace
}  // namespace orbiscope
