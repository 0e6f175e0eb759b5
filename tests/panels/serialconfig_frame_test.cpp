// SPDX-License-Identifier: GPL-3.0-or-later
// The serial port panel: the port list and its preselection, the write-through of every choice,
// reset and refresh, and the controls' states.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

#include "orbiscope/core/list_spin_box.h"
#include "panels/panel_fixture.h"

namespace orbiscope {
namespace {

using namespace testing;

// Each test builds an App around a set of port records, finds the serial panel's widgets by object
// name, works them, and compares what the panel reports with what the configuration store holds. A
// choice travels from widget to panel to store, while a reset or a loaded file goes from store to
// widget. A text put in with set_current_text counts as no change, so a step or an edit has to
// follow before a write is expected. The helper here returns the port list's rows from top to
// bottom, so contents and order are compared at once.
QStringList lines(const SerialConfigFrame& frame) {
    QStringList out;
    for (int i = 0; i < child<QListWidget>(&frame, "lbx_port")->count(); ++i)
        out << child<QListWidget>(&frame, "lbx_port")->item(i)->text();
    return out;
}

// The ports are given in the order the system would report them, and lines holds the rows expected
// after sorting. The port and port_desc fields are the preselection, which can differ from the
// row's text: an empty description gives the row "COM5: " but the description "device".
struct PortListCase {
    const char* name;
    std::vector<PortRecord> ports;
    const char* userport;  // nullptr: none
    QStringList lines;
    const char* port;
    const char* port_desc;
};

class PortList : public ::testing::TestWithParam<PortListCase> {};

TEST_P(PortList, ListsSortsAndPreselects) {
    const auto& c = GetParam();
    // A null userport has to become an empty optional. Passed on as it is, it would turn into an
    // optional holding an empty QString, which is a user port given rather than none.
    AppHarness h(std::nullopt, c.ports,
                 c.userport ? std::optional<QString>(c.userport) : std::nullopt);
    const SerialConfigFrame& frame = serial_panel(h);
    EXPECT_EQ(lines(frame), c.lines);
    EXPECT_EQ(frame.port(), c.port);
    EXPECT_EQ(frame.port_desc(), c.port_desc);
    EXPECT_EQ(frame.status(), ConnectionStatus::Disconnected);
    // Fatal on failure, since the next check dereferences the current item.
    ASSERT_NE(child<QListWidget>(&frame, "lbx_port")->currentItem(), nullptr);
    // The colon is part of the comparison so that COM1 does not pass for a row such as "COM10:
    // ...".
    EXPECT_TRUE(child<QListWidget>(&frame, "lbx_port")
                    ->currentItem()
                    ->text()
                    .startsWith(QString(c.port) + ":"));
}

// Some cases pair this description with an empty hardware id and still expect its port to be
// preselected, so the description alone has to be enough for a match.
const char* CP2105 = "CP2105 Dual USB to UART Bridge Controller";

// In the first case COM1 sorts to the top, yet COM3 is chosen for its description; without a match
// the top row is taken. A user port not in the list gets its own row in front and wins over a
// match, but one already listed keeps its row and description and leaves the choice at COM3. " N/A
// " is dropped despite the blanks around it. The lambda makes the case name part of the test name,
// so names must be unique and hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, PortList,
    ::testing::Values(PortListCase{"receiver_found_by_description",
                                   {{"COM3", CP2105, "USB VID:PID=10c4:ea70"},
                                    {"COM1", "Communications Port", ""}},
                                   nullptr,
                                   {"COM1: Communications Port", QString("COM3: ") + CP2105},
                                   "COM3",
                                   CP2105},
                      PortListCase{"no_match_takes_the_first",
                                   {{"/dev/ttyS1", "Serial B", ""}, {"/dev/ttyS0", "Serial A", ""}},
                                   nullptr,
                                   {"/dev/ttyS0: Serial A", "/dev/ttyS1: Serial B"},
                                   "/dev/ttyS0",
                                   "Serial A"},
                      PortListCase{"earliest_match_wins_whatever_substring",
                                   {{"/dev/ttyUSB1", "u-blox GNSS receiver", ""},
                                    {"/dev/ttyUSB0", "FT232R", ""}},
                                   nullptr,
                                   {"/dev/ttyUSB0: FT232R", "/dev/ttyUSB1: u-blox GNSS receiver"},
                                   "/dev/ttyUSB0",
                                   "FT232R"},
                      PortListCase{"user_defined_port_in_front",
                                   {{"COM3", CP2105, ""}},
                                   "/dev/ttyX",
                                   {"/dev/ttyX: USER-DEFINED PORT", QString("COM3: ") + CP2105},
                                   "/dev/ttyX",
                                   "USER-DEFINED PORT"},
                      PortListCase{"user_defined_port_already_listed",
                                   {{"COM3", CP2105, ""}, {"COM1", "Communications Port", ""}},
                                   "COM1",
                                   {"COM1: Communications Port", QString("COM3: ") + CP2105},
                                   "COM3",
                                   CP2105},
                      PortListCase{"empty_description_is_device",
                                   {{"COM5", "", ""}},
                                   nullptr,
                                   {"COM5: "},
                                   "COM5",
                                   "device"},
                      PortListCase{"n_a_records_dropped",
                                   {{"/dev/ttyS4", " N/A ", ""}, {"/dev/ttyS5", "Modem", ""}},
                                   nullptr,
                                   {"/dev/ttyS5: Modem"},
                                   "/dev/ttyS5",
                                   "Modem"}),
    [](const auto& info) { return std::string(info.param.name); });

// COM3 and COM4 share description and hardware id, as the two halves of one bridge do, so the
// interface name is what tells them apart.
TEST(PortLineTooltip, TellsTheHardwareIdAndTheUsbInterface) {
    const QString hwid = QStringLiteral("USB VID:PID=10c4:ea70 SER=0042");
    AppHarness h(std::nullopt, {{"COM3", CP2105, hwid, 0x10C4, 0xEA70, "UART 0"},
                                {"COM4", CP2105, hwid, 0x10C4, 0xEA70, ""},
                                {"COM1", "Communications Port", ""}});
    const auto* list = child<QListWidget>(&serial_panel(h), "lbx_port");
    // A row outside the list would give a null item, so a wrong count ends the test here.
    ASSERT_EQ(list->count(), 3);
    // Rows are sorted by device: COM1, given last, is row 0, and its empty hardware id leaves the
    // tooltip empty.
    EXPECT_EQ(list->item(0)->toolTip(), "");
    EXPECT_EQ(list->item(1)->toolTip(), hwid + "\nUSB interface: UART 0");
    // No name read (the bridge's library missing, the port in use): the hardware id alone.
    EXPECT_EQ(list->item(2)->toolTip(), hwid);
}

// With no ports the list is disabled but the refresh button stays enabled, as it is the way out of
// this state once a receiver is plugged in.
TEST(PortListRefresh, NoPortsThenThePluggedReceiverIsFound) {
    AppHarness h(std::nullopt, {});
    SerialConfigFrame& frame = serial_panel(h);
    EXPECT_EQ(frame.status(), ConnectionStatus::NoPorts);
    EXPECT_EQ(status_message(h), "Welcome to Orbiscope for Keltara!");
    EXPECT_FALSE(child<QListWidget>(&frame, "lbx_port")->isEnabled());
    EXPECT_TRUE(child<QToolButton>(&frame, "btn_refresh")->isEnabled());
    EXPECT_TRUE(child<QToolButton>(&frame, "btn_toggle")->isEnabled());
    child<QToolButton>(&settings_panel(h), "btn_connect")->click();  // nothing to connect to
    EXPECT_EQ(h.app->session.status(), ConnectionStatus::Disconnected);

    // This changes what the next look at the ports returns; the panel picks it up through the
    // click below.
    h.ports->records = {{"/dev/ttyUSB0", CP2105, ""}};
    QTest::mouseClick(child<QToolButton>(&frame, "btn_refresh"), Qt::LeftButton);
    EXPECT_EQ(frame.status(), ConnectionStatus::Disconnected);
    EXPECT_TRUE(child<QListWidget>(&frame, "lbx_port")->isEnabled());
    EXPECT_EQ(frame.port(), "/dev/ttyUSB0");
    // A refresh by the button writes the chosen port at once.
    EXPECT_EQ(stored(h, setting::SERIAL_PORT), "/dev/ttyUSB0");
}

// The status is set on the panel directly, with no connection opened, and each status gets a fresh
// App so that nothing carries over.
TEST(PortListRefresh, DoesNothingWhileConnected) {
    for (ConnectionStatus status : {ConnectionStatus::Connected, ConnectionStatus::ConnectedFile}) {
        AppHarness h(std::nullopt, {{"COM3", CP2105, ""}});
        SerialConfigFrame& frame = serial_panel(h);
        frame.set_conn_status(status);
        // The new description also contains CP2105, so a refresh that went through would list COM7
        // and could preselect it.
        h.ports->records = {{"COM7", "Another CP2105", ""}};
        frame.refresh();
        EXPECT_EQ(lines(frame), QStringList{QString("COM3: ") + CP2105});
        EXPECT_EQ(frame.port(), "COM3");
        EXPECT_EQ(frame.status(), status);
    }
}

// The description has two sources: a refresh takes it from the port record, while picking a row
// splits the row's text at its first colon. "COM3: CP2105" thus gives " CP2105", and "X:9: odd"
// gives the port "X" and the description "9: odd".
TEST(PortChoice, HandPickedLineIsCutAtTheFirstColon) {
    AppHarness h(std::nullopt,
                 {{"COM3", "CP2105", ""}, {"COM1", "Communications Port", ""}, {"X:9", "odd", ""}});
    SerialConfigFrame& frame = serial_panel(h);
    ASSERT_EQ(frame.port_desc(), "CP2105");  // chosen by the refresh
    // The refresh left row 1 current, and selecting the current row again signals no change.
    // Moving to row 0 first makes the later choice of row 1 a real one.
    child<QListWidget>(&frame, "lbx_port")->setCurrentRow(0);
    EXPECT_EQ(frame.port(), "COM1");
    child<QListWidget>(&frame, "lbx_port")->setCurrentRow(1);
    EXPECT_EQ(frame.port(), "COM3");
    EXPECT_EQ(frame.port_desc(), " CP2105");  // the blank after the colon stays
    EXPECT_EQ(stored(h, setting::SERIAL_PORT), "COM3");
    child<QListWidget>(&frame, "lbx_port")->setCurrentRow(2);
    EXPECT_EQ(frame.port(), "X");
    EXPECT_EQ(frame.port_desc(), "9: odd");
}

struct ChoiceCase {
    const char* name;
    const char* box;  // the spin box's object name
    const char* choice;
    std::string_view key;
    // The JSON type is part of the expectation: 2.0 stands for a float and 2 for an integer.
    nlohmann::ordered_json stored;
};

class Choice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(Choice, StepsToAChoiceAndStoresItsCode) {
    const auto& c = GetParam();
    AppHarness h;
    SerialConfigFrame& frame = serial_panel(h);
    ListSpinBox* box = child<ListSpinBox>(&frame, c.box);
    // The box is stepped at least once, so a choice already showing is still reached by a change
    // that gets stored. The count stops the loop after as many steps as there are values: with
    // three values the third step is back at the start, and the assertion below reports a choice
    // that was not found.
    int steps = 0;
    do {
        box->stepBy(1);
    } while (box->current_text() != c.choice && ++steps < box->values().size());
    ASSERT_EQ(box->current_text(), c.choice);
    EXPECT_EQ(stored(h, c.key), c.stored);
    // JSON numbers compare equal across types, 2 == 2.0, so the value check alone would accept an
    // integer where a float is due.
    EXPECT_EQ(stored(h, c.key).type(), c.stored.type());
    // Every other key is written with it, in its own form.
    EXPECT_EQ(stored(h, setting::SERIAL_PORT), "/dev/ttyS0");
    EXPECT_EQ(stored(h, setting::STOP_BITS).type(), nlohmann::ordered_json::value_t::number_float);
}

// The stored code often differs from the text shown: "Even" is "E", "POLL" is 2 and "None" is
// -1.0, which keeps it apart from a timeout of "0", stored as 0.0.
INSTANTIATE_TEST_SUITE_P(
    Cases, Choice,
    ::testing::Values(
        ChoiceCase{"stop_bits_2", "spn_stopbits", "2", setting::name(setting::STOP_BITS), 2.0},
        ChoiceCase{"stop_bits_1_5", "spn_stopbits", "1.5", setting::name(setting::STOP_BITS), 1.5},
        ChoiceCase{"parity_even", "spn_parity", "Even", setting::name(setting::PARITY), "E"},
        ChoiceCase{"parity_space", "spn_parity", "Space", setting::name(setting::PARITY), "S"},
        ChoiceCase{"msgmode_poll", "spn_msgmode", "POLL", setting::name(setting::MESSAGE_MODE), 2},
        ChoiceCase{"rate_9600", "spn_bpsrate", "9600", setting::name(setting::BPS_RATE), 9600},
        ChoiceCase{"inactivity_30", "spn_inactivity", "30", "inactivity_timeout_n", 30},
        ChoiceCase{"timeout_0", "spn_timeout", "0", setting::name(setting::TIMEOUT), 0.0},
        ChoiceCase{"timeout_none", "spn_timeout", "None", setting::name(setting::TIMEOUT), -1.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TimeoutNone, NeverBlocksTheLaterKeysAndReadsBackAfterReset) {
    AppHarness h;
    SerialConfigFrame& frame = serial_panel(h);
    // Placing the box on "20" writes nothing; it puts "None" one step away, so the step is the
    // first change stored.
    child<ListSpinBox>(&frame, "spn_timeout")->set_current_text("20");
    child<ListSpinBox>(&frame, "spn_timeout")->stepBy(1);  // "None"
    child<ListSpinBox>(&frame, "spn_inactivity")->stepBy(1);
    EXPECT_EQ(stored(h, setting::TIMEOUT), -1.0);
    EXPECT_EQ(stored(h, setting::INACTIVITY_TIMEOUT), 1);
    EXPECT_EQ(frame.timeout(), std::nullopt);

    // Shown but not stored, so "None" can come back below only if reset reads the -1.0 from the
    // store.
    child<ListSpinBox>(&frame, "spn_timeout")->set_current_text("0.1");
    frame.reset();
    EXPECT_EQ(child<ListSpinBox>(&frame, "spn_timeout")->current_text(), "None");
    EXPECT_EQ(frame.serial_settings().timeout, std::nullopt);
}

TEST(WriteThrough, StopsAtTheFirstValueThatDoesNotConvert) {
    AppHarness h;
    // Declared before the frame so that it is destroyed after it. The other way round, the parent
    // would delete a child that lives on the stack.
    QWidget parent;
    SerialConfigOptions options;
    options.bpsrates = {"fast"};
    SerialConfigFrame frame(h.app->fonts, h.app->configuration, *h.ports, &parent, options);
    // This sets off no write by itself; the edit of the user port below does, and that write meets
    // the bad rate on its way.
    child<ListSpinBox>(&frame, "spn_bpsrate")->set_current_text("fast");
    child<QLineEdit>(&frame, "ent_userport")->setText("/dev/ttyQ");
    EXPECT_EQ(stored(h, setting::USER_PORT), "/dev/ttyQ");  // before the bad value: written
    // A second write starts at the first key again and stops at the same rate, so the new parity
    // does not reach the store and "N" stays.
    child<ListSpinBox>(&frame, "spn_parity")->stepBy(1);
    EXPECT_EQ(stored(h, setting::BPS_RATE), 230400);  // the bad value and all after it: not written
    EXPECT_EQ(stored(h, setting::PARITY), "N");
}

TEST(Reset, ShowsALoadedFileAndWritesNothingBack) {
    QTemporaryDir dir;
    // The stop bits and the timeout are integers here, although the panel itself writes floats;
    // both forms have to be read. The port is one the App's port list does not have.
    const QString path =
        write_settings(dir, R"({"serialport_s": "/dev/ttyGONE", "bpsrate_n": 9600, "stopbits_f": 1,
                 "parity_s": "O", "msgmode_n": 3, "xonxoff_b": true, "timeout_f": 2})");
    AppHarness h;
    // The path is queued first because load_config asks the file dialog for it.
    h.dialogs->paths.push_back(path);
    h.app->load_config();
    SerialConfigFrame& frame = serial_panel(h);
    EXPECT_EQ(child<ListSpinBox>(&frame, "spn_bpsrate")->current_text(), "9600");
    EXPECT_EQ(child<ListSpinBox>(&frame, "spn_stopbits")->current_text(), "1");
    EXPECT_EQ(child<ListSpinBox>(&frame, "spn_parity")->current_text(), "Odd");
    EXPECT_EQ(child<ListSpinBox>(&frame, "spn_msgmode")->current_text(), "SETPOLL");
    EXPECT_TRUE(child<QCheckBox>(&frame, "chk_xonxoff")->isChecked());
    EXPECT_EQ(child<ListSpinBox>(&frame, "spn_timeout")->current_text(), "2");
    // The refresh chose another port, yet the store keeps the file's values.
    EXPECT_EQ(frame.port(), "/dev/ttyS0");
    EXPECT_EQ(stored(h, setting::SERIAL_PORT), "/dev/ttyGONE");
    EXPECT_EQ(stored(h, setting::STOP_BITS), 1);
    EXPECT_EQ(stored(h, setting::XON_XOFF), true);
}

TEST(Controls, AdvancedPartTogglesAndControlsFollowTheStatus) {
    AppHarness h;
    SerialConfigFrame& frame = serial_panel(h);
    // A widget counts as visible only when its ancestors are shown too, so without this the
    // advanced part would look hidden in both states.
    h.window->show();
    EXPECT_FALSE(child<QWidget>(&frame, "frm_advanced")->isVisible());
    // Copies of an icon share their cache key, so a different key later means that the button was
    // given another icon.
    const qint64 icon_before = child<QToolButton>(&frame, "btn_toggle")->icon().cacheKey();
    const int column_height = frame.parentWidget()->height();
    QTest::mouseClick(child<QToolButton>(&frame, "btn_toggle"), Qt::LeftButton);
    EXPECT_TRUE(child<QWidget>(&frame, "frm_advanced")->isVisible());
    // The settings panel's scrolling column grows with it.
    EXPECT_GT(frame.parentWidget()->height(), column_height);
    EXPECT_NE(child<QToolButton>(&frame, "btn_toggle")->icon().cacheKey(), icon_before);
    QTest::mouseClick(child<QToolButton>(&frame, "btn_toggle"), Qt::LeftButton);
    EXPECT_FALSE(child<QWidget>(&frame, "frm_advanced")->isVisible());

    frame.set_conn_status(ConnectionStatus::Connected);
    // One control of each kind stands for the rest. Refresh and toggle are checked apart, as they
    // stay enabled while connected.
    for (QWidget* w : std::initializer_list<QWidget*>{
             child<QListWidget>(&frame, "lbx_port"), child<ListSpinBox>(&frame, "spn_bpsrate"),
             child<QCheckBox>(&frame, "chk_rtscts"), child<QLineEdit>(&frame, "ent_userport")})
        EXPECT_FALSE(w->isEnabled());
    EXPECT_TRUE(child<QToolButton>(&frame, "btn_refresh")->isEnabled());
    EXPECT_TRUE(child<QToolButton>(&frame, "btn_toggle")->isEnabled());
    frame.set_conn_status(ConnectionStatus::Disconnected);
    EXPECT_TRUE(child<ListSpinBox>(&frame, "spn_bpsrate")->isEnabled());
    // Enabling the box again must not open it to typing: its text is meant to change by steps
    // through the list.
    EXPECT_TRUE(child<ListSpinBox>(&frame, "spn_bpsrate")->isReadOnly());
}

}  // namespace
}  // namespace orbiscope
