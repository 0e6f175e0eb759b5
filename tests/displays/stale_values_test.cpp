// SPDX-License-Identifier: GPL-3.0-or-later
// When the values shown stop counting as live, told by a signal, without a banner around them.
#include "orbiscope/displays/stale_values.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTimer>
#include <chrono>

#include "support/fake_clock.h"
#include "support/signal_wait.h"

namespace orbiscope {
namespace {

using namespace std::chrono_literals;

class Stale : public ::testing::Test {
  protected:
    testing::FakeClock clock;
    bool connected = false;
    double rate_hz = 1.0;
    QObject owner;
    StaleValues values{clock.monotonic(), [this] { return connected; }, [this] { return rate_hz; },
                       &owner};
    QSignalSpy changes{&values, &StaleValues::stale_changed};
    QTimer& timer() { return *owner.findChild<QTimer*>("stale_timer"); }
};

// The signal comes only when the state flips, never on a check that changes nothing.
TEST_F(Stale, SignalsOnlyTheFlips) {
    EXPECT_TRUE(values.stale());
    values.check();
    EXPECT_EQ(changes.count(), 0) << "stale from the start";
    connected = true;
    values.check();
    EXPECT_EQ(changes.count(), 0) << "connected, nothing received yet";
    EXPECT_FALSE(timer().isActive());

    values.data_arrived(clock.steady);
    values.check();
    values.check();
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toBool(), false);

    connected = false;
    values.check();
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes.at(1).at(0).toBool(), true);
    EXPECT_FALSE(timer().isActive());
}

// A rate of 0 or less counts as 1 Hz: two seconds of silence.
TEST_F(Stale, RateNotSetCountsAsOneHertz) {
    connected = true;
    for (double rate : {0.0, -5.0}) {
        rate_hz = rate;
        values.data_arrived(clock.steady);
        values.check();
        EXPECT_EQ(timer().interval(), 2000) << rate;
    }
}

// Silence has no event: the timer alone brings the check that dims the values.
TEST_F(Stale, SilenceAloneMakesThemStale) {
    connected = true;
    rate_hz = 20;
    values.data_arrived(clock.steady);
    clock.advance(0.4s);
    values.check();
    ASSERT_FALSE(values.stale());
    ASSERT_EQ(timer().interval(), 100);
    clock.advance(0.2s);
    ASSERT_TRUE(changes.wait(testing::SIGNAL_WAIT_MS));
    EXPECT_TRUE(values.stale());
    EXPECT_FALSE(timer().isActive());
}

}  // namespace
}  // namespace orbiscope
