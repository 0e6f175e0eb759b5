// SPDX-License-Identifier: GPL-3.0-or-later
// Rates per second over a window of counter samples.
#include "orbiscope/protocol/stream_rates.h"

#include <gtest/gtest.h>

#include <vector>

using namespace orbiscope;

namespace {

// Feeds timed byte counts to StreamRates and checks the rate it reports: the growth of a counter
// divided by the time between the start of the window and the newest sample. Samples go in through
// add() in order of arrival, and rate() takes a function that picks the counter. Without two
// samples at different instants, or when a count went down, the rate is zero.
struct Sample {
    double seconds;
    StreamCounters::Count bytes;
};

struct Case {
    const char* name;
    std::vector<Sample> samples;
    double expected;
};

StreamCounters with_bytes(StreamCounters::Count bytes) {
    StreamCounters counters;
    counters.bytes = bytes;
    return counters;
}

}  // namespace

TEST(StreamRates, PerSecondOverTheLastWindow) {
    // Two samples give 500 / (12 - 10) = 250. With the clock set back from 11 to 2, the earlier
    // samples are dropped and (300 - 100) / (4 - 2) = 100 remains.
    const std::vector<Case> cases = {
        {"no sample", {}, 0.0},
        {"one sample", {{10, 500}}, 0.0},
        {"two samples", {{10, 0}, {12, 500}}, 250.0},
        {"steady within the window", {{0, 0}, {1, 100}, {2, 200}, {3, 300}}, 100.0},
        // The window is 5 s: the sample at 0 s falls out once the one at 1 s is 5 s old.
        {"old samples fall out", {{0, 0}, {1, 1000}, {2, 1000}, {6, 1000}}, 0.0},
        {"a stall reads as nothing coming", {{0, 0}, {1, 100}, {7, 100}, {8, 100}}, 0.0},
        {"the window start stays at least a window old",
         {{0, 0}, {4, 400}, {5, 500}, {6, 600}},
         100.0},
        {"the same instant twice", {{3, 0}, {3, 100}}, 0.0},
        {"the last reading of an instant counts", {{3, 0}, {3, 100}, {5, 100}}, 0.0},
        {"a clock set back starts over", {{10, 0}, {11, 100}, {2, 100}, {4, 300}}, 100.0},
        {"counts that went down give nothing", {{0, 500}, {1, 100}}, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StreamRates rates;
        for (const auto& sample : c.samples) rates.add(sample.seconds, with_bytes(sample.bytes));
        EXPECT_DOUBLE_EQ(rates.rate([](const StreamCounters& s) { return s.bytes; }), c.expected);
    }
}

TEST(StreamRates, ClearForgetsTheSamples) {
    StreamRates rates;
    rates.add(0, with_bytes(0));
    rates.add(1, with_bytes(100));
    rates.clear();
    // Had the samples at 0 and 1 s survived, the rate would be 1000 / 2 = 500; a single sample
    // after clear() gives 0.
    rates.add(2, with_bytes(1000));
    EXPECT_EQ(rates.rate([](const StreamCounters& s) { return s.bytes; }), 0.0);
}
