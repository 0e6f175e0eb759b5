// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/protocol/kltr_solution_records.h"

#include <gtest/gtest.h>

#include "kltr_test_payloads.h"

using namespace orbiscope;
using namespace orbiscope::test;

namespace {

// A valid x payload shared by the text test and the altered checksum test. put_raw stores the
// integer as it stands, while put_value takes the scaled value. The values given to put_value are
// whole multiples of the field steps, 1/32 for positions and 1/16 for velocities, so they decode
// without rounding. z_dot is left at zero.
Bytes sample_x() {
    using M = Message_x;
    return payload_of<Message_x>([](Bytes& p) {
        field_of(&M::status).put_raw(p, 2);
        // The raw time is in milliseconds, so this is 345600.5 seconds.
        field_of(&M::rcv_time).put_raw(p, 345600500);
        field_of(&M::x).put_value(p, 2850000.25);
        field_of(&M::y).put_value(p, 2200000.125);
        field_of(&M::z).put_value(p, -5250000.03125);
        field_of(&M::R_offset).put_value(p, 12.5);
        field_of(&M::x_dot).put_value(p, -1.0625);
        field_of(&M::y_dot).put_value(p, 0.5);
        field_of(&M::R_dot).put_value(p, -0.1875);
        field_of(&M::dT_GPS_GLN).put_raw(p, 3);
        // GDOP counts eighths: 13 / 8 = 1.625.
        field_of(&M::gdop).put_raw(p, 13);
        field_of(&M::sv_num_gps).put_raw(p, 7);
        field_of(&M::sv_num_gln).put_raw(p, 5);
        field_of(&M::leap_seconds).put_raw(p, 18);
        field_of(&M::used_groups).put_raw(p, 2);
        field_of(&M::raim_status).put_raw(p, 0);
        field_of(&M::wn_gps).put_raw(p, 2345);
    });
}

}  // namespace

TEST(MessageX, DecodesEveryFieldIntoItsTextForm) {
    const Message_x x(sample_x());
    EXPECT_EQ(x.id, "x");
    EXPECT_TRUE(x.vflg);
    EXPECT_EQ(x.str(),
              "x(vflg=1, status=2, time=345600.500, X=2850000.250, Y=2200000.125, "
              "Z=-5250000.031, R_offset=12.500, X_dot=-1.062, Y_dot=0.500, Z_dot=0.000, "
              "R_dot=-0.1875, dT_GPS_GLN=0.09375, GDOP=1.62, nSv_GPS=7, nSv_GLN=5, "
              "leap_seconds=18, mode=GPS+GLONASS, raim=OK, wn_gps=2345)");
    EXPECT_TRUE(x.good());
    EXPECT_FALSE(x.wrong());
    // The receive time comes back in seconds as it is, with neither the 18 leap seconds nor
    // dT_GPS_GLN added.
    EXPECT_DOUBLE_EQ(x.time_gps(), 345600.5);
}

// Bytes are placed by plain offset, without the field helpers, so a wrong offset in the field
// table cannot cancel itself out by being used for both writing and reading.
TEST(MessageX, ReadsBigEndianSignedFieldsAtTheirOffsets) {
    // x = 6378137 m: raw 6378137 * 32 = 0x0C2A5320, written by hand.
    Bytes payload(Message_x::payload_len, '\0');
    payload[0] = 'x';
    // Each replacement is as long as the range it replaces. A different length would shift the
    // later fields and change the payload size.
    payload.replace(6, 4, bytes({0x0C, 0x2A, 0x53, 0x20}));
    payload.replace(22, 2, bytes({0xFF, 0xF0}));  // x_dot -16 raw = -1 m/s
    payload.replace(40, 2, bytes({0x09, 0x29}));  // week 2345
    // Sealing has to come after the last edit, because the checksum covers the bytes changed
    // above.
    const Message_x x(seal(payload));
    EXPECT_DOUBLE_EQ(x.x, 6378137.0);
    EXPECT_DOUBLE_EQ(x.x_dot, -1.0);
    EXPECT_EQ(x.wn_gps, 2345);
    // With y and z at zero, the point lies on the equator at longitude zero. The x value is the
    // equatorial radius of the WGS 84 ellipsoid, so the height comes out as zero, give or take
    // rounding.
    const Lla lla = x.lla();
    EXPECT_DOUBLE_EQ(lla.lat, 0.0);
    EXPECT_DOUBLE_EQ(lla.lon, 0.0);
    EXPECT_NEAR(lla.alt, 0.0, 1e-9);
    EXPECT_NE(x.str().find("mode=GPS-only"), std::string::npos);
}

// Only 0, 2 and 4 name a mode; the values between them and 255 give N/A. RAIM has texts for 0 to
// 4, and 5 falls through to N/A. The fields do not depend on each other, so one row tests a value
// of each.
TEST(MessageX, ModeAndRaimTexts) {
    struct Case {
        int used_groups, raim;
        const char* mode;
        const char* raim_text;
    };
    const Case cases[] = {
        {0, 0, "GPS-only", "OK"},
        {2, 1, "GPS+GLONASS", "Not available"},
        {4, 2, "GLONASS-only", "Fault corrected"},
        {1, 3, "N/A", "Fault is not corrected"},
        {255, 4, "N/A", "Disabled"},
        {3, 5, "N/A", "N/A"},
    };
    for (const auto& c : cases) {
        const Message_x x(payload_of<Message_x>([&](Bytes& p) {
            field_of(&Message_x::used_groups).put_raw(p, c.used_groups);
            field_of(&Message_x::raim_status).put_raw(p, c.raim);
        }));
        const std::string text = x.str();
        // The label in front and the comma behind pin the whole value, so a longer text that
        // merely starts the same way does not pass.
        EXPECT_NE(text.find(std::string("mode=") + c.mode + ","), std::string::npos) << text;
        EXPECT_NE(text.find(std::string("raim=") + c.raim_text + ","), std::string::npos) << text;
    }
}

// Raw speeds of 48 and 64 sixteenths are 3 and 4 m/s, which combine to 5. Status 6 adds bit 4 to
// the 2 used in sample_x: wrong() turns true while good() stays true, so the two are not opposites
// and a caller has to ask both.
TEST(MessageX, SpeedAndStatusBits) {
    const Message_x x(payload_of<Message_x>([](Bytes& p) {
        field_of(&Message_x::x_dot).put_raw(p, 48);
        field_of(&Message_x::y_dot).put_raw(p, 64);
        field_of(&Message_x::status).put_raw(p, 6);
    }));
    EXPECT_DOUBLE_EQ(x.speed(), 5.0);
    EXPECT_TRUE(x.good());
    EXPECT_TRUE(x.wrong());
}

// Angles count 1/1024 of an arc second, so -3600 * 1024 is -1 degree, and the largest raw
// longitude is 4294967295 / 3686400, about 1165.084. Altitude counts 1/32, which turns -33 into
// -1.03125.
TEST(MessageZ, DecodesEveryFieldIntoItsTextForm) {
    using M = Message_z;
    const Message_z z(payload_of<Message_z>([](Bytes& p) {
        field_of(&M::status_solution).put_raw(p, 3);
        field_of(&M::rcv_time).put_raw(p, 1001);
        field_of(&M::gps_wn).put_raw(p, 2100);
        field_of(&M::latitude).put_raw(p, -3600 * 1024);
        field_of(&M::longitude).put_raw(p, 0xFFFFFFFF);
        field_of(&M::altitude).put_raw(p, -33);
        field_of(&M::pSigma).put_raw(p, 3);
        field_of(&M::velocity_e).put_value(p, 1.5);
        field_of(&M::velocity_n).put_value(p, -0.25);
        // Too small for the three decimals of the text, so it must print as 0.000. The text calls
        // this field vel_u.
        field_of(&M::velocity_h).put_value(p, 0.0001);
        field_of(&M::vSigma).put_raw(p, 1 << 21);
        field_of(&M::ground_speed).put_value(p, 2.75);
        field_of(&M::heading).put_value(p, 270.125);
    }));
    EXPECT_DOUBLE_EQ(z.latitude, -1.0);
    EXPECT_NEAR(z.longitude, 1165.08, 0.01);  // unsigned and not wrapped
    EXPECT_EQ(z.str(),
              "z(vflg=1, status=3, time=1.001, wn=2100, lat=-1.000, lon=1165.084, alt=-1.031, "
              "pSigma=0.000001, vel_e=1.500, vel_n=-0.250, vel_u=0.000, vSigma=1.000000, "
              "gSpeed=2.750, heading=270.12)");
}

// The extra 1843 on the latitude is just under 0.0005 degrees (1843 / 3686400), the most that
// still rounds down to 55.000.
TEST(MessageH, DecodesEveryFieldIntoItsTextForm) {
    using M = Message_h;
    const Message_h h(payload_of<Message_h>([](Bytes& p) {
        field_of(&M::rcv_time).put_raw(p, 86399999);
        field_of(&M::lat).put_raw(p, 55 * 3600 * 1024 + 1843);
        field_of(&M::lon).put_raw(p, 37 * 3600 * 1024);
        field_of(&M::alt).put_raw(p, 150 * 32 + 16);
    }));
    EXPECT_EQ(h.str(), "h(vflg=1, time=86399.999, lat=55.000, lon=37.000, alt=150.500)");
}

// Course counts hundredths of a degree and the velocities 1/256, so -128 gives -0.5, 768 gives 3,
// and a single step of 0.00390625 prints as 0.004.
TEST(MessageW, CourseAndVelocities) {
    using M = Message_w;
    const Message_w w(payload_of<Message_w>([](Bytes& p) {
        field_of(&M::course).put_raw(p, 35999);
        field_of(&M::vel_n).put_raw(p, -128);
        field_of(&M::vel_e).put_raw(p, 256 * 3);
        field_of(&M::vel_u).put_raw(p, 1);
    }));
    EXPECT_DOUBLE_EQ(w.course, 359.99);
    EXPECT_EQ(w.str(), "w(vflg=1, course=359.990, velN=-0.500, velE=3.000, velU=0.004)");
}

// A failed checksum does not stop decoding or throw. The fields are still filled in, so a caller
// must look at vflg before using them.
TEST(SolutionRecords, AlteredChecksumOnlyClearsTheFlag) {
    Bytes payload = sample_x();
    const std::string good_text = Message_x(payload).str();
    // The last byte belongs to the checksum alone, so no field value changes with it.
    payload[Message_x::payload_len - 1] ^= 0x01;
    const Message_x altered(payload);
    EXPECT_FALSE(altered.vflg);
    // Everything after the flag has to match the text of the unaltered payload.
    EXPECT_EQ(altered.str(), "x(vflg=0" + good_text.substr(std::string("x(vflg=1").size()));
}

// Unlike a bad checksum, a wrong length is refused with an exception. The payload is one byte
// short, but its first byte is the right identifier, so the length is what is at fault.
TEST(SolutionRecords, RefuseAPayloadOfTheWrongLength) {
    EXPECT_THROW(Message_w(Bytes(Message_w::payload_len - 1, 'w')), std::invalid_argument);
}
