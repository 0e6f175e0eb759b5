// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <set>

#include "kltr-sim/epoch_builder.h"
#include "kltr-sim/receiver_motion.h"
#include "kltr-sim/sky_model.h"
#include "sim_fixture.h"

using namespace kltrsim;

TEST(Sky, SameSeedSameSkyOtherSeedOtherSky) {
    const double t = 1.4e9;
    // Each call uses a model of its own, so equal results come from the seed and not from shared
    // state.
    const auto a = SkyModel(3).visible(kDefaultPosition, t);
    const auto b = SkyModel(3).visible(kDefaultPosition, t);
    const auto c = SkyModel(4).visible(kDefaultPosition, t);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].kltr_number, b[i].kltr_number);
        // The doubles are compared exactly: the same seed has to repeat the same calculation, not
        // just come close.
        EXPECT_EQ(a[i].elevation_deg, b[i].elevation_deg);
    }
    // A different number of satellites is enough; only with equal numbers are the entries compared
    // one by one.
    bool differs = a.size() != c.size();
    for (std::size_t i = 0; !differs && i < a.size(); ++i)
        differs = a[i].kltr_number != c[i].kltr_number || a[i].azimuth_deg != c[i].azimuth_deg;
    EXPECT_TRUE(differs);
}

TEST(Sky, SatellitesMoveSmoothlyAndRiseAndSetOverHours) {
    // The second place lies in the southern hemisphere, with its longitude given as 289.4 instead
    // of -70.6, so values above 180 degrees are covered too.
    for (const Geodetic where : {kDefaultPosition, Geodetic{-33.9, 289.4, 500}}) {
        EpochBuilder builder(fixture::kStartMs, where, Motion::stationary, 11);
        ReceiverSettings settings;
        std::map<int, SatelliteView> previous;
        std::set<int> risen, lost;
        for (int second = 0; second < 6 * 3600; ++second) {
            const Epoch epoch = builder.next(settings);
            ASSERT_GE(epoch.satellites.size(), 8u);
            ASSERT_LE(epoch.satellites.size(), 24u);
            ASSERT_TRUE(epoch.valid);
            std::map<int, SatelliteView> now;
            for (const auto& s : epoch.satellites) {
                ASSERT_GE(s.view.elevation_deg, kElevationMaskDeg);
                ASSERT_GE(s.channel, 1);
                const auto before = previous.find(s.view.kltr_number);
                // Only satellites present in the epoch just before are compared. One that has set
                // and risen again starts anew, since its old values say nothing about a single
                // step.
                if (before != previous.end()) {
                    ASSERT_LT(std::abs(s.view.elevation_deg - before->second.elevation_deg), 0.02);
                    ASSERT_LE(std::abs(s.view.snr - before->second.snr), 1);
                }
                now[s.view.kltr_number] = s.view;
            }
            // The first epoch has no predecessor, so whatever it reports as risen would be the
            // initial sky and not a rise.
            if (second > 0) {
                risen.insert(epoch.risen.begin(), epoch.risen.end());
                lost.insert(epoch.lost.begin(), epoch.lost.end());
            }
            previous = std::move(now);
        }
        // The sets hold satellite numbers, so a satellite that rises twice counts once: more than
        // ten different ones must rise, and more than ten must set.
        EXPECT_GT(risen.size(), 10u);
        EXPECT_GT(lost.size(), 10u);
    }
}

TEST(Sky, SomeTrackedSatellitesAreLeftOutOfTheFix) {
    EpochBuilder builder(fixture::kStartMs, kDefaultPosition, Motion::stationary, 1);
    const Epoch epoch = builder.next({});
    int unused = 0;
    for (const auto& s : epoch.satellites) unused += s.used ? 0 : 1;
    EXPECT_GT(unused, 0);
    // Used GPS, used GLONASS and unused satellites must add up to the whole list; 9 + 8 + 3 would
    // need 20 entries.
    EXPECT_EQ(epoch.used_gps + epoch.used_glonass + unused,
              static_cast<int>(epoch.satellites.size()));
}

TEST(Sky, ChannelsStayWithTheirSatellites) {
    EpochBuilder builder(fixture::kStartMs, kDefaultPosition, Motion::stationary, 2);
    std::map<int, int> previous;  // satellite -> channel
    for (int i = 0; i < 3600; ++i) {
        std::map<int, int> now;
        std::set<int> channels;
        // The loop binds to a data member of the temporary Epoch, which keeps that Epoch alive
        // until the loop ends.
        for (const auto& s : builder.next({}).satellites) {
            // insert() returns false in `second` when the channel is already in the set, that is,
            // held by another satellite of this epoch.
            EXPECT_TRUE(channels.insert(s.channel).second) << "channel used twice";
            const auto before = previous.find(s.view.kltr_number);
            if (before != previous.end()) {
                EXPECT_EQ(before->second, s.channel);
            }
            now[s.view.kltr_number] = s.channel;
        }
        // Replacing the whole map forgets satellites that have set, so a returning one may get a
        // different channel.
        previous = std::move(now);
    }
}

TEST(Sky, ConstellationModeDecidesWhatIsTracked) {
    struct Case {
        int mode;
        bool gps, glonass;
    };
    for (const Case c : {Case{orbiscope::MODE_GPS_ONLY, true, false},
                         Case{orbiscope::MODE_GLONASS_ONLY, false, true}}) {
        EpochBuilder builder(fixture::kStartMs, kDefaultPosition, Motion::stationary, 1);
        ReceiverSettings settings;
        settings.constellation_mode = c.mode;
        const Epoch epoch = builder.next(settings);
        // An empty list would let the loop below pass without checking anything.
        ASSERT_FALSE(epoch.satellites.empty());
        for (const auto& s : epoch.satellites)
            EXPECT_EQ(is_glonass(s.view.kltr_number), c.glonass) << s.view.kltr_number;
        // The comparison works both ways: the chosen system must contribute to the fix and the
        // other must not.
        EXPECT_EQ(epoch.used_gps > 0, c.gps);
        EXPECT_EQ(epoch.used_glonass > 0, c.glonass);
    }
}

TEST(Sky, DilutionOfPrecisionFollowsTheGeometry) {
    // Zenith and three on the horizon 120 degrees apart.
    const double s = std::sqrt(3.0) / 2;
    // These are unit vectors with up as the third component. The horizontal squares sum to 1.5 on
    // each axis and the cross terms cancel, so each horizontal variance is 1/1.5 = 2/3 and HDOP is
    // sqrt(4/3), about 1.155.
    const std::vector<Vec3> four = {{0, 0, 1}, {0, 1, 0}, {s, -0.5, 0}, {-s, -0.5, 0}};
    const Dop dop = dilution_of_precision(four);
    EXPECT_NEAR(dop.hdop, std::sqrt(4.0 / 3.0), 1e-9);
    EXPECT_NEAR(dop.pdop * dop.pdop, dop.hdop * dop.hdop + dop.vdop * dop.vdop, 1e-9);
    // GDOP also includes the clock term. Here PDOP squared is 8/3 and the clock adds 1/3, which
    // makes GDOP squared 3.
    EXPECT_GT(dop.gdop, dop.pdop);

    auto more = four;
    // The fifth direction has unit length as well: 0.25 + 0.25 + 0.5 = 1. One more independent
    // sight line has to lower the dilution.
    more.push_back({0.5, 0.5, std::sqrt(0.5)});
    EXPECT_LT(dilution_of_precision(more).gdop, dop.gdop);

    // Position and clock are four unknowns. Three satellites, or four in the same direction,
    // cannot determine them, and the result is then 0 instead of a huge number.
    EXPECT_EQ(dilution_of_precision({four.begin(), four.begin() + 3}).gdop, 0.0);
    EXPECT_EQ(dilution_of_precision({{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}}).gdop, 0.0);
}

TEST(Motion, StandingReceiverScattersAroundItsPositionAndMovingOnesTravel) {
    struct Case {
        Motion motion;
        double min_m, max_m;  // distance after ten minutes
    };
    // The limits are loose because the route depends on the seed. Over 600 s, 1300 m means about
    // 2.2 m/s on average and 13000 m about 22 m/s; the lower limits leave room for turns.
    for (const Case c : {Case{Motion::stationary, 0, 15}, Case{Motion::walk, 50, 1300},
                         Case{Motion::drive, 500, 13000}}) {
        ReceiverMotion motion(kDefaultPosition, c.motion, 5);
        ReceiverFix fix;
        double spread = 0;
        // 6000 steps of 0.1 s make the ten minutes.
        for (int i = 0; i < 6000; ++i) {
            fix = motion.advance(0.1);
            if (c.motion == Motion::stationary)
                spread =
                    std::max(spread, std::abs(fix.position.lat_deg - kDefaultPosition.lat_deg));
        }
        // One degree of latitude is about 111195 m on a sphere of 6371 km radius. A degree of
        // longitude is shorter by the cosine of the latitude.
        const double north = (fix.position.lat_deg - kDefaultPosition.lat_deg) * 111195.0;
        const double east = (fix.position.lon_deg - kDefaultPosition.lon_deg) * 111195.0 *
                            std::cos(kDefaultPosition.lat_deg * std::numbers::pi / 180);
        const double distance = std::hypot(north, east);
        EXPECT_GE(distance, c.min_m);
        EXPECT_LE(distance, c.max_m);
        if (c.motion == Motion::stationary) {
            // The distance check accepts 0 for a standing receiver, so the largest latitude offset
            // along the way has to prove that the position scatters at all.
            EXPECT_GT(spread * 111195.0, 0.3);  // a cloud, not a dot
        }
    }
}
