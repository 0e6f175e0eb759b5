// SPDX-License-Identifier: GPL-3.0-or-later
// The settings panel: write-through of every control, the protocol and constellation
// interlocks, the controls per connection status, the file dialog, data logging and the reset.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include "orbiscope/core/list_spin_box.h"
#include "orbiscope/displays/banner_frame.h"
#include "panels/panel_fixture.h"

namespace orbiscope {
namespace {

using namespace testing;
using json = nlohmann::ordered_json;

// As a user does: scrolls the settings column to the button first, whatever the window's size,
// and clicks near its left end, where a check box or radio button has its mark however wide the
// column makes it.
void click(QAbstractButton* button) {
    // Goes up through all the ancestors and does not stop at the first scroll area, so nested
    // areas each bring the button into view.
    for (QWidget* up = button->parentWidget(); up; up = up->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(up)) area->ensureWidgetVisible(button);
    // Half the height serves as both x and y: a button 20 pixels high is clicked at (10, 10), even
    // if it is 300 wide.
    const int middle = button->height() / 2;
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(middle, middle));
}

// The two flags exclude each other, and the protocol value is derived from them: 1 for NMEA, 128
// for KLTR. All three keys are checked after a change, since a control writing its own flag alone
// would leave the others stale.
TEST(Protocol, EachRadioSelectsItsFlagAndTheOtherFollows) {
    AppHarness h;
    SettingsFrame& panel = settings_panel(h);
    h.window->show();
    click(child<QRadioButton>(&panel, "rad_kltr"));
    EXPECT_EQ(stored(h, setting::KLTR_OUTPUT), 1);
    EXPECT_EQ(stored(h, setting::NMEA_OUTPUT), 0);
    EXPECT_EQ(stored(h, setting::PROTOCOL), 128);
    EXPECT_FALSE(child<QRadioButton>(&panel, "rad_nmea")->isChecked());
    click(child<QRadioButton>(&panel, "rad_kltr"));  // clicking the chosen one keeps it chosen
    EXPECT_TRUE(child<QRadioButton>(&panel, "rad_kltr")->isChecked());
    EXPECT_EQ(stored(h, setting::KLTR_OUTPUT), 1);
    click(child<QRadioButton>(&panel, "rad_nmea"));
    EXPECT_EQ(stored(h, setting::KLTR_OUTPUT), 0);
    EXPECT_EQ(stored(h, setting::NMEA_OUTPUT), 1);
    EXPECT_EQ(stored(h, setting::PROTOCOL), 1);
}

// A file can hold a state the radio buttons cannot produce. Both flags set add up to 1 + 128 =
// 129, which is kept on loading and resolved by the next user action.
TEST(Protocol, BothFlagsFromAFileGive129UntilTheNextAction) {
    QTemporaryDir dir;
    const QString path = write_settings(dir, R"({"nmeaprot_b": 1, "kltrprot_b": 1})");
    {
        // The scope ends the first app before the second loads the same file, so the second half
        // starts again from both flags set.
        AppHarness h(path);
        SettingsFrame& panel = settings_panel(h);
        EXPECT_TRUE(child<QRadioButton>(&panel, "rad_nmea")->isChecked());
        EXPECT_TRUE(child<QRadioButton>(&panel, "rad_kltr")->isChecked());
        EXPECT_EQ(stored(h, setting::PROTOCOL), 129);
        // The units have nothing to do with the protocol; the step shows that a change to another
        // control also settles the flags, taking 129 to 1.
        child<ListSpinBox>(&panel, "spn_units")->stepBy(1);  // any other change leaves NMEA chosen
        EXPECT_EQ(stored(h, setting::NMEA_OUTPUT), 1);
        EXPECT_EQ(stored(h, setting::KLTR_OUTPUT), 0);
        EXPECT_EQ(stored(h, setting::PROTOCOL), 1);
        EXPECT_FALSE(child<QRadioButton>(&panel, "rad_kltr")->isChecked());
    }
    AppHarness h(path);
    h.window->show();
    // The button is already checked here, yet the click must still count as a choice: KLTR stays,
    // NMEA is dropped and 129 becomes 128.
    click(child<QRadioButton>(&settings_panel(h), "rad_kltr"));
    EXPECT_EQ(stored(h, setting::NMEA_OUTPUT), 0);
    EXPECT_EQ(stored(h, setting::KLTR_OUTPUT), 1);
    EXPECT_EQ(stored(h, setting::PROTOCOL), 128);
}

// Unticking the last chosen system ticks the other one in its place. GPS and GLONASS go from 1, 1
// to 0, 1 after the first click and to 1, 0 after the second, so the receiver is not left without
// a system.
TEST(Constellations, AtLeastOneStaysChosen) {
    AppHarness h;
    SettingsFrame& panel = settings_panel(h);
    h.window->show();
    click(child<QCheckBox>(&panel, "chk_gps"));
    EXPECT_EQ(stored(h, setting::USE_GPS), 0);
    EXPECT_EQ(stored(h, setting::USE_GLONASS), 1);
    click(child<QCheckBox>(&panel, "chk_gln"));
    EXPECT_TRUE(child<QCheckBox>(&panel, "chk_gps")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(&panel, "chk_gln")->isChecked());
    EXPECT_EQ(stored(h, setting::USE_GPS), 1);
    EXPECT_EQ(stored(h, setting::USE_GLONASS), 0);
}

TEST(WriteThrough, EveryControlWritesItsKeyAtOnce) {
    AppHarness h;
    SettingsFrame& panel = settings_panel(h);
    h.window->show();
    // Set to a value the panel has no control for. The check after all the clicks shows that
    // writing the panel's settings does not put another value over it.
    h.app->configuration.set(setting::LEGEND, 0);  // toggled on the signal graph, not here

    click(child<QButtonGroup>(&panel, "grp_rate")->button(10));
    EXPECT_EQ(stored(h, setting::SOLUTION_RATE), 10);
    click(child<QButtonGroup>(&panel, "grp_raim")->button(0));
    EXPECT_EQ(stored(h, setting::RAIM_STATE), 0);
    // The steps in this test count from the default values, so the expected texts depend on those
    // defaults and on the order of each list.
    child<ListSpinBox>(&panel, "spn_format")->stepBy(3);
    EXPECT_EQ(stored(h, setting::DEGREES_FORMAT), "ECEF");
    child<ListSpinBox>(&panel, "spn_units")->stepBy(1);
    EXPECT_EQ(stored(h, setting::UNITS), "Imperial knots");
    click(child<QCheckBox>(&panel, "chk_scroll"));
    EXPECT_EQ(stored(h, setting::AUTOSCROLL), 0);
    child<ListSpinBox>(&panel, "spn_maxlines")
        ->stepBy(-1);  // from 100, the last value, back to 2000
    EXPECT_EQ(stored(h, setting::MAX_LINES), 2000);
    child<ListSpinBox>(&panel, "spn_conformat")->stepBy(2);
    EXPECT_EQ(stored(h, setting::CONSOLE_FORMAT), "Hex String");
    click(child<QCheckBox>(&panel, "chk_unusedsat"));
    EXPECT_EQ(stored(h, setting::UNUSED_SATELLITES), 0);
    child<ListSpinBox>(&panel, "spn_logformat")->stepBy(-1);
    EXPECT_EQ(stored(h, setting::LOG_FORMAT), "Parsed");

    EXPECT_EQ(stored(h, setting::LEGEND), 0);
    // JSON numbers compare by value, so 10.0 would pass as 10 in the checks above. The type is
    // tested separately to make sure that buttons, check boxes and number lists are stored as
    // integers.
    for (std::string_view key :
         {setting::name(setting::SOLUTION_RATE), setting::name(setting::AUTOSCROLL),
          setting::name(setting::MAX_LINES), setting::name(setting::DATA_LOG)})
        EXPECT_TRUE(stored(h, key).is_number_integer()) << key;
}

// The file holds 5, a rate without a button, so the group has nothing checked.
TEST(WriteThrough, ARateNoButtonStandsForIsKeptAndLaterKeysStillWritten) {
    QTemporaryDir dir;
    AppHarness h(write_settings(dir, R"({"solutionrate_n": 5})"));
    SettingsFrame& panel = settings_panel(h);
    // QButtonGroup gives -1 when no button is checked. That value must not be written as the rate
    // when another control is changed.
    EXPECT_EQ(child<QButtonGroup>(&panel, "grp_rate")->checkedId(), -1);
    child<ListSpinBox>(&panel, "spn_units")->stepBy(1);
    // The step on the units must leave the 5 alone and still store the units: an unmatched rate
    // may not cut the writing short.
    EXPECT_EQ(stored(h, setting::SOLUTION_RATE), 5);
    EXPECT_EQ(stored(h, setting::UNITS), "Imperial knots");
}

// The expected enabled state of the serial connect, file connect, disconnect, send and read
// buttons, in that order. The cases below are filled by position, so a field moved here changes
// their meaning.
struct EnableCase {
    ConnectionStatus status;
    bool usb, file, stop, set, read;
};

// Adds nothing to the gtest base; it exists so that one test body can run once for each status.
class EnableControls : public ::testing::TestWithParam<EnableCase> {};

TEST_P(EnableControls, FollowTheConnectionStatus) {
    const auto& c = GetParam();
    AppHarness h;
    SettingsFrame& panel = settings_panel(h);
    // Called directly with the status, so all four can be tested without opening a connection.
    panel.enable_controls(c.status);
    EXPECT_EQ(child<QToolButton>(&panel, "btn_connect")->isEnabled(), c.usb);
    EXPECT_EQ(child<QToolButton>(&panel, "btn_connect_file")->isEnabled(), c.file);
    EXPECT_EQ(child<QToolButton>(&panel, "btn_disconnect")->isEnabled(), c.stop);
    EXPECT_EQ(child<QPushButton>(&panel, "btn_send_command")->isEnabled(), c.set);
    EXPECT_EQ(child<QPushButton>(&panel, "btn_read_device")->isEnabled(), c.read);
    // These controls do not depend on the status: settings can be changed and the device
    // information cleared with or without a connection.
    EXPECT_TRUE(child<QToolButton>(&panel, "btn_clear")->isEnabled());
    EXPECT_TRUE(child<ListSpinBox>(&panel, "spn_units")->isEnabled());
    EXPECT_TRUE(child<QRadioButton>(&panel, "rad_kltr")->isEnabled());
    // The panel hands the status on to the serial panel, which has controls of its own to update.
    EXPECT_EQ(serial_panel(h).status(), c.status);
}

// ConnectedFile differs from Connected in the two command buttons, since a recording cannot
// answer. NoPorts differs from Connected in the file button alone, which stays usable.
INSTANTIATE_TEST_SUITE_P(
    Statuses, EnableControls,
    ::testing::Values(EnableCase{ConnectionStatus::Disconnected, true, true, false, false, false},
                      EnableCase{ConnectionStatus::Connected, false, false, true, true, true},
                      EnableCase{ConnectionStatus::ConnectedFile, false, false, true, false, false},
                      EnableCase{ConnectionStatus::NoPorts, false, true, true, true, true}));

// Shares its name with the fixture above without a clash: gtest runs the parameterised tests under
// "Statuses/EnableControls". Here the states come from starting the app, with no call to
// enable_controls by the test.
TEST(EnableControls, InitialStates) {
    AppHarness h;
    SettingsFrame& panel = settings_panel(h);
    EXPECT_TRUE(child<QToolButton>(&panel, "btn_connect")->isEnabled());
    EXPECT_TRUE(child<QToolButton>(&panel, "btn_connect_file")->isEnabled());
    EXPECT_TRUE(child<QToolButton>(&panel, "btn_clear")->isEnabled());
    EXPECT_FALSE(child<QToolButton>(&panel, "btn_disconnect")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(&panel, "btn_send_command")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(&panel, "btn_read_device")->isEnabled());
    // Tab reaches the controls: the window works without the mouse.
    EXPECT_NE(child<QToolButton>(&panel, "btn_connect")->focusPolicy() & Qt::TabFocus, 0);
    EXPECT_NE(child<QRadioButton>(&panel, "rad_nmea")->focusPolicy() & Qt::TabFocus, 0);
}

// No path is queued, so the dialog returns as if cancelled.
TEST(Connect, CancellingTheReplayDialogChangesNothing) {
    AppHarness h;
    SettingsFrame& panel = settings_panel(h);
    h.window->show();
    click(child<QToolButton>(&panel, "btn_connect_file"));
    ASSERT_EQ(h.dialogs->requests.size(), 1u);
    const auto& request = h.dialogs->requests.front();
    EXPECT_EQ(request.title, "Open DATALOG File");
    // The comparison covers the order as well as the content, so moving a filter in the dialog
    // breaks this test.
    const FileFilters expected = {
        {"datalog files", "*.log"}, {"u-center logs", "*.ubx"}, {"all files", "*.*"}};
    EXPECT_EQ(request.filters, expected);
    EXPECT_EQ(h.app->session.status(), ConnectionStatus::Disconnected);
    // The absent path matters beside the status: a cancelled dialog must not leave a file name
    // behind.
    EXPECT_FALSE(panel.infilepath().has_value());
    EXPECT_TRUE(child<QToolButton>(&panel, "btn_connect_file")->isEnabled());
}

TEST(Connect, SerialWithNoPortsDoesNothing) {
    AppHarness h(std::nullopt, {});
    // Uses the button's own click(), which needs neither a shown window nor a mouse position.
    child<QToolButton>(&settings_panel(h), "btn_connect")->click();  // nothing to connect to
    EXPECT_EQ(h.app->session.status(), ConnectionStatus::Disconnected);
    // Still empty, and not "Not connected", the text that follows a disconnection: no connection
    // was begun or ended here.
    EXPECT_EQ(
        child<ElidedLabel>(child<StatusFrame>(h.app->appmaster, "frm_status"), "lbl_connection")
            ->text()
            .trimmed(),
        "");
}

// A "%" in a port's name or description is text like any other.
TEST(Connect, TheConnectionTextTakesPortNamesAsTheyAre) {
    // Place markers in each part of the text. If the parts were put in one after another with
    // QString::arg, a "%1" from a port's description could be taken for the next marker; "GPS %1
    // adapter" has to come out unchanged.
    const std::pair<QString, QString> ports[] = {
        {"/dev/tty%3x", "CP2105"}, {"/dev/ttyUSB0", "GPS %1 adapter"}, {"COM%2", "%3%1 %%"}};
    for (const auto& [device, description] : ports) {
        // Each pair gets a new app whose list holds that one port, so nothing carries over from
        // the pair before.
        AppHarness h(std::nullopt, {{device, description, ""}});
        child<QToolButton>(&settings_panel(h), "btn_connect")->click();
        EXPECT_EQ(
            child<ElidedLabel>(child<StatusFrame>(h.app->appmaster, "frm_status"), "lbl_connection")
                ->text()
                .trimmed(),
            device + ":" + description + " @ 230400");
        // Ends the connection before the harness goes out of scope at the end of the pass.
        child<QToolButton>(&settings_panel(h), "btn_disconnect")->click();
    }
}

TEST(Clear, EmptiesTheDeviceInformation) {
    AppHarness h;
    SettingsFrame& panel = settings_panel(h);
    h.window->show();
    for (QLineEdit* entry : {child<QLineEdit>(&panel, "ent_receiver_model"),
                             child<QLineEdit>(&panel, "ent_factory_number"),
                             child<QLineEdit>(&panel, "ent_physical_number"),
                             child<QLineEdit>(&panel, "ent_firmware_version")}) {
        // Read-only stops the user's typing, not setText(), so the test can fill the entries
        // without a receiver.
        EXPECT_TRUE(entry->isReadOnly());
        entry->setText("x");
    }
    send_solution_rate(*h.app, 20);
    // Makes sure the flag is set first; without this the last check would pass even if the button
    // did nothing to it.
    ASSERT_TRUE(h.app->session.is_data_rate_20_Hz());
    click(child<QToolButton>(&panel, "btn_clear"));
    for (QLineEdit* entry : {child<QLineEdit>(&panel, "ent_receiver_model"),
                             child<QLineEdit>(&panel, "ent_factory_number"),
                             child<QLineEdit>(&panel, "ent_physical_number"),
                             child<QLineEdit>(&panel, "ent_firmware_version")})
        EXPECT_EQ(entry->text(), "");
    // Clearing reaches beyond the four entries: what the session has learned about the data rate
    // is forgotten too.
    EXPECT_FALSE(h.app->session.is_data_rate_20_Hz());
}

// Ticking the box asks for a folder. With none queued the dialog is cancelled, and the box has to
// untick itself so that it agrees with the stored 0.
TEST(DataLogging, CancelledDirectoryLeavesLoggingOff) {
    AppHarness h;
    SettingsFrame& panel = settings_panel(h);
    h.window->show();
    click(child<QCheckBox>(&panel, "chk_datalog"));
    ASSERT_EQ(h.dialogs->requests.size(), 1u);
    EXPECT_EQ(h.dialogs->requests.front().kind, "directory");
    EXPECT_EQ(h.dialogs->requests.front().title, "Select Directory");
    EXPECT_FALSE(child<QCheckBox>(&panel, "chk_datalog")->isChecked());
    EXPECT_EQ(stored(h, setting::DATA_LOG), 0);
    EXPECT_EQ(stored(h, setting::LOG_PATH), "");
    // The log format is locked while logging runs, so it must still be free after a start that was
    // called off.
    EXPECT_TRUE(child<ListSpinBox>(&panel, "spn_logformat")->isEnabled());
}

TEST(DataLogging, OnWithAChosenDirectoryThenOff) {
    QTemporaryDir logs;
    AppHarness h;
    SettingsFrame& panel = settings_panel(h);
    h.window->show();
    // One path is queued for the whole test, enough for the first tick; the second tick must get
    // by without the dialog.
    h.dialogs->paths.push_back(logs.path());
    click(child<QCheckBox>(&panel, "chk_datalog"));
    EXPECT_EQ(stored(h, setting::DATA_LOG), 1);
    EXPECT_EQ(stored(h, setting::LOG_PATH), logs.path().toStdString());
    EXPECT_EQ(status_message(h), "Data logging enabled: " + logs.path());
    // The format cannot be changed while a log is being written; switching logging off below frees
    // it again.
    EXPECT_FALSE(child<ListSpinBox>(&panel, "spn_logformat")->isEnabled());

    click(child<QCheckBox>(&panel, "chk_datalog"));
    EXPECT_EQ(stored(h, setting::DATA_LOG), 0);
    EXPECT_EQ(status_message(h), "Data logging disabled");
    EXPECT_TRUE(child<ListSpinBox>(&panel, "spn_logformat")->isEnabled());

    click(child<QCheckBox>(&panel,
                           "chk_datalog"));  // the directory chosen once is used without asking
    // The count is still 1 after two starts, which shows that the second one took the stored path.
    EXPECT_EQ(h.dialogs->requests.size(), 1u);
    EXPECT_EQ(stored(h, setting::DATA_LOG), 1);
}

TEST(DataLogging, AFolderThatCannotTakeTheLogLeavesLoggingOff) {
    QTemporaryDir dir;
    AppHarness h;
    SettingsFrame& panel = settings_panel(h);
    h.window->show();
    // A name inside the temporary folder that is never created, so opening a log there fails while
    // the dialog itself succeeds.
    h.dialogs->paths.push_back(dir.filePath("gone"));
    click(child<QCheckBox>(&panel, "chk_datalog"));
    // The fixed start of the message is compared and the rest left open, as the reason that
    // follows it can differ between systems.
    EXPECT_TRUE(status_message(h).startsWith("Data logging stopped: "))
        << status_message(h).toStdString();
    // After the failure the box, the stored flag and the format list must all be back in the off
    // state, or the panel would show logging that is not running.
    EXPECT_FALSE(child<QCheckBox>(&panel, "chk_datalog")->isChecked());
    EXPECT_EQ(stored(h, setting::DATA_LOG), 0);
    EXPECT_TRUE(child<ListSpinBox>(&panel, "spn_logformat")->isEnabled());
}

TEST(Reset, LoadFromTheFileMenuReloadsBothPanels) {
    QTemporaryDir dir;
    // The values differ in kind on purpose of coverage: texts, numbers, flags and a speed that
    // belongs to the serial panel.
    const QString path = write_settings(
        dir, R"({"degreesformat_s": "D.M.S", "units_s": "Metric kmph", "maxlines_n": 500,
                 "usegps_b": 0, "raimstate_b": 0, "solutionrate_n": 20, "bpsrate_n": 115200})");
    AppHarness h;
    SettingsFrame& panel = settings_panel(h);
    // load_config() asks for its file through the same dialog queue, so the path goes in first.
    h.dialogs->paths.push_back(path);
    h.app->load_config();
    EXPECT_EQ(child<ListSpinBox>(&panel, "spn_format")->current_text(), "D.M.S");
    EXPECT_EQ(child<ListSpinBox>(&panel, "spn_units")->current_text(), "Metric kmph");
    // The list shows text while the file holds a number: 500 has to be matched to the entry "500".
    EXPECT_EQ(child<ListSpinBox>(&panel, "spn_maxlines")->current_text(), "500");
    EXPECT_FALSE(child<QCheckBox>(&panel, "chk_gps")->isChecked());
    // The ids of both button groups are the stored values themselves, so 0 here means the button
    // for state 0, not the first in a row; an unmatched value would give -1.
    EXPECT_EQ(child<QButtonGroup>(&panel, "grp_raim")->checkedId(), 0);
    EXPECT_EQ(child<QButtonGroup>(&panel, "grp_rate")->checkedId(), 20);
    EXPECT_EQ(child<ListSpinBox>(&serial_panel(h), "spn_bpsrate")->current_text(), "115200");
    // The file names neither protocol flag, so the 1 stands for NMEA alone.
    EXPECT_EQ(stored(h, setting::PROTOCOL), 1);  // recomputed from the flags
}

TEST(Size, AsksForItsShareOfTheMediumFont) {
    AppHarness h;
    const QFontMetrics metrics(h.app->fonts.md);
    const QSize hint = settings_panel(h).sizeHint();
    // The minimum is counted in characters and lines of the medium font, with "W" as a wide
    // letter, so it grows with the font. The hint may be larger when the contents need more room.
    EXPECT_GE(hint.width(), SettingsFrame::MINWIDTH * metrics.horizontalAdvance('W'));
    EXPECT_GE(hint.height(), SettingsFrame::MINHEIGHT * metrics.lineSpacing());
}

}  // namespace
}  // namespace orbiscope
