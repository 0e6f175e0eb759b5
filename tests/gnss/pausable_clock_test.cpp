// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/gnss/pausable_clock.h"

#include <gtest/gtest.h>

#include <vector>

using namespace orbiscope;

namespace {

enum class Step { Pause, Resume, Wait };

struct Case {
    const char* name;
    std::vector<Step> steps;  // each Wait lets 10 s of wall time pass
    // Wall time minus the time spent paused, so each Wait adds 10 s or nothing.
    double expected_s;        // how far the clock has moved from its start
    bool paused;
};

}  // namespace

TEST(PausableClock, StandsStillWhilePausedAndGoesOnFromThereWhenResumed) {
    using enum Step;
    // In the second-pause case the wall clock moves 30 s: 20 s pass between the first Pause and
    // Resume, and only the last 10 s count. If the second Pause took a new time, the result would
    // be 20.
    const std::vector<Case> cases = {
        {"follows the wall clock", {Wait, Wait}, 20.0, false},
        {"stands still while paused", {Wait, Pause, Wait, Wait}, 10.0, true},
        {"goes on from there when resumed", {Wait, Pause, Wait, Resume, Wait}, 20.0, false},
        {"a second pause keeps the first one's time",
         {Pause, Wait, Pause, Wait, Resume, Wait},
         10.0,
         false},
        {"a resume without a pause changes nothing", {Wait, Resume, Wait}, 20.0, false},
        {"leaves out every pause",
         {Pause, Wait, Resume, Wait, Pause, Wait, Resume, Wait},
         20.0,
         false},
    };
    for (const Case& c : cases) {
        double wall = 1.7e9;
        // Captured by reference, so the clock sees each step's change to `wall`.
        PausableClock clock([&] { return wall; });
        for (const Step step : c.steps) {
            if (step == Pause) clock.pause();
            if (step == Resume) clock.resume();
            if (step == Wait) wall += 10.0;
        }
        EXPECT_DOUBLE_EQ(clock.now() - 1.7e9, c.expected_s) << c.name;
        EXPECT_EQ(clock.paused(), c.paused) << c.name;
        // The callable from reader() has to agree with now() in the paused cases too.
        EXPECT_DOUBLE_EQ(clock.reader()(), clock.now()) << c.name;
    }
}
