// SPDX-License-Identifier: GPL-3.0-or-later
// View, Charts: opened once at a time and reopened at its last size; fed by the App's stream on
// the fake clock, a satellite that appears, is used and drops out draws a solid and a dashed line
// with a gap and its name at its end; the levels by elevation gain a point for each new level;
// panning stops the following, a span choice resumes it;
// hovering names the values; File, Export writes the CSV of a short replay and a PNG.
#include "orbiscope/window/charts_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <fstream>
#include <ostream>

#include "orbiscope/core/colours.h"
#include "orbiscope/displays/display_constants.h"
#include "orbiscope/displays/elevation_chart.h"
#include "orbiscope/displays/position_chart.h"
#include "orbiscope/displays/satellites_chart.h"
#include "orbiscope/displays/signal_chart.h"
#include "orbiscope/panels/settings_frame.h"
#include "orbiscope/protocol/nmea_checksum.h"
#include "orbiscope/protocol/nmea_parser.h"
#include "orbiscope/window/menu_bar.h"
#include "support/app_harness.h"
#include "support/find_child.h"
#include "support/qstring_print.h"
#include "support/session_wait.h"
#include "support/signal_wait.h"

namespace orbiscope {
namespace {

using testing::AppHarness;
using testing::child;
using namespace std::chrono_literals;

Bytes gga(int second) {
    return nmea::make_sentence(
        QStringLiteral("GNGGA,1000%1.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,,M,,")
            .arg(second, 2, 10, QLatin1Char('0'))
            .toStdString());
}

// The satellite used by GPS (system 1), if any, with the DOPs.
Bytes gsa(const std::string& used) {
    std::string fields = "GNGSA,A,3," + used;
    for (int i = 1; i < 12; ++i) fields += ',';  // twelve satellite fields in all
    return nmea::make_sentence(fields + ",1.5,0.9,1.2,1");
}

Bytes gsv(const std::string& satellites, int count) {
    return nmea::make_sentence("GPGSV,1,1," + std::to_string(count) + "," + satellites);
}

class Charts : public ::testing::Test {
  protected:
    ChartsDialog* open() {
        for (QAction* action : child<MenuBar>(h.app->appmaster, "menu")->view_menu->actions())
            if (action->text().remove('&') == "Charts") action->trigger();
        return qobject_cast<ChartsDialog*>(h.app->dialog_state.state.at(DLGTCHARTS).dlg);
    }

    void feed(const Bytes& sentence) {
        h.app->on_message_received(sentence, nmea::parse_message(sentence));
    }

    QString write_file(const QString& name, const Bytes& content) {
        const QString path = dir.filePath(name);
        std::ofstream(path.toStdString(), std::ios::binary) << content;
        return path;
    }

    QTemporaryDir dir;
    AppHarness h;
};

// The graph's points as "t:value", "-" for a gap, times from 10:00:00.
std::string shape(const QCPGraph& graph) {
    std::string out;
    for (const auto& point : *graph.data()) {
        if (!out.empty()) out += ' ';
        out += std::isnan(point.value) ? std::string("-")
                                       : std::to_string(static_cast<int>(point.key - 36000)) + ":" +
                                             std::to_string(static_cast<int>(point.value));
    }
    return out;
}

TEST_F(Charts, OpensOnceAtATimeAndReopensAtItsLastSize) {
    ChartsDialog* first = open();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->windowTitle(), "Charts");
    EXPECT_FALSE(first->isModal());
    EXPECT_EQ(open(), first);
    first->resize(700, 450);
    child<QPushButton>(first, "btn_close")->click();
    ASSERT_TRUE(testing::wait_for(first, &QObject::destroyed,
                                  [&] { return !h.app->dialog_state.state.at(DLGTCHARTS).dlg; }));
    ChartsDialog* second = open();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->size(), QSize(700, 450));
}

TEST_F(Charts, ASatelliteThatAppearsIsUsedAndDropsOutLeavesAGap) {
    ChartsDialog* charts = open();
    ASSERT_NE(charts, nullptr);
    // 1 Hz: satellite 5 heard from 10:00:02 to :06 and again from :10 (level 40 + second), used
    // from :04 to :06; satellite 9 heard throughout, never used.
    for (int s = 0; s < 12; ++s) {
        h.clock->advance(1s);
        feed(gga(s));
        const bool used = s >= 4 && s <= 6;
        const bool heard = (s >= 2 && s <= 6) || s >= 10;
        feed(gsa(used ? "05" : ""));
        if (heard) {
            feed(gsv("05,30,100," + std::to_string(40 + s) + ",09,45,200,35", 2));
        } else {
            feed(gsv("09,45,200,35", 1));
        }
    }
    // The epoch of :11 becomes a row with the next one; the redraw is due.
    h.clock->advance(1s);
    feed(gga(12));
    const SignalChart* chart = charts->signal_chart();
    const auto& lines = chart->lines().at(satellite_key(SYSTEM_GPS, 5));
    // Dashed where unused, solid where used, both through :04 where it came into use; gone
    // from the record at :07, a gap until it is heard again.
    EXPECT_EQ(shape(*lines.unused.graph()), "2:42 3:43 4:44 - 10:50 11:51");
    EXPECT_EQ(shape(*lines.used.graph()), "4:44 5:45 6:46 -");
    EXPECT_EQ(lines.used.graph()->pen().style(), Qt::SolidLine);
    EXPECT_EQ(lines.unused.graph()->pen().style(), Qt::DashLine);
    EXPECT_EQ(lines.used.graph()->pen().color(), lines.unused.graph()->pen().color());
    // The sky view's colour of GPS.
    EXPECT_EQ(lines.used.graph()->pen().color(), colour(GNSS_LIST.at(SYSTEM_GPS).colour));
    // Named at its newest point.
    EXPECT_TRUE(lines.label->visible());
    EXPECT_EQ(lines.label->text(), "G05");
    EXPECT_EQ(lines.label->position->key(), 36011);
    // Hovering at :05 names the values then, in the order the satellites were first heard.
    EXPECT_EQ(chart->values_at(36005), "10:00:05  G09 35  G05 45");
    EXPECT_EQ(chart->values_at(36008), "10:00:08  G09 35");
}

// A fix sentence of that quality at 10:00:SS, latitude 48°07.038' plus `offset` minutes.
Bytes gga_at(int second, int quality, double offset) {
    return nmea::make_sentence(
        QStringLiteral("GNGGA,1000%1.00,%2,N,01131.000,E,%3,08,0.9,545.4,M,,M,,")
            .arg(second, 2, 10, QLatin1Char('0'))
            .arg(4807.038 + offset, 0, 'f', 3)
            .arg(quality)
            .toStdString());
}

TEST_F(Charts, DeviationFromTheMeanAndTheFixBand) {
    ChartsDialog* charts = open();
    ASSERT_NE(charts, nullptr);
    PositionChart* chart = charts->position_chart();
    charts->tabs()->setCurrentWidget(chart);
    // VALID at :00-:03 alternating 0.002' apart, DR at :04-:05, NO FIX at :06-:07 (far away:
    // not part of the mean).
    const std::tuple<int, double> script[] = {{1, 0.0},   {1, 0.002}, {1, 0.0}, {1, 0.002},
                                              {6, 0.001}, {6, 0.001}, {0, 0.5}, {0, 0.5}};
    for (int s = 0; s < 8; ++s) {
        h.clock->advance(1s);
        feed(gga_at(s, std::get<0>(script[s]), std::get<1>(script[s])));
    }
    h.clock->advance(1s);
    feed(gga_at(8, 0, 0.5));
    // The mean lies 0.001' north of the first position: one thousandth of a nautical mile.
    const auto north = chart->deviation(0)->data();
    ASSERT_GE(north->size(), 4);
    EXPECT_NEAR(north->at(0)->value, -1.853, 0.002);
    EXPECT_NEAR(north->at(1)->value, 1.853, 0.002);
    EXPECT_NEAR(north->at(4)->value, 0.0, 0.002);                       // DR at the mean
    EXPECT_NEAR(chart->deviation(1)->data()->at(0)->value, 0.0, 1e-6);  // no east movement
    // The band: a stretch per quality, each to the next epoch.
    EXPECT_EQ(shape(*chart->band(2)), "0:1 4:1 -");
    EXPECT_EQ(shape(*chart->band(1)), "4:1 6:1 -");
    EXPECT_EQ(shape(*chart->band(0)), "6:1 7:1 -");
    EXPECT_EQ(chart->values_at(36005).right(4), "  DR");
}

TEST_F(Charts, LevelsByElevationGainEachNewLevelAndStartAfresh) {
    ChartsDialog* charts = open();
    ASSERT_NE(charts, nullptr);
    ElevationChart* chart = charts->elevation_chart();
    charts->tabs()->setCurrentWidget(chart);
    // Satellite 5 at 30° with 40 dB-Hz for three epochs, then 41: a second point; satellite 9
    // at 45° throughout.
    const int levels[] = {40, 40, 40, 41, 41};
    for (int s = 0; s < 5; ++s) {
        h.clock->advance(1s);
        feed(gga(s));
        feed(gsv("05,30,100," + std::to_string(levels[s]) + ",09,45,200,35", 2));
    }
    h.clock->advance(1s);
    feed(gga(5));
    ASSERT_NE(chart->points(SYSTEM_GPS), nullptr);
    const auto points = chart->points(SYSTEM_GPS)->data();
    ASSERT_EQ(points->size(), 3);
    EXPECT_EQ(points->at(0)->key, 30);
    EXPECT_EQ(points->at(0)->value, 40);
    EXPECT_EQ(points->at(1)->value, 41);
    EXPECT_EQ(points->at(2)->key, 45);
    // The 30-35° band's median follows its newest counts: 40, 40, 40, 41, 41.
    EXPECT_EQ(chart->medians()->data()->at(0)->value, 40);
    for (int s = 6; s < 10; ++s) {
        h.clock->advance(1s);
        feed(gga(s));
        feed(gsv("05,30,100,41,09,45,200,35", 2));
    }
    EXPECT_EQ(chart->medians()->data()->at(0)->value, 41);
    // A new connection's history has no levels yet.
    h.app->reset_gnssstatus();
    h.clock->advance(1s);
    charts->update_charts();
    EXPECT_EQ(chart->points(SYSTEM_GPS)->dataCount(), 0);
    EXPECT_TRUE(chart->medians()->data()->isEmpty());
}

TEST_F(Charts, PanningStopsFollowingAndASpanChoiceResumesIt) {
    ChartsDialog* charts = open();
    ASSERT_NE(charts, nullptr);
    for (int s = 0; s < 40; ++s) {
        h.clock->advance(1s);
        feed(gga(s));
    }
    SatellitesChart* chart = charts->satellites_chart();
    charts->tabs()->setCurrentWidget(chart);
    charts->redraw();
    EXPECT_TRUE(chart->following());
    EXPECT_DOUBLE_EQ(chart->shown_range().upper, 36038);
    EXPECT_DOUBLE_EQ(chart->shown_range().size(), 300);
    // Dragged back by 10 s: the range stays there as epochs arrive.
    chart->xAxis->setRange(36000 - 300 + 28, 36028);
    EXPECT_FALSE(chart->following());
    for (int s = 40; s < 45; ++s) {
        h.clock->advance(1s);
        feed(gga(s));
    }
    EXPECT_DOUBLE_EQ(chart->shown_range().upper, 36028);
    // The span box brings the newest epoch back.
    child<QComboBox>(charts, "cmb_span")->setCurrentIndex(1);
    EXPECT_TRUE(chart->following());
    EXPECT_DOUBLE_EQ(chart->shown_range().upper, 36043);
    EXPECT_DOUBLE_EQ(chart->shown_range().size(), 3600);
    // Zoomed out past the newest epoch: following, at the new width.
    chart->xAxis->setRange(36043 - 7200, 36050);
    EXPECT_TRUE(chart->following());
    charts->redraw();
    EXPECT_DOUBLE_EQ(chart->shown_range().upper, 36043);
    EXPECT_DOUBLE_EQ(chart->shown_range().size(), 7207);
    // The chart of another tab takes the chosen span when its tab is shown.
    charts->tabs()->setCurrentWidget(charts->signal_chart());
    EXPECT_DOUBLE_EQ(charts->signal_chart()->shown_range().upper, 36043);
    EXPECT_DOUBLE_EQ(charts->signal_chart()->shown_range().size(), 3600);
}

TEST_F(Charts, ExportsTheCsvOfAShortReplayAndThePng) {
    ChartsDialog* charts = open();
    ASSERT_NE(charts, nullptr);
    Bytes recording;
    for (int s = 0; s < 3; ++s)
        recording += gga(s) + gsa(s == 2 ? "" : "05") +
                     gsv("05,30,100," + std::to_string(41 + s) + ",09,45,200,35", 2);
    h.dialogs->paths.push_back(write_file("short.nmea", recording));
    child<QToolButton>(child<SettingsFrame>(h.app->appmaster, "frm_settings"), "btn_connect_file")
        ->click();
    ASSERT_TRUE(testing::wait_disconnected(h.app->session, testing::REPLAY_WAIT_MS));

    const QString csv = dir.filePath("series.csv");
    h.dialogs->paths.push_back(csv);
    charts->export_csv();
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(),
              "utc,epochs,fix,latitude,longitude,height,north,east,up,speed,siv,sip,pdop,hdop,"
              "vdop,G05 C/N0,G05 used,G09 C/N0,G09 used\n"
              "10:00:00.000,1,VALID,48.117300000,11.516666667,545.400,0.000,0.000,0.000,0.000,2,1,"
              "1.50,0.90,1.20,41,1,35,0\n"
              "10:00:01.000,1,VALID,48.117300000,11.516666667,545.400,0.000,0.000,0.000,0.000,2,1,"
              "1.50,0.90,1.20,42,1,35,0\n"
              // Without a satellite in use the count is the fix sentence's.
              "10:00:02.000,1,VALID,48.117300000,11.516666667,545.400,0.000,0.000,0.000,0.000,2,8,"
              "1.50,0.90,1.20,43,0,35,0\n");
    EXPECT_TRUE(charts->findChild<QLabel*>("lbl_status")->text().contains("Saved"));

    const QString png = dir.filePath("chart.png");
    h.dialogs->paths.push_back(png);
    charts->export_png();
    const QImage image(png);
    EXPECT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), charts->signal_chart()->size());

    // A folder that cannot be written names the failure.
    h.dialogs->paths.push_back(dir.filePath("missing/series.csv"));
    charts->export_csv();
    EXPECT_TRUE(charts->findChild<QLabel*>("lbl_status")->text().contains("Could not write"));
    EXPECT_FALSE(QFile::exists(dir.filePath("missing/series.csv")));
}

}  // namespace
}  // namespace orbiscope
