// SPDX-License-Identifier: GPL-3.0-or-later
// View, Stream Statistics: opened once at a time, counts of the current connection, reset by a
// new connection and by its "Reset" button, and a faulty simulator recording counted fault by
// fault.
#include "orbiscope/window/stream_statistics_dialog.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>
#include <fstream>
#include <map>

#include "orbiscope/panels/settings_frame.h"
#include "orbiscope/protocol/nmea_checksum.h"
#include "orbiscope/window/menu_bar.h"
#include "support/app_harness.h"
#include "support/find_child.h"
#include "support/session_wait.h"
#include "support/signal_wait.h"
#include "support/sim_process.h"

namespace orbiscope {
namespace {

using testing::AppHarness;
using testing::child;
using testing::SimProcess;

// Byte streams with known contents are replayed through the app, and the counts and rates are read
// back from the dialog's two tables by row name. The fixture opens the dialog from the View menu,
// writes recordings to a temporary folder and plays each to its end. The tests then call
// update_statistics themselves, so the tables are current when they are read. Rates also depend on
// the harness clock, which moves only when a test advances it. The last test takes its recordings
// from the simulator and compares the tables with the simulator's own fault report.
const Bytes FIX_GGA =
    nmea::make_sentence("GNGGA,101010,4807.038,N,01131.000,E,1,08,0.9,545.4,M,,M,,");
const Bytes RMC = nmea::make_sentence("GNRMC,101010,A,4807.038,N,01131.000,E,0.0,0.0,151226,,,A");
const Bytes GALILEO = nmea::make_sentence("GAGSV,1,1,01,02,45,100,40");

// Changes the first digit after the '*': a '0' becomes '1', anything else becomes '0', so the
// result differs from the right checksum in every case. The length stays the same, and the
// caller's sentence is untouched because it is passed by value. The sentence must contain a '*'
// followed by its checksum.
Bytes bad_checksum(Bytes sentence) {
    const std::size_t star = sentence.find('*');
    sentence[star + 2] = sentence[star + 2] == '0' ? '1' : '0';
    return sentence;
}

// The row's count or rate by the text of its first column; empty when there is no such row.
QString cell(const QTableWidget* table, const QString& name, int column) {
    // Names are compared without surrounding blanks, so an indented row is found by its bare name.
    // The first match wins.
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->item(row, 0)->text().trimmed() == name) return table->item(row, column)->text();
    // An empty text means no such row, while a row that has counted nothing reads "0". The tests
    // rely on this difference to tell a removed row from a reset one.
    return {};
}

class StreamStatistics : public ::testing::Test {
  protected:
    QAction* menu_entry() {
        // Menu texts may carry a '&' that marks the shortcut key; it is dropped before comparing.
        for (QAction* action : child<MenuBar>(h.app->appmaster, "menu")->view_menu->actions())
            if (action->text().remove('&') == "Stream Statistics") return action;
        return nullptr;
    }

    StreamStatisticsDialog* open() {
        QAction* entry = menu_entry();
        if (!entry) return nullptr;
        entry->trigger();
        // Null when no dialog is registered under this key or when it is of another type, so
        // callers assert the result before using it.
        return qobject_cast<StreamStatisticsDialog*>(h.app->dialog_state.state.at(DLGTSTATS).dlg);
    }

    QString write_file(const QString& name, const Bytes& content) {
        const QString path = dir.filePath(name);
        // Binary mode keeps the bytes as given, line ends included. The stream is a temporary,
        // closed at the end of the statement, so the file is complete when the path is returned.
        std::ofstream(path.toStdString(), std::ios::binary) << content;
        return path;
    }

    // Replays the file through the settings panel's FILE button to its end.
    void replay(const QString& path) {
        // The path has to be queued before the click, since the file dialog asked for during the
        // click takes its answer from here.
        h.dialogs->paths.push_back(path);
        child<QToolButton>(child<SettingsFrame>(h.app->appmaster, "frm_settings"),
                           "btn_connect_file")
            ->click();
        // The session disconnects by itself at the end of the file; only then has the whole
        // recording been counted.
        ASSERT_TRUE(testing::wait_disconnected(h.app->session, testing::REPLAY_WAIT_MS));
    }

    // Declared first and so removed last, after the app that reads files from it is gone.
    QTemporaryDir dir;
    AppHarness h;
};

TEST_F(StreamStatistics, OpensOnceAtATimeFromTheViewMenu) {
    StreamStatisticsDialog* first = open();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->windowTitle(), "Stream Statistics");
    // Triggering the entry again yields the dialog already open, not a second one.
    EXPECT_EQ(open(), first);
    // Before any connection everything reads nothing.
    EXPECT_EQ(child<QTableWidget>(first, "tbl_messages")->rowCount(), 0);
    EXPECT_EQ(cell(child<QTableWidget>(first, "tbl_health"), "Bytes", 1), "0");
    EXPECT_EQ(cell(child<QTableWidget>(first, "tbl_health"), "Garbage bytes", 2), "0.0");
    child<QPushButton>(first, "btn_close")->click();
    // The dialog is destroyed some time after the click, through the event loop. The wait ends
    // once its entry is empty, so the open below has to make a new one.
    ASSERT_TRUE(testing::wait_for(first, &QObject::destroyed,
                                  [&] { return !h.app->dialog_state.state.at(DLGTSTATS).dlg; }));
    EXPECT_NE(open(), nullptr);
}

TEST_F(StreamStatistics, CountsTheConnectionResetOnTheNextAndByTheButton) {
    StreamStatisticsDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    // Holds two good GGA, one good RMC, one RMC with a wrong checksum, three stray bytes, two
    // sentences of the talker GA and one with a valid checksum that can't be parsed.
    const Bytes first = FIX_GGA + RMC + FIX_GGA + bad_checksum(RMC) + "\x01\x02\x03" + GALILEO +
                        GALILEO + nmea::make_sentence("GNGG,1,2");
    replay(write_file("first.log", first));
    dialog->update_statistics();

    const std::map<QString, QString> messages = {{"NMEA GGA", "2"}, {"NMEA RMC", "1"}};
    // Bytes covers the whole stream, faulty parts included. The two GA sentences appear twice in
    // this table: in the total of foreign talkers and in a row of their own.
    const std::map<QString, QString> health = {{"Bytes", QString::number(first.size())},
                                               {"KLTR checksum failures", "0"},
                                               {"NMEA checksum failures", "1"},
                                               {"Sentences not parsed", "1"},
                                               {"Garbage bytes", "3"},
                                               {"Foreign talkers", "2"},
                                               {"GA", "2"}};
    // Exactly two rows: neither the foreign, the damaged nor the unparsed sentences get a row
    // among the messages.
    EXPECT_EQ(child<QTableWidget>(dialog, "tbl_messages")->rowCount(),
              static_cast<int>(messages.size()));
    for (const auto& [name, count] : messages)
        EXPECT_EQ(cell(child<QTableWidget>(dialog, "tbl_messages"), name, 1), count)
            << name.toStdString();
    for (const auto& [name, count] : health)
        EXPECT_EQ(cell(child<QTableWidget>(dialog, "tbl_health"), name, 1), count)
            << name.toStdString();

    // Reset: every row stays, counting from nothing.
    child<QPushButton>(dialog, "btn_reset")->click();
    EXPECT_EQ(cell(child<QTableWidget>(dialog, "tbl_messages"), "NMEA GGA", 1), "0");
    // The "GA" row is in this list too; were it removed by the reset, its cell would read "" and
    // not "0".
    for (const auto& [name, count] : health)
        EXPECT_EQ(cell(child<QTableWidget>(dialog, "tbl_health"), name, 1), "0")
            << name.toStdString();

    // A second connection counts its own stream only.
    replay(write_file("second.log", RMC));
    dialog->update_statistics();
    EXPECT_EQ(cell(child<QTableWidget>(dialog, "tbl_messages"), "NMEA RMC", 1), "1");
    // Unlike the button, a new connection drops the rows of the previous one.
    EXPECT_EQ(cell(child<QTableWidget>(dialog, "tbl_messages"), "NMEA GGA", 1), "");
    EXPECT_EQ(cell(child<QTableWidget>(dialog, "tbl_health"), "Bytes", 1),
              QString::number(RMC.size()));
    EXPECT_EQ(cell(child<QTableWidget>(dialog, "tbl_health"), "Foreign talkers", 1), "0");
}

TEST_F(StreamStatistics, RatesStartAfreshWithEachConnection) {
    StreamStatisticsDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    replay(write_file("first.log", FIX_GGA + FIX_GGA));
    dialog->update_statistics();
    // The two updates around this step give the rate something to compare: the same count of 2,
    // two seconds apart, so 0.0.
    h.clock->advance(std::chrono::seconds(2));
    dialog->update_statistics();
    // Nothing came in those two seconds.
    EXPECT_EQ(cell(child<QTableWidget>(dialog, "tbl_messages"), "NMEA GGA", 2), "0.0");

    // Three messages of the next connection half a second later are no rise of the first's two.
    h.clock->advance(std::chrono::milliseconds(500));
    // If the count of 2 from the first connection were still the base, the rise to 3 within 0.5 s
    // would read as 2.0 per second.
    replay(write_file("second.log", FIX_GGA + FIX_GGA + FIX_GGA));
    dialog->update_statistics();
    EXPECT_EQ(cell(child<QTableWidget>(dialog, "tbl_messages"), "NMEA GGA", 1), "3");
    EXPECT_EQ(cell(child<QTableWidget>(dialog, "tbl_messages"), "NMEA GGA", 2), "0.0");
}

// kltr-sim records its output with faults at known rates and reports how many it injected.
struct FaultyRecording {
    const char* name;
    QStringList options;
    QString fault;  // the simulator's name for it
    QString row;    // the window's row that counts it
    // Whether the options ask for faults at all; the counts must be above zero exactly when this
    // is true.
    bool faulty;
};

// Picks the lines made of a name, a colon and a number out of the simulator's report: "garbage:
// 12" gives counts["garbage"] = 12. The multiline option lets ^ and $ match at each line, so other
// output in between is skipped. Should a name come twice, the later number stands.
std::map<QString, int> fault_report(const QString& text) {
    std::map<QString, int> counts;
    static const QRegularExpression line(QStringLiteral("^([a-z-]+): (\\d+)$"),
                                         QRegularExpression::MultilineOption);
    for (auto match = line.globalMatch(text); match.hasNext();) {
        const auto found = match.next();
        counts[found.captured(1)] = found.captured(2).toInt();
    }
    return counts;
}

TEST_F(StreamStatistics, EveryFaultOfTheSimulatorIsCountedOnceInItsRow) {
    const std::vector<FaultyRecording> recordings = {
        {"nmea",
         {"--protocol", "nmea", "--faults", "nmea-checksum=0.1,garbage=0.1"},
         "nmea-checksum",
         "NMEA checksum failures",
         true},
        {"kltr",
         {"--protocol", "kltr", "--faults", "kltr-checksum=0.1,garbage=0.1"},
         "kltr-checksum",
         "KLTR checksum failures",
         true},
        {"clean", {"--protocol", "nmea"}, "nmea-checksum", "NMEA checksum failures", false},
    };
    StreamStatisticsDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    for (const auto& recording : recordings) {
        SCOPED_TRACE(recording.name);
        const QString path = dir.filePath(QString::fromLatin1(recording.name) + ".log");
        QProcess sim;
        // Length and seed are the same for every recording, so they differ only in their options.
        sim.start(
            QString::fromStdString(SimProcess::program()),
            QStringList{"--output", path, "--seconds", "20", "--seed", "11"} + recording.options);
        // Also false when the program could not be started.
        ASSERT_TRUE(sim.waitForFinished(testing::REPLAY_WAIT_MS));
        ASSERT_EQ(sim.exitCode(), 0);
        // The recording itself goes to the file named by --output; the report is read from
        // standard error.
        const auto injected = fault_report(QString::fromUtf8(sim.readAllStandardError()));
        // Both names must be present, the clean run included, because at() below throws for a
        // missing key.
        ASSERT_TRUE(injected.contains(recording.fault) && injected.contains("garbage"));

        replay(path);
        dialog->update_statistics();
        const QTableWidget* health = child<QTableWidget>(dialog, "tbl_health");
        EXPECT_EQ(cell(health, recording.row, 1).toInt(), injected.at(recording.fault));
        // Garbage is counted by the byte: 1 to 16 of them per insertion.
        const int garbage = cell(health, "Garbage bytes", 1).toInt();
        // Only bounds can be checked, as the report counts insertions and the window counts bytes:
        // three insertions allow 3 to 48.
        EXPECT_GE(garbage, injected.at("garbage"));
        EXPECT_LE(garbage, 16 * injected.at("garbage"));
        EXPECT_EQ(cell(health, "Sentences not parsed", 1), "0");
        EXPECT_EQ(cell(health, "Foreign talkers", 1), "0");
        // The seed makes faults of both kinds; the clean recording has none to count.
        EXPECT_EQ(injected.at(recording.fault) > 0, recording.faulty);
        EXPECT_EQ(garbage > 0, recording.faulty);
        // The sum over both protocols shows that no fault was also counted in the row of the other
        // one.
        EXPECT_EQ(cell(health, "KLTR checksum failures", 1).toInt() +
                      cell(health, "NMEA checksum failures", 1).toInt(),
                  injected.at("kltr-checksum") + injected.at("nmea-checksum"));
    }
}

}  // namespace
}  // namespace orbiscope
