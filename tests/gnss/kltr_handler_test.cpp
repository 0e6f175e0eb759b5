// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/gnss/kltr_handler.h"

#include <gtest/gtest.h>

#include "gnss/handler_fakes.h"
#include "orbiscope/protocol/kltr_satellite_records.h"
#include "orbiscope/protocol/kltr_solution_records.h"
#include "protocol/kltr_test_payloads.h"

namespace orbiscope {
namespace {

using test::field_of;
using testing::FakeSettings;
using testing::RecordingNotifications;

// A record of its identifier, the fields `fill` writes, zeros elsewhere and a matching checksum.
template <class Record, class Fill>
Record record(Fill fill) {
    return Record(test::payload_of<Record>(fill));
}

// The same as it arrives with one byte flipped on the line: its checksum fails.
template <class Record, class Fill>
Record damaged(Fill fill) {
    Bytes payload = test::payload_of<Record>(fill);
    // XOR with a nonzero constant changes the byte whatever it held, while the checksum built by
    // payload_of stays that of the undamaged record. The cast narrows the int that ^ yields back
    // to char.
    payload[1] = static_cast<char>(payload[1] ^ 0x5A);
    return Record(payload);
}

// Builds a solution with a fixed position, velocity and time, so that tests vary only the fix code
// and the two satellite counts. Fields not written here stay zero, among them y and z, which keeps
// latitude and longitude at 0.
Message_x solution(int status, int gps, int gln) {
    return record<Message_x>([&](Bytes& p) {
        using M = Message_x;
        field_of(&M::status).put_raw(p, status);
        // 12:00:00 UTC on a Tuesday: 2 days and 12 h into the GPS week plus 18 leap seconds.
        field_of(&M::rcv_time).put_raw(p, (2 * 86400 + 12 * 3600 + 18) * 1000LL + 250);
        // Taking these 18 s off the receiver time of 216,018.25 s leaves 216,000.25 s, two whole
        // days and 12:00:00.25, hence the 250000 microseconds expected in SolutionFillsTheRecord.
        field_of(&M::leap_seconds).put_raw(p, 18);
        field_of(&M::x).put_value(p, 6378137.0);  // on the equator at the prime meridian
        // Together with the next line this makes a 3-4-5 triangle, so the expected speed is
        // exactly 5.0.
        field_of(&M::x_dot).put_value(p, 3.0);
        field_of(&M::y_dot).put_value(p, 4.0);
        field_of(&M::gdop).put_value(p, 1.5);
        field_of(&M::sv_num_gps).put_raw(p, gps);
        field_of(&M::sv_num_gln).put_raw(p, gln);
        field_of(&M::used_groups).put_raw(p, 2);
        field_of(&M::raim_status).put_raw(p, 0);
    });
}

// The number is the receiver's own: 3 ends up under the key "0-3", while 40 becomes GLONASS
// satellite 8 under "6-8".
Message_r satellite(int number, bool used, int snr = 40) {
    return record<Message_r>([&](Bytes& p) {
        using M = Message_r;
        field_of(&M::sv_num).put_raw(p, number);
        field_of(&M::elev).put_value(p, 45.0);
        field_of(&M::azim).put_value(p, 180.0);
        field_of(&M::snr).put_raw(p, snr);
        field_of(&M::status).put_value(p, used ? 1 : 0);
    });
}

// GoogleTest builds a new fixture for each test, so the status, the satellite table and the
// recorded notifications never carry over from one test to the next.
class KLTRHandlerTest : public ::testing::Test {
  protected:
    // The raw bytes only have to be present here. They are not the record's real payload, since
    // the values come from the parsed record.
    void feed(const KLTRRecord& parsed) { handler.apply(Bytes("raw"), parsed); }

    GNSSStatus status;
    FakeSettings settings;
    RecordingNotifications notifications;
    double now = 1'700'000'000.0;
    // Must stay the last member: members are initialized in declaration order, and the handler is
    // given the ones above. The lambda reads `now` at each call, so a changed value reaches the
    // handler.
    KLTRHandler handler{status, settings, notifications, [this] { return now; }};
};

TEST_F(KLTRHandlerTest, SolutionFillsTheRecord) {
    feed(solution(2, 7, 5));
    EXPECT_EQ(status.utc, (TimeOfDay{12, 0, 0, 250000}));
    EXPECT_EQ(status.fix, "VALID");
    EXPECT_NEAR(*status.lat, 0.0, 1e-9);
    EXPECT_NEAR(*status.lon, 0.0, 1e-9);
    EXPECT_NEAR(*status.alt, 0.0, 1e-3);
    EXPECT_DOUBLE_EQ(*status.speed, 5.0);
    EXPECT_EQ(status.pdop, 1.5);
    // The solution carries a single dilution value, which lands in pdop and is marked as GDOP
    // through dop_kind. The horizontal and vertical values must therefore be empty.
    EXPECT_FALSE(status.hdop);
    EXPECT_FALSE(status.vdop);
    EXPECT_EQ(status.used_gps, 7);
    EXPECT_EQ(status.used_gln, 5);
    // The sum of both constellations' used counts, 7 + 5.
    EXPECT_EQ(status.sip, 12);
    EXPECT_EQ(status.used_groups, "GPS+GLONASS");
    EXPECT_EQ(status.raim_status, "OK");
    EXPECT_EQ(status.speed_kind, SpeedKind::Speed);
    EXPECT_EQ(status.dop_kind, DopKind::GDOP);
}

// Code 6 is the telling case: it has the bits of both 2 and 4 set, so a handler testing bits would
// report VALID or WRONG FIX instead of NO FIX.
TEST_F(KLTRHandlerTest, FixIsDecidedByEqualityNotBits) {
    for (const auto& [code, fix] :
         {std::pair{2, "VALID"}, {4, "WRONG FIX"}, {6, "NO FIX"}, {0, "NO FIX"}}) {
        feed(solution(code, 0, 0));
        EXPECT_EQ(status.fix, fix) << code;
    }
}

// Satellites gather in the handler's own table, and a solution copies that table to the status and
// marks the epoch as finished. The old table survives until the next satellite arrives, which
// starts a new one.
TEST_F(KLTRHandlerTest, EpochTableIsPublishedBySolutionAndRestartedByTheNextSatellite) {
    feed(satellite(3, true));
    feed(satellite(12, true));
    feed(satellite(40, true));
    feed(solution(2, 2, 1));
    // Counts the table's three entries, independent of the used counts 2 and 1 that the solution
    // reports.
    EXPECT_EQ(status.siv, 3);
    ASSERT_EQ(status.gsv_data.size(), 3u);
    EXPECT_EQ(status.gsv_data.at("6-8"),
              (SatelliteEntry{SYSTEM_GLONASS, 8, 45.0, 180.0, 40, true, now}));
    EXPECT_TRUE(handler.got_final_message());

    feed(satellite(5, true));
    EXPECT_FALSE(handler.got_final_message());
    EXPECT_EQ(handler.satellites().size(), 1u);
    EXPECT_EQ(status.gsv_data.size(), 3u);  // published only by the next solution
    feed(solution(2, 1, 0));
    EXPECT_EQ(status.siv, 1);
    EXPECT_TRUE(status.gsv_data.contains("0-5"));
}

TEST_F(KLTRHandlerTest, UnusedSatelliteIsIgnoredUnlessUnusedAreShown) {
    feed(satellite(3, true));
    feed(solution(2, 1, 0));
    feed(satellite(4, false));
    EXPECT_TRUE(handler.got_final_message());  // not even the end-of-epoch mark changes
    EXPECT_EQ(handler.satellites().size(), 1u);

    settings.unused = true;
    // With unused satellites shown, the same satellite now counts as the first of a new epoch: it
    // clears the end mark and enters the table with used set to false.
    feed(satellite(4, false, 0));
    EXPECT_FALSE(handler.got_final_message());
    ASSERT_TRUE(handler.satellites().contains("0-4"));
    EXPECT_FALSE(handler.satellites().at("0-4").used);
}

TEST_F(KLTRHandlerTest, CourseAndIdentity) {
    feed(record<Message_w>([](Bytes&) {}));
    EXPECT_EQ(status.course, 0.0);
    // A value different from the one fed next, so that the check after it proves a write.
    status.course = 12.0;
    const auto w =
        record<Message_w>([](Bytes& p) { field_of(&Message_w::course).put_value(p, 90.0); });
    feed(w);
    // Compared with the decoded field instead of 90.0, so that any rounding in the field's stored
    // form does not matter.
    EXPECT_EQ(status.course, w.course);

    const auto v = record<Message_v>([](Bytes& p) {
        field_of(&Message_v::factory_number).put_raw(p, 1234);
        field_of(&Message_v::physical_number).put_raw(p, 99);
        field_of(&Message_v::version_major).put_raw(p, 1);
    });
    feed(v);
    ASSERT_EQ(notifications.devices.size(), 1u);
    const auto& device = notifications.devices.front();
    EXPECT_EQ(device.receiver_model, v.receiver_model());
    EXPECT_EQ(device.factory_number, "1234");
    EXPECT_EQ(device.physical_number, "99");
    EXPECT_EQ(device.firmware_version, v.firmware_version());
}

// A satellite and a solution come first so that there is something to spoil: an accepted satellite
// would restart the table and clear the end mark, and an accepted solution would move the
// position.
TEST_F(KLTRHandlerTest, RecordsWhoseChecksumFailedLeaveEverythingAlone) {
    feed(satellite(3, true));
    feed(solution(2, 1, 0));
    const GNSSStatus before = status;
    const SatelliteMap table = handler.satellites();

    const auto x = damaged<Message_x>([](Bytes& p) {
        field_of(&Message_x::status).put_raw(p, 2);
        field_of(&Message_x::z).put_value(p, 5e7);  // 43,000 km up
    });
    const auto r = damaged<Message_r>([](Bytes& p) {
        field_of(&Message_r::sv_num).put_raw(p, 9);
        field_of(&Message_r::status).put_value(p, 1);
    });
    const auto w =
        damaged<Message_w>([](Bytes& p) { field_of(&Message_w::course).put_value(p, 90.0); });
    const auto v =
        damaged<Message_v>([](Bytes& p) { field_of(&Message_v::factory_number).put_raw(p, 1234); });
    // Pointers to the common base let one loop feed four different record types without slicing
    // them.
    for (const KLTRRecord* record : std::initializer_list<const KLTRRecord*>{&r, &x, &w, &v}) {
        // Guards the test itself: if the damage had not broken the checksum, the checks below
        // would be testing the wrong thing.
        ASSERT_FALSE(record->vflg) << record->id;
        feed(*record);
    }
    EXPECT_EQ(status, before);
    EXPECT_EQ(handler.satellites(), table);
    EXPECT_TRUE(handler.got_final_message());
    EXPECT_TRUE(notifications.devices.empty());
}

// The solution is intact and would normally change the fix and the position, so the absent raw
// bytes alone must stop it.
TEST_F(KLTRHandlerTest, RecordWithoutRawBytesChangesNothing) {
    const GNSSStatus before = status;
    handler.apply(std::nullopt, solution(2, 3, 3));
    EXPECT_EQ(status, before);
}

}  // namespace
}  // namespace orbiscope
