// Every record encoder is the exact inverse of its decoder: random field values, encoded and
// decoded again, come back unchanged.
#include <gtest/gtest.h>

#include "kltr-sim/kltr_record_encoder.h"
#include "kltr-sim/random_source.h"
#include "orbiscope/protocol/kltr_frame.h"
#include "orbiscope/protocol/kltr_satellite_records.h"
#include "orbiscope/protocol/kltr_solution_records.h"

using namespace kltrsim;
using namespace orbiscope;

namespace {

// Draws random field values, sends them through encode() and the matching decoder, and compares
// the two records member by member. Values takes width, sign and scale from the decoder's own
// Fields tables, so it draws only what the wire can hold. decoded() checks the frame, strips its
// four-character marker and hands the rest to the record type. Each test seeds its own Values with
// a fixed number and repeats the trip kRounds times, so no test depends on another. Members
// compare exactly, except where a decimal scale or a shared byte calls for a tolerance.
constexpr int kRounds = 200;

// A value the field can carry exactly: a random integer of its width times its factor.
class Values {
  public:
    explicit Values(std::uint64_t seed) : random_(seed) {}

    // Keeps the low bits of one random word and, for a signed field, reads them as two's
    // complement. With a width of 2, the word 65534 has its top bit (32768) set, so 65534 - 65536
    // wraps in unsigned arithmetic and the cast turns it into -2; the word 5 stays 5. The width
    // has to be from 1 to 7 bytes, because a shift by 64, or by -1 for a zero width, is undefined.
    std::int64_t raw(const Field& f) {
        const int bits = static_cast<int>(8 * f.width);
        const std::uint64_t word = random_.next() & ((std::uint64_t{1} << bits) - 1);
        const std::uint64_t sign_bit = std::uint64_t{1} << (bits - 1);
        if (f.is_signed && (word & sign_bit)) return static_cast<std::int64_t>(word - 2 * sign_bit);
        return static_cast<std::int64_t>(word);
    }
    // This product is the reference the decoder's result is held against. Converting the integer
    // to double loses nothing up to 53 bits, which covers widths of up to 6 bytes.
    double value(const Field& f) { return static_cast<double>(raw(f)) * f.scale; }
    // Drops any fraction, and the value must fit an int. A four-byte unsigned field can reach
    // 4294967295, beyond that range, so a field that wide needs raw().
    int whole(const Field& f) { return static_cast<int>(value(f)); }

  private:
    // Advances with each draw, so the order of the calls decides which field gets which number.
    RandomSource random_;
};

// The decoded record of an encoded frame, after checking the frame's outer shape.
template <class Record>
Record decoded(const Bytes& frame) {
    // payload_len leaves out the marker, hence the 4. These checks are not fatal: a frame of the
    // wrong length is reported and still goes to the decoder.
    EXPECT_EQ(frame.size(), Record::payload_len + 4);
    EXPECT_EQ(frame.substr(0, 4), "KLTR");
    // The decoder takes the payload alone. substr(4) throws if the frame is shorter than the
    // marker, which fails the test instead of reading out of range.
    const Record record(frame.substr(4));
    EXPECT_TRUE(record.vflg);
    // ID is a single character, so it becomes a one-character string to match the type of the
    // record's id.
    EXPECT_EQ(record.id, std::string(1, Record::ID));
    return record;
}

}  // namespace

TEST(KltrRecordEncoder, SolutionX) {
    Values v(1);
    using F = Message_x::Fields;
    for (int round = 0; round < kRounds; ++round) {
        // Braces evaluate from left to right, so the draws come in a fixed order, which the
        // arguments of a function call would not promise. The list is positional and has to follow
        // the member order of RecordX, while the checks below go by name.
        const RecordX in{v.whole(F::status),      v.raw(F::rcv_time),      v.value(F::x),
                         v.value(F::y),           v.value(F::z),           v.value(F::R_offset),
                         v.value(F::x_dot),       v.value(F::y_dot),       v.value(F::z_dot),
                         v.value(F::R_dot),       v.value(F::dT_GPS_GLN),  v.value(F::gdop),
                         v.whole(F::sv_num_gps),  v.whole(F::sv_num_gln),  v.whole(F::leap_seconds),
                         v.whole(F::used_groups), v.whole(F::raim_status), v.whole(F::wn_gps)};
        // encode() is picked by the record's type and the decoder by the template argument, so the
        // two have to be kept as a pair.
        const auto out = decoded<Message_x>(encode(in));
        EXPECT_EQ(out.status, in.status);
        EXPECT_EQ(out.rcv_time, in.rcv_time);
        // Equality of doubles holds only if encode() gets back the very integer that was drawn.
        // Dividing by the scale can land just below it, and cutting 2.9999999 down to 2 instead of
        // rounding it to 3 would fail here.
        EXPECT_EQ(out.x, in.x);
        EXPECT_EQ(out.y, in.y);
        EXPECT_EQ(out.z, in.z);
        EXPECT_EQ(out.R_offset, in.R_offset);
        EXPECT_EQ(out.x_dot, in.x_dot);
        EXPECT_EQ(out.y_dot, in.y_dot);
        EXPECT_EQ(out.z_dot, in.z_dot);
        EXPECT_EQ(out.R_dot, in.R_dot);
        EXPECT_EQ(out.dT_GPS_GLN, in.dT_GPS_GLN);
        EXPECT_EQ(out.gdop, in.gdop);
        EXPECT_EQ(out.sv_num_gps, in.sv_num_gps);
        EXPECT_EQ(out.sv_num_gln, in.sv_num_gln);
        EXPECT_EQ(out.leap_seconds, in.leap_seconds);
        EXPECT_EQ(out.used_groups, in.used_groups);
        EXPECT_EQ(out.raim_status, in.raim_status);
        EXPECT_EQ(out.wn_gps, in.wn_gps);
    }
}

TEST(KltrRecordEncoder, GeodeticZ) {
    Values v(2);
    using F = Message_z::Fields;
    for (int round = 0; round < kRounds; ++round) {
        // The week number stands third here, while RecordX has it last: the two solution records
        // do not share a layout.
        const RecordZ in{
            v.whole(F::status_solution), v.raw(F::rcv_time),     v.whole(F::gps_wn),
            v.value(F::latitude),        v.value(F::longitude),  v.value(F::altitude),
            v.value(F::pSigma),          v.value(F::velocity_e), v.value(F::velocity_n),
            v.value(F::velocity_h),      v.value(F::vSigma),     v.value(F::ground_speed),
            v.value(F::heading)};
        const auto out = decoded<Message_z>(encode(in));
        EXPECT_EQ(out.status_solution, in.status_solution);
        EXPECT_EQ(out.rcv_time, in.rcv_time);
        EXPECT_EQ(out.gps_wn, in.gps_wn);
        // The angles must come back bit for bit too; a tolerance here could hide the loss of one
        // step.
        EXPECT_EQ(out.latitude, in.latitude);
        EXPECT_EQ(out.longitude, in.longitude);
        EXPECT_EQ(out.altitude, in.altitude);
        EXPECT_EQ(out.pSigma, in.pSigma);
        EXPECT_EQ(out.velocity_e, in.velocity_e);
        EXPECT_EQ(out.velocity_n, in.velocity_n);
        EXPECT_EQ(out.velocity_h, in.velocity_h);
        EXPECT_EQ(out.vSigma, in.vSigma);
        EXPECT_EQ(out.ground_speed, in.ground_speed);
        EXPECT_EQ(out.heading, in.heading);
    }
}

TEST(KltrRecordEncoder, PositionHAndCourseW) {
    Values v(3);
    for (int round = 0; round < kRounds; ++round) {
        using H = Message_h::Fields;
        // Both records draw from the same Values, four numbers each per round, so a change to the
        // fields of h also shifts what w gets. No check depends on particular numbers.
        const RecordH h{v.raw(H::rcv_time), v.value(H::lat), v.value(H::lon), v.value(H::alt)};
        const auto out_h = decoded<Message_h>(encode(h));
        EXPECT_EQ(out_h.rcv_time, h.rcv_time);
        EXPECT_EQ(out_h.lat, h.lat);
        EXPECT_EQ(out_h.lon, h.lon);
        EXPECT_EQ(out_h.alt, h.alt);

        using W = Message_w::Fields;
        const RecordW w{v.value(W::course), v.value(W::vel_n), v.value(W::vel_e),
                        v.value(W::vel_u)};
        const auto out_w = decoded<Message_w>(encode(w));
        // EXPECT_DOUBLE_EQ accepts up to four units in the last place. That absorbs the rounding
        // but is far less than one step of 0.01, so a wrong integer still fails.
        EXPECT_DOUBLE_EQ(out_w.course, w.course);  // 0.01 is not a binary fraction
        EXPECT_EQ(out_w.vel_n, w.vel_n);
        EXPECT_EQ(out_w.vel_e, w.vel_e);
        EXPECT_EQ(out_w.vel_u, w.vel_u);
    }
}

TEST(KltrRecordEncoder, SatelliteR) {
    Values v(4);
    using F = Message_r::Fields;
    for (int round = 0; round < kRounds; ++round) {
        // status is the drawn integer less 32768: a drawn 32770 becomes 2. The encoder and the
        // decoder have to agree on that offset, or the status check below fails. It is the one
        // member here that is more than the raw number times its scale.
        const RecordR in{
            v.whole(F::sv_num),        v.whole(F::lit_num),        v.value(F::elev),
            v.value(F::azim),          v.whole(F::chan_num),       v.whole(F::snr),
            v.whole(F::pll_residual),  v.value(F::ps_phase_L1),    v.value(F::ps_delay_L1),
            v.value(F::ps_doppler_L1), v.whole(F::status) - 32768, v.value(F::ps_phase_L2),
            v.value(F::ps_delay_L2)};
        const auto out = decoded<Message_r>(encode(in));
        EXPECT_EQ(out.sv_num, in.sv_num);
        EXPECT_EQ(out.lit_num, in.lit_num);
        EXPECT_EQ(out.elev, in.elev);
        EXPECT_EQ(out.azim, in.azim);
        EXPECT_EQ(out.chan_num, in.chan_num);
        EXPECT_EQ(out.snr, in.snr);
        EXPECT_EQ(out.pll_residual, in.pll_residual);
        EXPECT_EQ(out.ps_phase_L1, in.ps_phase_L1);
        // Both delays and the Doppler value may differ in the last few binary digits, while the
        // two phases must match exactly.
        EXPECT_DOUBLE_EQ(out.ps_delay_L1, in.ps_delay_L1);
        EXPECT_DOUBLE_EQ(out.ps_doppler_L1, in.ps_doppler_L1);
        EXPECT_EQ(out.status, in.status);
        EXPECT_EQ(out.ps_phase_L2, in.ps_phase_L2);
        EXPECT_DOUBLE_EQ(out.ps_delay_L2, in.ps_delay_L2);
    }
}

TEST(KltrRecordEncoder, SecondFrequency5SharesItsLastRangeByteWithTheChecksum) {
    Values v(5);
    using F = Message_5::Fields;
    for (int round = 0; round < kRounds; ++round) {
        const Record5 in{v.whole(F::sv_num), v.whole(F::counter), v.whole(F::snr),
                         v.value(F::phase), v.value(F::ps_range)};
        // The frame is kept in a variable because one of its bytes is inspected after decoding.
        const Bytes frame = encode(in);
        const auto out = decoded<Message_5>(frame);
        EXPECT_EQ(out.sv_num, in.sv_num);
        EXPECT_EQ(out.counter, in.counter);
        EXPECT_EQ(out.snr, in.snr);
        EXPECT_EQ(out.phase, in.phase);
        // The range's lowest byte is given up to the checksum, so the decoded range can be wrong
        // by up to 255 of its smallest steps. The tolerance of 256 steps of 1e-10 just covers that
        // loss; the other members lose nothing and compare exactly.
        EXPECT_NEAR(out.ps_range, in.ps_range, 256e-10);
        // Payload byte 16, counted after the 4-byte marker, must hold the upper half of the
        // checksum. The cast matters where char is signed: for a checksum of 0x9C41 the byte would
        // read as -100 and not equal 156.
        EXPECT_EQ(static_cast<unsigned char>(frame[4 + 16]), out.check_sum >> 8);
    }
}

TEST(KltrRecordEncoder, EventS) {
    Values v(6);
    using F = Message_s::Fields;
    for (int round = 0; round < kRounds; ++round) {
        // With two whole numbers and no fractions, a failure here points at byte order, width or
        // framing rather than at rounding.
        const RecordS in{v.whole(F::sv_num), v.whole(F::reason)};
        const auto out = decoded<Message_s>(encode(in));
        EXPECT_EQ(out.sv_num, in.sv_num);
        EXPECT_EQ(out.reason, in.reason);
    }
}

TEST(KltrRecordEncoder, GlonassEphemerisE) {
    Values v(7);
    using F = Message_e::Fields;
    for (int round = 0; round < kRounds; ++round) {
        // The record holds fifteen times the drawn tb, so a drawn 6 is stored as 90 and encode()
        // has to divide it back. Multiplying here keeps the value to multiples of 15, the ones
        // that survive the trip.
        const RecordE in{v.whole(F::sv_num),    v.whole(F::lit),       v.raw(F::tb) * 15,
                         v.value(F::x),         v.value(F::y),         v.value(F::z),
                         v.value(F::x_dot),     v.value(F::y_dot),     v.value(F::z_dot),
                         v.value(F::x_dot_dot), v.value(F::y_dot_dot), v.value(F::z_dot_dot),
                         v.value(F::tn),        v.value(F::gn),        v.raw(F::flag)};
        const auto out = decoded<Message_e>(encode(in));
        EXPECT_EQ(out.sv_num, in.sv_num);
        EXPECT_EQ(out.lit, in.lit);
        EXPECT_EQ(out.tb, in.tb);
        EXPECT_EQ(out.x, in.x);
        EXPECT_EQ(out.y, in.y);
        EXPECT_EQ(out.z, in.z);
        EXPECT_EQ(out.x_dot, in.x_dot);
        EXPECT_EQ(out.y_dot, in.y_dot);
        EXPECT_EQ(out.z_dot, in.z_dot);
        EXPECT_EQ(out.x_dot_dot, in.x_dot_dot);
        EXPECT_EQ(out.y_dot_dot, in.y_dot_dot);
        EXPECT_EQ(out.z_dot_dot, in.z_dot_dot);
        EXPECT_EQ(out.tn, in.tn);
        EXPECT_EQ(out.gn, in.gn);
        EXPECT_EQ(out.flag, in.flag);
    }
}

TEST(KltrRecordEncoder, GpsEphemerisI) {
    Values v(8);
    using F = Message_i::Fields;
    for (int round = 0; round < kRounds; ++round) {
        // Filled by name, so nothing here relies on the member order of RecordI; the order of the
        // statements fixes the order of the draws. A member added to the record needs both an
        // assignment here and a check below, or it goes untested.
        RecordI in;
        in.sv_num = v.whole(F::sv_num);
        in.tow = v.raw(F::tow);
        in.wn = v.whole(F::wn);
        in.prec_health = v.whole(F::prec_health);
        in.tgd = v.value(F::tgd);
        in.iodc = v.whole(F::iodc);
        // The record's toc, and toe further down, are sixteen times the drawn integer: 3 becomes
        // 48. A value such as 50 has no whole integer behind it and could not come back unchanged.
        in.toc = v.raw(F::toc) * 16;
        in.af2 = v.value(F::af2);
        in.af1 = v.value(F::af1);
        in.af0 = v.value(F::af0);
        in.iode = v.whole(F::iode);
        in.cuc = v.value(F::cuc);
        in.cus = v.value(F::cus);
        in.crc = v.value(F::crc);
        in.crs = v.value(F::crs);
        in.cic = v.value(F::cic);
        in.cis = v.value(F::cis);
        in.deltan = v.value(F::deltan);
        in.m0 = v.value(F::m0);
        in.e = v.value(F::e);
        in.roota = v.value(F::roota);
        in.toe = v.raw(F::toe) * 16;
        in.omega0 = v.value(F::omega0);
        in.i0 = v.value(F::i0);
        in.omega = v.value(F::omega);
        in.omegadot = v.value(F::omegadot);
        in.idot = v.value(F::idot);
        in.flag = v.raw(F::flag);
        const auto out = decoded<Message_i>(encode(in));
        EXPECT_EQ(out.sv_num, in.sv_num);
        EXPECT_EQ(out.tow, in.tow);
        EXPECT_EQ(out.wn, in.wn);
        EXPECT_EQ(out.prec_health, in.prec_health);
        EXPECT_EQ(out.tgd, in.tgd);
        EXPECT_EQ(out.iodc, in.iodc);
        EXPECT_EQ(out.toc, in.toc);
        EXPECT_EQ(out.af2, in.af2);
        EXPECT_EQ(out.af1, in.af1);
        EXPECT_EQ(out.af0, in.af0);
        EXPECT_EQ(out.iode, in.iode);
        EXPECT_EQ(out.cuc, in.cuc);
        EXPECT_EQ(out.cus, in.cus);
        EXPECT_EQ(out.crc, in.crc);
        EXPECT_EQ(out.crs, in.crs);
        EXPECT_EQ(out.cic, in.cic);
        EXPECT_EQ(out.cis, in.cis);
        EXPECT_EQ(out.deltan, in.deltan);
        EXPECT_EQ(out.m0, in.m0);
        EXPECT_EQ(out.e, in.e);
        EXPECT_EQ(out.roota, in.roota);
        EXPECT_EQ(out.toe, in.toe);
        EXPECT_EQ(out.omega0, in.omega0);
        EXPECT_EQ(out.i0, in.i0);
        EXPECT_EQ(out.omega, in.omega);
        EXPECT_EQ(out.omegadot, in.omegadot);
        EXPECT_EQ(out.idot, in.idot);
        EXPECT_EQ(out.flag, in.flag);
    }
}

TEST(KltrRecordEncoder, TimeParametersUAndN) {
    Values v(9);
    for (int round = 0; round < kRounds; ++round) {
        using U = Message_u::Fields;
        // tot follows the same pattern with a factor of 4096: a drawn 2 is stored as 8192, and
        // encode() has to undo the multiplication.
        const RecordU u{v.whole(U::status), v.value(U::a0),       v.value(U::a1),
                        v.whole(U::dtLs),   v.raw(U::tot) * 4096, v.whole(U::wnt),
                        v.whole(U::wnLsf),  v.whole(U::dn),       v.whole(U::dtLsf)};
        const auto out_u = decoded<Message_u>(encode(u));
        EXPECT_EQ(out_u.status, u.status);
        EXPECT_EQ(out_u.a0, u.a0);
        EXPECT_EQ(out_u.a1, u.a1);
        EXPECT_EQ(out_u.dtLs, u.dtLs);
        EXPECT_EQ(out_u.tot, u.tot);
        EXPECT_EQ(out_u.wnt, u.wnt);
        EXPECT_EQ(out_u.wnLsf, u.wnLsf);
        EXPECT_EQ(out_u.dn, u.dn);
        EXPECT_EQ(out_u.dtLsf, u.dtLsf);

        using N = Message_n::Fields;
        // Continues the same random sequence after u, but travels in a frame of its own.
        const RecordN n{v.whole(N::status), v.value(N::tau_c), v.value(N::tau_gps),
                        v.whole(N::nt),     v.whole(N::n4),    v.whole(N::na),
                        v.value(N::b1),     v.value(N::b2),    v.whole(N::kp)};
        const auto out_n = decoded<Message_n>(encode(n));
        EXPECT_EQ(out_n.status, n.status);
        EXPECT_EQ(out_n.tau_c, n.tau_c);
        EXPECT_EQ(out_n.tau_gps, n.tau_gps);
        EXPECT_EQ(out_n.nt, n.nt);
        EXPECT_EQ(out_n.n4, n.n4);
        EXPECT_EQ(out_n.na, n.na);
        EXPECT_EQ(out_n.b1, n.b1);
        EXPECT_EQ(out_n.b2, n.b2);
        EXPECT_EQ(out_n.kp, n.kp);
    }
}

TEST(KltrRecordEncoder, IdentityV) {
    Values v(10);
    using F = Message_v::Fields;
    for (int round = 0; round < kRounds; ++round) {
        // Both long numbers go through raw() because whole() would push values above 2147483647
        // through int. The casts are explicit because braces reject an implicit narrowing from 64
        // to 32 bits.
        const RecordV in{v.whole(F::model),
                         static_cast<std::uint32_t>(v.raw(F::factory_number)),
                         static_cast<std::uint32_t>(v.raw(F::physical_number)),
                         v.whole(F::version_major),
                         v.whole(F::version_minor),
                         v.whole(F::version_patch),
                         v.whole(F::version_build)};
        const auto out = decoded<Message_v>(encode(in));
        EXPECT_EQ(out.model, in.model);
        EXPECT_EQ(out.factory_number, in.factory_number);
        EXPECT_EQ(out.physical_number, in.physical_number);
        // The record names these four members without the version_ prefix that the decoder uses.
        EXPECT_EQ(out.version_major, in.major);
        EXPECT_EQ(out.version_minor, in.minor);
        EXPECT_EQ(out.version_patch, in.patch);
        EXPECT_EQ(out.version_build, in.build);
    }
    // Fixed numbers check the two texts built from a decoded record. Model 7 is expected as two
    // digits, 07, and 2, 1, 0, 5 as 2.1.0-5, with a dash before the build. The two long numbers
    // appear in neither text.
    const auto identity = decoded<Message_v>(encode(RecordV{7, 210045, 4207001, 2, 1, 0, 5}));
    EXPECT_EQ(identity.receiver_model(), "КТ207.07");
    EXPECT_EQ(identity.firmware_version(), "2.1.0-5");
}
