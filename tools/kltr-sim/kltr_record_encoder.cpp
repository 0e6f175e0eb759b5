/*
 * Turns plain record structs into complete KLTR frames. Each encode overload creates a zeroed
 * payload for its message type, puts the struct's values in through that type's field table, and
 * lets the payload build the frame as the last step. The fields are matched by name, so the order
 * of the put calls need not follow the record's layout. Nothing is kept between calls. Values are
 * passed on as given, with no range checks here, so limits and units are the caller's concern.
 */
#include "kltr-sim/kltr_record_encoder.h"

#include "orbiscope/protocol/kltr_field.h"
#include "orbiscope/protocol/kltr_frame.h"
#include "orbiscope/protocol/kltr_satellite_records.h"
#include "orbiscope/protocol/kltr_solution_records.h"

namespace kltrsim {
namespace {

using orbiscope::Bytes;
using orbiscope::Field;

// A zeroed payload of the record's length; fields go in through the decoder's table, and the
// frame gets the checksum of everything before the last two bytes.
template <class Record>
class Payload {
  public:
    // Byte 0 is the record ID, and payload_len counts it. A field that is never put stays zero
    // bytes.
    Payload() : bytes_(Record::payload_len, '\0') { bytes_[0] = Record::ID; }

    // Every value travels as a double, which is exact for integers up to 2^53, so millisecond
    // times and 32-bit numbers lose nothing on the way. Returning the payload itself allows the
    // chained calls.
    Payload& put(const Field& field, double value) {
        field.put_value(bytes_, value);
        return *this;
    }

    // The ID goes to build_frame separately, so the view skips byte 0 and also leaves out the two
    // checksum bytes: a payload_len of 30 passes on bytes 1 to 27. The length must be at least 3,
    // or the subtraction makes no sense.
    Bytes frame() const {
        return orbiscope::build_frame(Record::ID,
                                      std::string_view(bytes_).substr(1, Record::payload_len - 3));
    }

  private:
    Bytes bytes_;
};

}  // namespace

// The GDOP is not capped here, unlike in solution_record, which stops at 31.875.
Bytes encode(const RecordX& r) {
    using F = orbiscope::Message_x::Fields;
    return Payload<orbiscope::Message_x>()
        .put(F::status, r.status)
        .put(F::rcv_time, static_cast<double>(r.rcv_time))
        .put(F::x, r.x)
        .put(F::y, r.y)
        .put(F::z, r.z)
        .put(F::R_offset, r.R_offset)
        .put(F::x_dot, r.x_dot)
        .put(F::y_dot, r.y_dot)
        .put(F::z_dot, r.z_dot)
        .put(F::R_dot, r.R_dot)
        .put(F::dT_GPS_GLN, r.dT_GPS_GLN)
        .put(F::gdop, r.gdop)
        .put(F::sv_num_gps, r.sv_num_gps)
        .put(F::sv_num_gln, r.sv_num_gln)
        .put(F::leap_seconds, r.leap_seconds)
        .put(F::used_groups, r.used_groups)
        .put(F::raim_status, r.raim_status)
        .put(F::wn_gps, r.wn_gps)
        .frame();
}

// Longitude is not wrapped here; geodetic_solution brings it to 0..360 before filling its own
// record.
Bytes encode(const RecordZ& r) {
    using F = orbiscope::Message_z::Fields;
    return Payload<orbiscope::Message_z>()
        .put(F::status_solution, r.status_solution)
        .put(F::rcv_time, static_cast<double>(r.rcv_time))
        .put(F::gps_wn, r.gps_wn)
        .put(F::latitude, r.latitude)
        .put(F::longitude, r.longitude)
        .put(F::altitude, r.altitude)
        .put(F::pSigma, r.pSigma)
        .put(F::velocity_e, r.velocity_e)
        .put(F::velocity_n, r.velocity_n)
        .put(F::velocity_h, r.velocity_h)
        .put(F::vSigma, r.vSigma)
        .put(F::ground_speed, r.ground_speed)
        .put(F::heading, r.heading)
        .frame();
}

// This record has no status field, so nothing in it tells whether the position is valid.
Bytes encode(const RecordH& r) {
    using F = orbiscope::Message_h::Fields;
    return Payload<orbiscope::Message_h>()
        .put(F::rcv_time, static_cast<double>(r.rcv_time))
        .put(F::lat, r.lat)
        .put(F::lon, r.lon)
        .put(F::alt, r.alt)
        .frame();
}

// Velocities are named north, east, up here but east, north, up in the "z" record. All are
// doubles, so the compiler will not notice a swap.
Bytes encode(const RecordW& r) {
    using F = orbiscope::Message_w::Fields;
    return Payload<orbiscope::Message_w>()
        .put(F::course, r.course)
        .put(F::vel_n, r.vel_n)
        .put(F::vel_e, r.vel_e)
        .put(F::vel_u, r.vel_u)
        .frame();
}

// The struct holds the status without its bias, so the bias is added back before the value is
// stored: a status of 1, a used satellite, goes out as 32769.
Bytes encode(const RecordR& r) {
    using M = orbiscope::Message_r;
    using F = M::Fields;
    return Payload<M>()
        .put(F::sv_num, r.sv_num)
        .put(F::lit_num, r.lit_num)
        .put(F::elev, r.elev)
        .put(F::azim, r.azim)
        .put(F::chan_num, r.chan_num)
        .put(F::snr, r.snr)
        .put(F::pll_residual, r.pll_residual)
        .put(F::ps_phase_L1, r.ps_phase_L1)
        .put(F::ps_delay_L1, r.ps_delay_L1)
        .put(F::ps_doppler_L1, r.ps_doppler_L1)
        .put(F::status, static_cast<double>(r.status + M::STATUS_BIAS))
        .put(F::ps_phase_L2, r.ps_phase_L2)
        .put(F::ps_delay_L2, r.ps_delay_L2)
        .frame();
}

// The last byte of ps_range lies in the two checksum bytes that frame() leaves out, so it is lost
// after the put; this is why the range arrives more coarsely than the field's own step.
Bytes encode(const Record5& r) {
    using F = orbiscope::Message_5::Fields;
    return Payload<orbiscope::Message_5>()
        .put(F::sv_num, r.sv_num)
        .put(F::counter, r.counter)
        .put(F::snr, r.snr)
        .put(F::phase, r.phase)
        .put(F::ps_range, r.ps_range)
        .frame();
}

// The reason is 1 for a satellite acquired and 2 for one lost, as in kltr_output.h.
Bytes encode(const RecordS& r) {
    using F = orbiscope::Message_s::Fields;
    return Payload<orbiscope::Message_s>()
        .put(F::sv_num, r.sv_num)
        .put(F::reason, r.reason)
        .frame();
}

// Keep tb on a quarter of an hour: 615 minutes is such a value, 620 is not.
Bytes encode(const RecordE& r) {
    using F = orbiscope::Message_e::Fields;
    return Payload<orbiscope::Message_e>()
        .put(F::sv_num, r.sv_num)
        .put(F::lit, r.lit)
        .put(F::tb, static_cast<double>(r.tb))
        .put(F::x, r.x)
        .put(F::y, r.y)
        .put(F::z, r.z)
        .put(F::x_dot, r.x_dot)
        .put(F::y_dot, r.y_dot)
        .put(F::z_dot, r.z_dot)
        .put(F::x_dot_dot, r.x_dot_dot)
        .put(F::y_dot_dot, r.y_dot_dot)
        .put(F::z_dot_dot, r.z_dot_dot)
        .put(F::tn, r.tn)
        .put(F::gn, r.gn)
        .put(F::flag, static_cast<double>(r.flag))
        .frame();
}

// Angles stay in semicircles, the unit gps_orbit.cpp expects when it multiplies by pi: an m0 of
// 0.5 is a quarter turn. Both toc and toe must be multiples of 16 s to come back unchanged.
Bytes encode(const RecordI& r) {
    using F = orbiscope::Message_i::Fields;
    return Payload<orbiscope::Message_i>()
        .put(F::sv_num, r.sv_num)
        .put(F::tow, static_cast<double>(r.tow))
        .put(F::wn, r.wn)
        .put(F::prec_health, r.prec_health)
        .put(F::tgd, r.tgd)
        .put(F::iodc, r.iodc)
        .put(F::toc, static_cast<double>(r.toc))
        .put(F::af2, r.af2)
        .put(F::af1, r.af1)
        .put(F::af0, r.af0)
        .put(F::iode, r.iode)
        .put(F::cuc, r.cuc)
        .put(F::cus, r.cus)
        .put(F::crc, r.crc)
        .put(F::crs, r.crs)
        .put(F::cic, r.cic)
        .put(F::cis, r.cis)
        .put(F::deltan, r.deltan)
        .put(F::m0, r.m0)
        .put(F::e, r.e)
        .put(F::roota, r.roota)
        .put(F::toe, static_cast<double>(r.toe))
        .put(F::omega0, r.omega0)
        .put(F::i0, r.i0)
        .put(F::omega, r.omega)
        .put(F::omegadot, r.omegadot)
        .put(F::idot, r.idot)
        .put(F::flag, static_cast<double>(r.flag))
        .frame();
}

// The caller rounds tot to a multiple of 4096 s, as gps_utc_parameters does.
Bytes encode(const RecordU& r) {
    using F = orbiscope::Message_u::Fields;
    return Payload<orbiscope::Message_u>()
        .put(F::status, r.status)
        .put(F::a0, r.a0)
        .put(F::a1, r.a1)
        .put(F::dtLs, r.dtLs)
        .put(F::tot, static_cast<double>(r.tot))
        .put(F::wnt, r.wnt)
        .put(F::wnLsf, r.wnLsf)
        .put(F::dn, r.dn)
        .put(F::dtLsf, r.dtLsf)
        .frame();
}

// Fields the caller leaves alone, such as b2 and kp, are sent as the struct's default zeros.
Bytes encode(const RecordN& r) {
    using F = orbiscope::Message_n::Fields;
    return Payload<orbiscope::Message_n>()
        .put(F::status, r.status)
        .put(F::tau_c, r.tau_c)
        .put(F::tau_gps, r.tau_gps)
        .put(F::nt, r.nt)
        .put(F::n4, r.n4)
        .put(F::na, r.na)
        .put(F::b1, r.b1)
        .put(F::b2, r.b2)
        .put(F::kp, r.kp)
        .frame();
}

// The struct's short version names map to the version_ fields. Both serial numbers are unsigned
// 32-bit, so even 4294967295 passes through the double exactly.
Bytes encode(const RecordV& r) {
    using F = orbiscope::Message_v::Fields;
    return Payload<orbiscope::Message_v>()
        .put(F::model, r.model)
        .put(F::factory_number, r.factory_number)
        .put(F::physical_number, r.physical_number)
        .put(F::version_major, r.major)
        .put(F::version_minor, r.minor)
        .put(F::version_patch, r.patch)
        .put(F::version_build, r.build)
        .frame();
}

}  // namespace kltrsim
