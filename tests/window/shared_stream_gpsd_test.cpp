// SPDX-License-Identifier: GPL-3.0-or-later
// The shared stream judged by a program no one here wrote: gpsd reads the App's share of the
// simulator's NMEA, and gpspipe reports gpsd's fixes.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QToolButton>

#include "orbiscope/core/list_spin_box.h"
#include "orbiscope/panels/settings_frame.h"
#include "support/app_harness.h"
#include "support/find_child.h"
#include "support/loopback_socket.h"
#include "support/session_wait.h"
#include "support/signal_wait.h"
#include "support/sim_process.h"

namespace orbiscope {
namespace {

using testing::AppHarness;
using testing::child;

QString program(const QString& name) {
    return QStandardPaths::findExecutable(name, {"/usr/sbin", "/usr/bin", "/sbin", "/bin"});
}

TEST(SharedStreamWithGpsd, GpsdReportsTheSimulatorsPosition) {
    const QString gpsd = program("gpsd");
    const QString gpspipe = program("gpspipe");
    if (gpsd.isEmpty() || gpspipe.isEmpty())
        GTEST_SKIP() << "gpsd or gpspipe is not installed (Debian gpsd, gpsd-clients: "
                        "scripts/install-deps.sh installs them)";
    testing::SimProcess sim({"--tcp", "0", "--position", "48.1173,11.5167,545"});
    ASSERT_FALSE(sim.device().empty());
    AppHarness h;
    h.app->configuration.set(setting::SOCKET_SERVER, 1);
    h.app->configuration.set(setting::SOCKET_HOST, "127.0.0.1");
    h.app->configuration.set(setting::SOCKET_PORT, 0);
    h.app->configuration.set(setting::SOCKET_MODE, 1);  // gpsd takes NMEA
    h.app->session.share_stream();
    ASSERT_TRUE(testing::wait_for(
        &h.app->session, &ReceiverSession::status_message,
        [&] { return h.app->session.shared_port() != 0; }, testing::SIGNAL_WAIT_MS));
    auto* panel = child<SettingsFrame>(h.app->appmaster, "frm_settings");
    child<QLineEdit>(panel, "ent_sockclienthost")->setText("127.0.0.1");
    child<QLineEdit>(panel, "ent_sockclientport")
        ->setText(QString::fromStdString(sim.device().substr(sim.device().find(':') + 1)));
    child<QToolButton>(panel, "btn_connect_socket")->click();
    ASSERT_EQ(h.app->session.status(), ConnectionStatus::ConnectedSocket);

    // gpsd's own port: one the system just handed out and took back.
    int gpsd_port;
    {
        testing::LoopbackPort free(AF_INET, SOCK_STREAM);
        gpsd_port = free.port();
    }
    QProcess daemon;
    daemon.setProcessChannelMode(QProcess::MergedChannels);
    daemon.start(gpsd, {"-N", "-n", "-S", QString::number(gpsd_port),
                        "tcp://127.0.0.1:" + QString::number(h.app->session.shared_port())});
    ASSERT_TRUE(daemon.waitForStarted(testing::SIGNAL_WAIT_MS));
    // gpsd listens before it opens its sources: once it takes the share, it takes clients too.
    ASSERT_TRUE(testing::wait_for(
        &h.app->session, &ReceiverSession::stream_clients_changed,
        [&] { return h.app->session.stream_clients() == 1; }, testing::SIGNAL_WAIT_MS))
        << daemon.readAll().toStdString();

    QProcess pipe;
    QSignalSpy finished(&pipe, &QProcess::finished);
    pipe.start(gpspipe, {"-w", "-n", "20", "127.0.0.1:" + QString::number(gpsd_port)});
    // The reader hands each message to this thread, so the event loop runs while gpspipe reads.
    ASSERT_TRUE(finished.wait(testing::SIGNAL_WAIT_MS * 2));
    const QString output = QString::fromUtf8(pipe.readAllStandardOutput());
    int fixes = 0;
    for (const QString& line : output.split('\n', Qt::SkipEmptyParts)) {
        const QJsonObject report = QJsonDocument::fromJson(line.toUtf8()).object();
        if (report.value("class").toString() != "TPV" || !report.contains("lat")) continue;
        ++fixes;
        EXPECT_NEAR(report.value("lat").toDouble(), 48.1173, 0.001) << line.toStdString();
        EXPECT_NEAR(report.value("lon").toDouble(), 11.5167, 0.001) << line.toStdString();
        EXPECT_GE(report.value("mode").toInt(), 2) << line.toStdString();
    }
    EXPECT_GT(fixes, 0) << output.toStdString();
    daemon.terminate();
    daemon.waitForFinished(testing::SIGNAL_WAIT_MS);
    h.app->session.close();
}

}  // namespace
}  // namespace orbiscope
