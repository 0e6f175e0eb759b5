// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/protocol/kltr_satellite_records.h"

#include <gtest/gtest.h>

#include "kltr_test_payloads.h"
#include "orbiscope/protocol/text_format.h"

using namespace orbiscope;
using namespace orbiscope::test;

namespace {

// Leaves every field but these two at zero. The status word goes in raw, before the bias of 0x8000
// is taken off, so a caller who wants a decoded status of 0 must pass 0x8000, not 0.
Bytes r_payload(int sv_num, int status_word) {
    return payload_of<Message_r>([&](Bytes& p) {
        field_of(&Message_r::sv_num).put_raw(p, sv_num);
        field_of(&Message_r::status).put_raw(p, status_word);
    });
}

// Model and build take one byte each, so arguments must stay within 0 to 255. The two closing
// zeros hold the place of the checksum, which seal fills in; without it the record would decode
// with vflg=0.
Bytes v_payload(int model, int build) {
    // id, model, factory 0x00012345, physical 0x0A0B0C0D, version 2.1.0 and build
    return seal(
        bytes({'v', model, 0x00, 0x01, 0x23, 0x45, 0x0A, 0x0B, 0x0C, 0x0D, 2, 1, 0, build, 0, 0}));
}

}  // namespace

// Raw integers go in and scaled values come out, so each expected number follows from a field's
// factor. Elevation counts 90/256 of a degree (128 gives 45.0), azimuth 360/256 (64 gives 90.0),
// phase 1/4096 (4096 * 1000 + 2048 gives 1000.5), delay 1e-10 and Doppler 1e-4 (-25000 gives
// -2.5).
TEST(MessageR, DecodesEveryFieldIntoItsTextForm) {
    using M = Message_r;
    const Message_r r(payload_of<Message_r>([](Bytes& p) {
        field_of(&M::sv_num).put_raw(p, 40);
        field_of(&M::lit_num).put_raw(p, -3);
        field_of(&M::elev).put_raw(p, 128);
        field_of(&M::azim).put_raw(p, 64);
        field_of(&M::chan_num).put_raw(p, 12);
        field_of(&M::snr).put_raw(p, 45);
        field_of(&M::pll_residual).put_raw(p, 7);
        field_of(&M::ps_phase_L1).put_raw(p, 4096 * 1000 + 2048);
        field_of(&M::ps_delay_L1).put_raw(p, 12345);
        field_of(&M::ps_doppler_L1).put_raw(p, -25000);
        field_of(&M::status).put_raw(p, 0x8003);
        // All 48 bits set must read as a large positive phase, 2^36 less 1/4096. A signed read
        // would give -1/4096 instead. The all-ones delay below checks the same for 32 bits.
        field_of(&M::ps_phase_L2).put_raw(p, (std::int64_t{1} << 48) - 1);
        field_of(&M::ps_delay_L2).put_raw(p, 0xFFFFFFFF);
    }));
    // The text form leaves this field out, so it needs a check of its own.
    EXPECT_EQ(r.pll_residual, 7);
    EXPECT_EQ(r.system(), "gln");
    EXPECT_EQ(r.str(),
              "r(vflg=1, numSV=40, lit=-3, status=0x3, elv=45.0\u00b0, az=90.0\u00b0, numChan=12, "
              "SNR=45, ps_phase_L1=1000.5, ps_delay_L1=1.2345e-06, ps_doppler_L1=-2.5, "
              "ps_phase_L2=68719476735.999756, ps_delay_L2=0.4294967295)");
}

// The system and the letter follow different rules. Numbers 32 and 33 sit on either side of the
// GPS to GLONASS border. Both 0 and 60 belong to no system, yet 0 prints the letter p like the GPS
// numbers, while 60 prints the stored lit_num, which is zero here.
TEST(MessageR, SystemAndLetterBySatelliteNumber) {
    struct Case {
        int sv_num;
        std::optional<std::string> system;
        const char* lit;
    };
    const Case cases[] = {{1, "gps", "lit=p"},        {32, "gps", "lit=p"},
                          {33, "gln", "lit=0"},       {57, "gln", "lit=0"},
                          {0, std::nullopt, "lit=p"}, {60, std::nullopt, "lit=0"}};
    for (const auto& c : cases) {
        const Message_r r(r_payload(c.sv_num, 0x8000));
        EXPECT_EQ(r.system(), c.system) << c.sv_num;
        EXPECT_NE(r.str().find(c.lit), std::string::npos) << r.str();
    }
}

// The decoded status is the word less 0x8000: 0x0001 gives 1 - 32768 = -32767, printed as a minus
// sign and the hex magnitude 0x7fff. The comma in each expected text ends the number, so 0x1
// cannot match the start of a longer value.
TEST(MessageR, StatusWordIsBiasedAndBitZeroMeansUsed) {
    struct Case {
        int word;
        std::int64_t status;
        const char* text;
    };
    const Case cases[] = {{0x8001, 1, "status=0x1,"},
                          {0x0001, -32767, "status=-0x7fff,"},
                          {0x8000, 0, "status=0x0,"},
                          {0xFFFF, 32767, "status=0x7fff,"}};
    for (const auto& c : cases) {
        const Message_r r(r_payload(5, c.word));
        EXPECT_EQ(r.status, c.status);
        // The bias is even, so taking it off leaves bit 0 as it was, even when the result is
        // negative: -32767 is still odd. Code that tests this bit can therefore use the decoded
        // status directly.
        EXPECT_EQ((r.status & 1) != 0, (c.word & 1) != 0);
        EXPECT_NE(r.str().find(c.text), std::string::npos) << r.str();
    }
}

// A full byte stops one step short of the right angle and the full circle: 255 * 90 / 256 =
// 89.6484375 and 255 * 360 / 256 = 358.59375. The text keeps one decimal of each.
TEST(MessageR, LargestElevationAndAzimuth) {
    const Message_r r(payload_of<Message_r>([](Bytes& p) {
        field_of(&Message_r::elev).put_raw(p, 255);
        field_of(&Message_r::azim).put_raw(p, 255);
    }));
    EXPECT_DOUBLE_EQ(r.elev, 89.6484375);
    EXPECT_DOUBLE_EQ(r.azim, 358.59375);
    EXPECT_NE(r.str().find("elv=89.6\u00b0, az=358.6\u00b0"), std::string::npos);
}

// The four bytes of ps_range start at offset 13, but the checksum starts at 16, so the lowest
// range byte is also the high byte of the checksum. Its value is known only after sealing.
TEST(Message5, PseudoRangeSharesItsLastByteWithTheChecksum) {
    const Bytes payload =
        seal(bytes({'5', 9, 0, 200, 41, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFD, 0, 0, 1, 0, 0, 0}));
    const Message_5 m(payload);
    EXPECT_TRUE(m.vflg);
    EXPECT_EQ(m.sv_num, 9);
    EXPECT_EQ(m.counter, 200);
    EXPECT_EQ(m.snr, 41);
    EXPECT_DOUBLE_EQ(m.phase, -3.0 / 4096);
    // The three bytes the range has to itself are 00 01 00. The words before the checksum add up
    // to 0x5FCC modulo 2^16, so the fourth byte is 0x5F and the raw range is 0x0001005F, or 65631,
    // which makes 6.5631e-06.
    const std::int64_t range_raw = (0x000100 << 8) | (m.check_sum >> 8);
    EXPECT_DOUBLE_EQ(m.ps_range, static_cast<double>(range_raw) * 1e-10);
    EXPECT_EQ(m.str(),
              "L5(vflg=True, svNum=9, counter=200, snr=41, phase=-0.000732421875, psRange=" +
                  text::shortest(m.ps_range) + ")");
    Bytes broken = payload;
    // Byte 17 is the low half of the checksum and lies outside the range field, so the flip spoils
    // only the check. This record prints its flag as True or False where the others print 1 or 0.
    broken[17] ^= 0x10;
    EXPECT_EQ(Message_5(broken).str().substr(0, 14), "L5(vflg=False,");
}

// The checksum is typed in rather than sealed, which tests the sum rule without the helper:
// big-endian 16-bit words, added up to the checksum itself. The zero after the identifier is not
// shown in the text.
TEST(MessageS, HandWrittenFrame) {
    // Word sum: 0x7300 + 0x0502 = 0x7802.
    const Message_s s(bytes({'s', 0x00, 0x05, 0x02, 0x78, 0x02}));
    EXPECT_TRUE(s.vflg);
    EXPECT_EQ(s.str(), "s(vflg=1, svNum=5, reason=2)");
}

// Positions count 1/2048, velocities 2^-20, accelerations and tn 2^-30, and gn 2^-40. So x is
// -12345 / 2048 = -6.02783203125 and gn is -2 * 2^-40. Fields that are not set, such as z_dot,
// must print as 0.0.
TEST(MessageE, DecodesEveryFieldIntoItsTextForm) {
    using M = Message_e;
    const Message_e e(payload_of<Message_e>([](Bytes& p) {
        field_of(&M::sv_num).put_raw(p, 45);
        field_of(&M::lit).put_raw(p, -7);
        field_of(&M::tb).put_raw(p, 3);
        field_of(&M::x).put_raw(p, -12345);
        field_of(&M::y).put_raw(p, 0x7FFFFFFF);
        field_of(&M::z).put_raw(p, 2048);
        field_of(&M::x_dot).put_raw(p, 1);
        field_of(&M::y_dot).put_raw(p, -1048576);
        field_of(&M::x_dot_dot).put_raw(p, -1);
        field_of(&M::z_dot_dot).put_raw(p, 100);
        field_of(&M::tn).put_raw(p, -1);
        field_of(&M::gn).put_raw(p, -2);
        // All bits set must print as 4294967295, which shows that the flag is read as unsigned.
        field_of(&M::flag).put_raw(p, 0xFFFFFFFF);
    }));
    // The raw value counts steps of 15, so 3 becomes 45.
    EXPECT_EQ(e.tb, 45);
    EXPECT_EQ(e.str(),
              "e(vflg=1, svNum=45, lit=-7, tb=45, x=-6.02783203125, y=1048575.9995117188, z=1.0, "
              "x_dot=9.5367431640625e-07, y_dot=-1.0, z_dot=0.0, x_dot_dot=-9.313225746154785e-10, "
              "y_dot_dot=0.0, z_dot_dot=9.313225746154785e-08, tn=-9.313225746154785e-10, "
              "gn=-1.8189894035458565e-12, flag=4294967295)");
}

// The text carries just the satellite number, tow and flag, so a wrong factor in another field
// would not show there. Those fields are compared one by one.
TEST(MessageI, ShowsOnlyItsKeyFields) {
    using M = Message_i;
    const Message_i i(payload_of<Message_i>([](Bytes& p) {
        field_of(&M::sv_num).put_raw(p, 17);
        field_of(&M::tow).put_raw(p, 604784);
        field_of(&M::toc).put_raw(p, 100);
        field_of(&M::toe).put_raw(p, 0xFFFF);
        field_of(&M::e).put_raw(p, 1 << 30);
        field_of(&M::roota).put_raw(p, 5153 << 19);
        field_of(&M::af0).put_raw(p, -(1 << 20));
        field_of(&M::flag).put_raw(p, 3);
    }));
    EXPECT_EQ(i.toc, 1600);
    // The largest raw toe becomes 1048560, which no longer fits in 16 bits, so the member must be
    // wider than the field in the payload.
    EXPECT_EQ(i.toe, 0xFFFF * 16);
    EXPECT_DOUBLE_EQ(i.e, 0.125);
    EXPECT_DOUBLE_EQ(i.roota, 5153.0);
    // The factor is 2^-31, so a raw -(2^20) gives -2^-11.
    EXPECT_DOUBLE_EQ(i.af0, -1.0 / 2048);
    EXPECT_EQ(i.str(), "i(vflg=1, svNum=17, tow=604784, flag=3)");
}

// Tot counts steps of 4096, so 147 becomes 602112. A0 and A1 scale by 2^-30 and 2^-50. The week
// bytes 200 and 137 lie above 127 and must stay positive, while dtLsf is signed and keeps its -1.
TEST(MessageU, DecodesEveryFieldIntoItsTextForm) {
    using M = Message_u;
    const Message_u u(payload_of<Message_u>([](Bytes& p) {
        field_of(&M::status).put_raw(p, 1);
        field_of(&M::a0).put_raw(p, 5);
        field_of(&M::a1).put_raw(p, -7);
        field_of(&M::dtLs).put_raw(p, 18);
        field_of(&M::tot).put_raw(p, 147);
        field_of(&M::wnt).put_raw(p, 200);
        field_of(&M::wnLsf).put_raw(p, 137);
        field_of(&M::dn).put_raw(p, 7);
        field_of(&M::dtLsf).put_raw(p, -1);
    }));
    EXPECT_EQ(u.str(),
              "u(vflg=1, status=1, A0=4.6566128730773926e-09, A1=-6.217248937900877e-15, LS=18, "
              "Tot=602112, WNt=200, WN_LSF=137, DN=7, LS_F=-1)");
}

// The two time corrections have different factors: tau_c counts 2^-31 and tau_gps 2^-30. Swapping
// them would double one and halve the other. B1 counts 1/1024, so -512 gives -0.5, and B2 counts
// 2^-16.
TEST(MessageN, DecodesEveryFieldIntoItsTextForm) {
    using M = Message_n;
    const Message_n n(payload_of<Message_n>([](Bytes& p) {
        field_of(&M::status).put_raw(p, 2);
        field_of(&M::tau_c).put_raw(p, -9);
        field_of(&M::tau_gps).put_raw(p, 1000);
        field_of(&M::nt).put_raw(p, 1461);
        field_of(&M::n4).put_raw(p, 8);
        field_of(&M::na).put_raw(p, 700);
        field_of(&M::b1).put_raw(p, -512);
        field_of(&M::b2).put_raw(p, 3);
        field_of(&M::kp).put_raw(p, 1);
    }));
    EXPECT_EQ(n.str(),
              "n(vflg=1, status=2, tauSys=-4.190951585769653e-09, tauGps=9.313225746154785e-07, "
              "Nt=1461, N4=8, Na=700, B1=-0.5, B2=4.57763671875e-05, KP=1)");
}

// The model number is padded to two digits, so 7 prints as 07. A build number of zero is left out
// of the firmware version.
TEST(MessageV, IdentityTexts) {
    const Message_v release(v_payload(7, 0));
    EXPECT_EQ(release.receiver_model(), "\u041a\u0422207.07");
    EXPECT_EQ(release.firmware_version(), "2.1.0");
    EXPECT_EQ(release.factory_number, 0x12345);
    EXPECT_EQ(release.physical_number, 0x0A0B0C0D);
    EXPECT_EQ(release.str(),
              "v(vflg=1, Receiver model: \u041a\u0422207.07, Factory number: 74565, "
              "Physical number: 168496141, Firmware version: 2.1.0)");

    // A build other than zero follows a dash, and a model of three digits is printed whole, not
    // cut to two.
    EXPECT_EQ(Message_v(v_payload(7, 5)).firmware_version(), "2.1.0-5");
    EXPECT_EQ(Message_v(v_payload(123, 0)).receiver_model(), "\u041a\u0422207.123");
}
