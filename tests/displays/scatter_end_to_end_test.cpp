// SPDX-License-Identifier: GPL-3.0-or-later
// The scatter view fed by the receiver simulator through the real reader thread and handlers:
// live from a receiver in the test's process, and from a recording long enough for the spread
// to settle.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <numbers>

#include "displays/app_fixture.h"
#include "orbiscope/displays/scatter_frame.h"
#include "support/find_child.h"
#include "support/signal_wait.h"
#include "support/sim_connection.h"
#include "support/sim_process.h"

using namespace orbiscope;
using orbiscope::testing::child;
using orbiscope::testing::SimProcess;

namespace {

// The simulator's default position and the horizontal spread of its solution error (1-sigma).
constexpr double SIM_LAT = 55.7558;
constexpr double SIM_LON = 37.6173;
constexpr double SIM_HORIZONTAL_SIGMA_M = 1.2;
constexpr double METRES_PER_DEGREE = 6378137.0 * std::numbers::pi / 180;

class ScatterEndToEnd : public test::AppFixture {
  protected:
    ScatterViewFrame& view() { return *child<ScatterViewFrame>(app->appmaster, "frm_scatterview"); }
    void start(const ConnectionSettings& settings) { app->session.open(settings); }
    void stop() {
        app->session.close();
        ASSERT_TRUE(
            app->session.join(std::chrono::milliseconds(orbiscope::testing::SIGNAL_WAIT_MS)));
        QCoreApplication::processEvents();
    }
};

}  // namespace

TEST_F(ScatterEndToEnd, LiveReceiverBuildsACloudAboutItsPosition) {
    ASSERT_TRUE(
        orbiscope::testing::connect_simulated(*app, {"--motion", "static", "--rate", "20"}));
    ASSERT_TRUE(orbiscope::testing::wait_for_session(
        app->session, [&] { return view().data().points().size() >= 20; },
        orbiscope::testing::SIGNAL_WAIT_MS));
    stop();

    ASSERT_TRUE(view().data().average());
    EXPECT_NEAR(view().data().average()->lat, SIM_LAT, 10 / METRES_PER_DEGREE);
    EXPECT_NEAR(view().data().average()->lon, SIM_LON, 20 / METRES_PER_DEGREE);
    // The canvas has its nominal width: a line per axis for the average and the deviation.
    const QStringList lines = view().statistics_lines();
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[0].startsWith("Avg lat: 55.75"));
    EXPECT_TRUE(lines[1].startsWith("Avg lon: 37.61"));
    EXPECT_TRUE(lines[2].startsWith("Std lat: "));
    // Autorange has widened the range from the default 1 cm until every point is shown.
    EXPECT_LT(view().scale_index(), 17);
    for (const Point& p : view().data().points()) EXPECT_TRUE(point_in_bounds(view().bounds(), p));
}

// After 600 one-second epochs the standard deviation is the solution's error to within a factor
// of 2 on both axes.
TEST_F(ScatterEndToEnd, SpreadOfARecordingMatchesTheReceiverNoise) {
    QTemporaryDir dir;
    const QString path = dir.filePath("static.nmea");
    QProcess sim;
    sim.start(QString::fromStdString(SimProcess::program()),
              {"--output", path, "--epochs", "600", "--motion", "static"});
    ASSERT_TRUE(sim.waitForFinished(orbiscope::testing::SIGNAL_WAIT_MS));
    ASSERT_EQ(sim.exitCode(), 0);

    // Every message refreshes the widgets, so every epoch's position reaches the plot.
    app->configuration.set(setting::GUI_INTERVAL, 0.0);
    ConnectionSettings settings;
    settings.conntype = ConnectionKind::File;
    settings.in_filepath = path;
    start(settings);
    ASSERT_TRUE(orbiscope::testing::wait_disconnected(app->session,
                                                      10 * orbiscope::testing::SIGNAL_WAIT_MS));
    stop();

    ASSERT_GE(view().data().points().size(), 500u);
    ASSERT_TRUE(view().data().stdev());
    const double north = view().data().stdev()->lat * METRES_PER_DEGREE;
    const double east =
        view().data().stdev()->lon * METRES_PER_DEGREE * std::cos(SIM_LAT * std::numbers::pi / 180);
    for (double sigma : {north, east}) {
        EXPECT_GT(sigma, SIM_HORIZONTAL_SIGMA_M / 2);
        EXPECT_LT(sigma, SIM_HORIZONTAL_SIGMA_M * 2);
    }
}
