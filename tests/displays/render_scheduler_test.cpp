// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/displays/render_scheduler.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "displays/fake_one_shot_timer.h"

using namespace orbiscope;

TEST(RenderScheduler, BurstGivesOneRender) {
    int renders = 0;
    auto timer = std::make_unique<test::FakeOneShotTimer>();
    test::FakeOneShotTimer& fake = *timer;
    RenderScheduler scheduler([&] { ++renders; }, std::move(timer));

    for (int i = 0; i < 5; ++i) scheduler.request();
    EXPECT_EQ(fake.starts, 1);
    EXPECT_EQ(fake.last_msec, 50);
    EXPECT_TRUE(scheduler.pending());
    EXPECT_EQ(renders, 0);
    fake.fire();
    EXPECT_EQ(renders, 1);
    EXPECT_FALSE(scheduler.pending());

    // The next request after the render starts a new timer.
    scheduler.request();
    scheduler.request();
    EXPECT_EQ(fake.starts, 2);
    fake.fire();
    EXPECT_EQ(renders, 2);
}

// The real timer renders once, from the event loop, for a burst of requests.
TEST(RenderScheduler, QtTimerRendersFromTheEventLoop) {
    int renders = 0;
    RenderScheduler scheduler([&] { ++renders; });
    for (int i = 0; i < 3; ++i) scheduler.request();
    EXPECT_EQ(renders, 0);
    while (scheduler.pending()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_EQ(renders, 1);
}
