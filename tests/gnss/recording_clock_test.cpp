// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/gnss/recording_clock.h"

#include <gtest/gtest.h>

#include <variant>
#include <vector>

using namespace orbiscope;

namespace {

// Carries no data; its type alone tells the loop to start an epoch.
struct NextEpoch {};
using Step = std::variant<NextEpoch, TimeOfDay>;

struct Case {
    const char* name;
    std::vector<Step> steps;
    double expected;
};

}  // namespace

TEST(RecordingClock, FollowsTheRecordingsTimeOfDay) {
    const TimeOfDay noon{12, 0, 0, 0};
    const TimeOfDay noon_and_a_tenth{12, 0, 0, 100000};
    // In the interval case the two times lie one epoch and 0.1 s apart, so two more epochs give
    // 43200.3. Across midnight, 00:00:01 would fall behind 86399, so a day is added: 86401. The
    // last case adds a day as well, because 1 s is less than the 2 epochs already counted.
    const std::vector<Case> cases = {
        {"counts epochs before any time", {NextEpoch{}, NextEpoch{}, NextEpoch{}}, 3.0},
        {"reads the time of day", {NextEpoch{}, noon}, 43200.0},
        {"moves on by the last interval in epochs without a time",
         {noon, NextEpoch{}, noon_and_a_tenth, NextEpoch{}, NextEpoch{}},
         43200.3},
        {"counts on across midnight",
         {TimeOfDay{23, 59, 59, 0}, NextEpoch{}, TimeOfDay{0, 0, 1, 0}},
         86401.0},
        // A satellite stamped with the count must not look younger than the first time.
        {"the first time lies after the epochs counted",
         {NextEpoch{}, NextEpoch{}, TimeOfDay{0, 0, 1, 0}},
         86401.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingClock clock;
        for (const auto& step : c.steps) {
            if (std::holds_alternative<NextEpoch>(step))
                clock.start_epoch();
            else
                clock.set_time_of_day(std::get<TimeOfDay>(step));
        }
        EXPECT_NEAR(clock.now(), c.expected, 1e-6);
        // The callable must give the very same value, hence the exact comparison.
        EXPECT_EQ(clock.wall_clock()(), clock.now());
    }
}
