// SPDX-License-Identifier: GPL-3.0-or-later
// The App connected by socket, through the socket panel, to the simulator on TCP and to far ends
// that fail; and the App sharing what it receives with other programs.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>
#include <thread>

#include "orbiscope/core/elided_label.h"
#include "orbiscope/core/list_spin_box.h"
#include "orbiscope/panels/settings_frame.h"
#include "orbiscope/window/status_frame.h"
#include "support/app_harness.h"
#include "support/find_child.h"
#include "support/loopback_socket.h"
#include "support/session_wait.h"
#include "support/signal_wait.h"
#include "support/sim_process.h"

namespace orbiscope {
namespace {

using namespace std::chrono_literals;
using testing::AppHarness;
using testing::child;
using testing::LoopbackPort;
using testing::SimProcess;

int port_of(const SimProcess& sim) {
    return std::stoi(sim.device().substr(sim.device().find(':') + 1));
}

// Fills the socket panel as a user does and presses SOCKET.
void connect_socket(AppHarness& h, const QString& host, int port,
                    const QString& protocol = "TCP IPv4") {
    auto* panel = child<SettingsFrame>(h.app->appmaster, "frm_settings");
    child<QLineEdit>(panel, "ent_sockclienthost")->setText(host);
    child<QLineEdit>(panel, "ent_sockclientport")->setText(QString::number(port));
    child<ListSpinBox>(panel, "spn_sockclientprotocol")->set_current_text(protocol);
    child<QToolButton>(panel, "btn_connect_socket")->click();
}

// A field of the status bar, whole.
QString status_field(AppHarness& h, const char* name) {
    return child<ElidedLabel>(child<StatusFrame>(h.app->appmaster, "frm_status"), name)
        ->text()
        .trimmed();
}

TEST(SocketConnection, ShowsTheFixTakesSetAndReadsTheIdentity) {
    SimProcess sim({"--tcp", "0"});
    ASSERT_FALSE(sim.device().empty());
    AppHarness h;
    QSignalSpy identity(&h.app->handler_bridge, &HandlerBridge::device_information);
    connect_socket(h, "127.0.0.1", port_of(sim));
    EXPECT_EQ(static_cast<int>(h.app->session.status()), 2);
    EXPECT_EQ(status_field(h, "lbl_connection"),
              QString::fromStdString("TCP IPv4 " + sim.device()));
    ASSERT_TRUE(testing::wait_for_session(h.app->session, [&] {
        return h.app->gnss_status.fix == "VALID" && !h.app->gnss_status.gsv_data.empty();
    }));
    EXPECT_NEAR(h.app->gnss_status.lat.value_or(0), 55.7558, 0.01);
    // The identity poll went out over the socket on connecting.
    ASSERT_TRUE(identity.count() > 0 || identity.wait(testing::SIGNAL_WAIT_MS));
    EXPECT_EQ(identity.first().first().toStringList().size(), 4);

    h.app->configuration.set(setting::NMEA_OUTPUT, 0);
    h.app->configuration.set(setting::KLTR_OUTPUT, 1);
    h.app->configuration.set(setting::SOLUTION_RATE, 10);
    ASSERT_TRUE(h.app->session.set_all());
    // Only the receiver's own KLTR solution record names the constellation mode.
    ASSERT_TRUE(testing::wait_for_session(
        h.app->session, [&] { return h.app->gnss_status.used_groups == "GPS+GLONASS"; }));
    h.app->session.close();
}

// Each way a socket connection fails ends it with its own text in the status bar.
TEST(SocketConnection, EachFailureEndsInItsText) {
    struct Case {
        const char* what;
        std::function<int(std::unique_ptr<LoopbackPort>&, std::thread&)> peer;
        QString host;
        QString text;  // after "host:port: ", or the whole text when it names no peer
    };
    const Case cases[] = {
        {"refused",
         [](auto& port, auto&) {
             port = std::make_unique<LoopbackPort>(AF_INET, SOCK_STREAM, false);
             return port->port();
         },
         "127.0.0.1", "connection refused"},
        {"unknown host", [](auto&, auto&) { return 50010; }, "no such host", "host not found"},
        {"closed by the peer",
         [](auto& port, auto& peer) {
             port = std::make_unique<LoopbackPort>(AF_INET, SOCK_STREAM);
             peer = std::thread([&port] {
                 auto host = port->accept(30s);
                 host.send_all("$GPTXT,01,01,02,bye*00\r\n");
             });
             return port->port();
         },
         "127.0.0.1", "connection closed by the receiver"},
        {"silent",
         [](auto& port, auto&) {
             port = std::make_unique<LoopbackPort>(AF_INET, SOCK_STREAM);
             return port->port();
         },
         "127.0.0.1", "Inactivity timeout"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppHarness h;
        std::unique_ptr<LoopbackPort> port;
        std::thread peer;
        const int number = c.peer(port, peer);
        auto* panel = child<SettingsFrame>(h.app->appmaster, "frm_settings");
        child<ListSpinBox>(panel, "spn_inactivity")->set_current_text("1");
        connect_socket(h, c.host, number);
        EXPECT_TRUE(testing::wait_disconnected(h.app->session, testing::SIGNAL_WAIT_MS));
        if (peer.joinable()) peer.join();
        const QString expected = c.text.startsWith("Inactivity")
                                     ? c.text
                                     : c.host + ":" + QString::number(number) + ": " + c.text;
        EXPECT_EQ(status_field(h, "lbl_status"), expected);
    }
}

// The App shares what it reads from the simulator; a second App connected to the share shows
// the same fix, and a client that stops reading changes nothing for it.
TEST(SharedStream, ASecondAppShowsTheSameFix) {
    SimProcess sim({"--tcp", "0"});
    AppHarness first;
    first.app->configuration.set(setting::SOCKET_SERVER, 1);
    first.app->configuration.set(setting::SOCKET_HOST, "127.0.0.1");
    first.app->configuration.set(setting::SOCKET_PORT, 0);
    first.app->session.share_stream();
    ASSERT_TRUE(testing::wait_for(
        &first.app->session, &ReceiverSession::status_message,
        [&] { return first.app->session.shared_port() != 0; }, testing::SIGNAL_WAIT_MS));
    const int shared = first.app->session.shared_port();
    connect_socket(first, "127.0.0.1", port_of(sim));

    testing::Socket stuck = testing::connect_loopback(shared);
    AppHarness second;
    connect_socket(second, "127.0.0.1", shared);
    ASSERT_TRUE(testing::wait_for(
        &first.app->session, &ReceiverSession::stream_clients_changed,
        [&] { return first.app->session.stream_clients() == 2; }, testing::SIGNAL_WAIT_MS));
    EXPECT_EQ(child<QLabel>(first.app->appmaster, "lbl_sharing")->text().trimmed(), "Sharing: 2");
    ASSERT_TRUE(testing::wait_for_session(second.app->session,
                                          [&] { return second.app->gnss_status.fix == "VALID"; }));
    // The same epoch shown in both, as each has read it by then.
    EXPECT_TRUE(testing::wait_for_session(second.app->session, [&] {
        const GNSSStatus& a = first.app->gnss_status;
        const GNSSStatus& b = second.app->gnss_status;
        return b.utc.has_value() && b.utc == a.utc && b.lat == a.lat && b.lon == a.lon;
    }));
    // Commands of the second App reach nobody: the share only serves.
    EXPECT_TRUE(second.app->session.set_all());
    second.app->session.close();
    first.app->session.close();
}

}  // namespace
}  // namespace orbiscope
