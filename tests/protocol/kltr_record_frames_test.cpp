// SPDX-License-Identifier: GPL-3.0-or-later
// One frame of every record type, laid out byte by byte from the receiver's protocol tables, with
// the text form worked out by hand. Nothing here goes through the program's own field tables, so
// a field read at a wrong offset, width or sign shows up as a wrong text. Bytes the receiver
// leaves uninterpreted carry 0xA5 to show that they stay unread.
#include <gtest/gtest.h>

#include <cctype>
#include <string_view>

#include "kltr_test_payloads.h"
#include "orbiscope/protocol/kltr_reader.h"
#include "orbiscope/protocol/kltr_record.h"
#include "orbiscope/protocol/memory_stream.h"

using namespace orbiscope;

namespace {

struct HandFrame {
    const char* payload_hex;  // identifier to checksum, fields separated by spaces
    const char* text;
};

const HandFrame FRAMES[] = {
    // id status rcv_time x y z R_offset x_dot y_dot z_dot R_dot dT_GPS_GLN gdop sv_gps sv_gln leap
    // groups raim wn_gps check_sum
    {"78 02 149971F4 056F9A08 FDA52F10 09896801 00000190 FFEF 0008 0000 FFFD 00000003 "
     "0C 07 05 12 02 03 0929 5A11",
     "x(vflg=1, status=2, time=345600.500, X=2850000.250, Y=-1234567.500, Z=5000000.031, "
     "R_offset=12.500, X_dot=-1.062, Y_dot=0.500, Z_dot=0.000, R_dot=-0.1875, "
     "dT_GPS_GLN=0.09375, GDOP=1.50, nSv_GPS=7, nSv_GLN=5, leap_seconds=18, "
     "mode=GPS+GLONASS, raim=Fault is not corrected, wn_gps=2345)"},
    // id status rcv_time gps_wn latitude longitude altitude pSigma vel_e vel_n vel_h vSigma gspeed
    // heading check_sum
    {"7A 03 000003E9 0834 FFC7C000 FFFFFFFF FFFFFFDF 00000003 00180000 FFFC0000 "
     "00000069 00200000 002C0000 87080000 CD97",
     "z(vflg=1, status=3, time=1.001, wn=2100, lat=-1.000, lon=1165.084, alt=-1.031, "
     "pSigma=0.000001, vel_e=1.500, vel_n=-0.250, vel_u=0.000, vSigma=1.000000, "
     "gSpeed=2.750, heading=270.06)"},
    // id - rcv_time lat lon alt check_sum
    {"68 A5 05265BFF 0C15C733 083D6000 000012D0 181F",
     "h(vflg=1, time=86399.999, lat=55.000, lon=37.500, alt=150.500)"},
    // id - course vel_n vel_e vel_u - check_sum
    {"77 A5 8C9F FFFFFF80 00000300 00000001 A5A5A5A5A5A5 F7B3",
     "w(vflg=1, course=359.990, velN=-0.500, velE=3.000, velU=0.004)"},
    // id sv_num - lit_num - elev azim chan snr - pll phase_L1 delay_L1 doppler_L1 status phase_L2
    // delay_L2 check_sum
    {"72 28 A5 FD A5A5 FF 80 0B 2D A5 07 123456789ABC 00BC614E FFE91CA0 8001 "
     "000000001000 FFFFFFFF 7F78",
     "r(vflg=1, numSV=40, lit=-3, status=0x1, elv=89.6°, az=180.0°, numChan=11, SNR=45, "
     "ps_phase_L1=4886718345.670898, ps_delay_L1=0.0012345678, ps_doppler_L1=-150.0, "
     "ps_phase_L2=1.0, ps_delay_L2=0.4294967295)"},
    // id sv_num - lit_num - elev azim chan snr - pll phase_L1 delay_L1 doppler_L1 status phase_L2
    // delay_L2 check_sum
    {"72 05 A5 02 A5A5 FF 80 0B 2D A5 07 123456789ABC 00BC614E FFE91CA0 0001 "
     "000000001000 FFFFFFFF FE5A",
     "r(vflg=1, numSV=5, lit=p, status=-0x7fff, elv=89.6°, az=180.0°, numChan=11, SNR=45, "
     "ps_phase_L1=4886718345.670898, ps_delay_L1=0.0012345678, ps_doppler_L1=-150.0, "
     "ps_phase_L2=1.0, ps_delay_L2=0.4294967295)"},
    // id sv_num - counter snr - phase - ps_range[0:3] check_sum
    {"35 28 A5 C8 2A A5 FFFFFFFFF000 A5 123456 CEFB",
     "L5(vflg=True, svNum=40, counter=200, snr=42, phase=-1.0, psRange=0.0305419982)"},
    // id - sv_num reason check_sum
    {"73 A5 11 03 84A8", "s(vflg=1, svNum=17, reason=3)"},
    // id sv_num - lit - tb x y z x_dot y_dot z_dot x_dot_dot y_dot_dot z_dot_dot - tn gn - flag
    // check_sum
    {"65 29 A5 F9 A5A5 0025 FF439EB2 0165EC15 FFFAB9B2 00300000 FFF80000 00003039 FFFB "
     "0007 0000 A5A5 FFEF9DB3 0003 A5A5A5A5A5A5A5A5A5A5A5A5A5A5 DEADBEEF 8ED3",
     "e(vflg=1, svNum=41, lit=-7, tb=555, x=-6028.1630859375, y=11453.51025390625, "
     "z=-168.7880859375, x_dot=3.0, y_dot=-0.5, z_dot=0.011773109436035156, "
     "x_dot_dot=-4.6566128730773926e-09, y_dot_dot=6.51925802230835e-09, z_dot_dot=0.0, "
     "tn=-0.0009999992325901985, gn=2.7284841053187847e-12, flag=3735928559)"},
    // id sv_num tow - wn prec_health tgd iodc toc af2 af1 af0 iode cuc cus crc crs cic cis deltan
    // m0 e roota toe omega0 i0 omega omegadot idot - flag check_sum
    {"69 0C 00054600 A5A5 0929 0000 FFF7 004D 57E4 0000 FFFD FFFFCFC7 004D FF9C 00C8 "
     "1770 FD44 000A FFEC 2EE0 F8A432EB 02625A00 A10D3F80 57E4 3ADE68B1 2756CD00 "
     "FCB04A1D FFFF9E58 012C A5A5 00000001 AE42",
     "i(vflg=1, svNum=12, tow=345600, flag=1)"},
    // id status a0 a1 dtLs tot wnt wnLsf dn dtLsf check_sum
    {"75 01 FFFFFFF8 00000064 12 93 C8 C9 07 FE 58B6",
     "u(vflg=1, status=1, A0=-7.450580596923828e-09, A1=8.881784197001252e-14, LS=18, "
     "Tot=602112, WNt=200, WN_LSF=201, DN=7, LS_F=-2)"},
    // id status tau_c tau_gps nt n4 na b1 b2 kp check_sum
    {"6E 01 FFFFFC18 20000000 05B5 07 03E8 FE00 0001 02 80D0",
     "n(vflg=1, status=1, tauSys=-4.6566128730773926e-07, tauGps=0.5, Nt=1461, N4=7, "
     "Na=1000, B1=-0.5, B2=1.52587890625e-05, KP=2)"},
    // id model factory_number physical_number major minor patch build check_sum
    {"76 07 0003347D 00403199 03 02 01 0E E070",
     "v(vflg=1, Receiver model: КТ207.07, Factory number: 210045, "
     "Physical number: 4207001, Firmware version: 3.2.1-14)"},
};

}  // namespace

TEST(KLTRRecordFrames, EveryRecordTypeReadsFromItsBytes) {
    for (const HandFrame& hand : FRAMES) {
        const Bytes frame = "KLTR" + test::from_hex(hand.payload_hex);
        MemoryStream stream(frame);
        KLTRReader reader(stream);
        const ReadResult result = reader.read();
        ASSERT_TRUE(result.raw) << hand.text;
        EXPECT_EQ(*result.raw, frame) << hand.text;
        const auto* record = result.parsed ? result.parsed->as_record() : nullptr;
        ASSERT_NE(record, nullptr) << hand.text;
        EXPECT_TRUE(record->vflg) << hand.text;
        EXPECT_EQ(record->str(), hand.text);
    }
}
