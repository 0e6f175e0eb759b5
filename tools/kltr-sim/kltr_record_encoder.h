#pragma once
// The receiver's side of the twelve KLTR records: field values in, complete frames out. Each
// encoder writes through the decoder's own field table, so a decoded frame gives back the values
// (to the field's resolution).
#include <cstdint>

#include "orbiscope/protocol/message.h"

namespace kltrsim {

struct RecordX {
    int status = 0;
    std::int64_t rcv_time = 0;
    double x = 0, y = 0, z = 0, R_offset = 0;
    double x_dot = 0, y_dot = 0, z_dot = 0, R_dot = 0;
    double dT_GPS_GLN = 0, gdop = 0;
    int sv_num_gps = 0, sv_num_gln = 0, leap_seconds = 0, used_groups = 0, raim_status = 0;
    int wn_gps = 0;
};

struct RecordZ {
    int status_solution = 0;
    std::int64_t rcv_time = 0;
    int gps_wn = 0;
    double latitude = 0, longitude = 0, altitude = 0, pSigma = 0;
    double velocity_e = 0, velocity_n = 0, velocity_h = 0, vSigma = 0;
    double ground_speed = 0, heading = 0;
};

struct RecordH {
    std::int64_t rcv_time = 0;
    double lat = 0, lon = 0, alt = 0;
};

struct RecordW {
    double course = 0, vel_n = 0, vel_e = 0, vel_u = 0;
};

struct RecordR {
    int sv_num = 0, lit_num = 0;
    double elev = 0, azim = 0;
    int chan_num = 0, snr = 0, pll_residual = 0;
    double ps_phase_L1 = 0, ps_delay_L1 = 0, ps_doppler_L1 = 0;
    int status = 0;  // as the record holds it: the raw word minus 32768; bit 0 = used
    double ps_phase_L2 = 0, ps_delay_L2 = 0;
};

// The receiver's layout lets the last byte of the pseudo-range double as the checksum's high
// byte; that byte goes out as the checksum, so ps_range arrives to 256e-10 only.
struct Record5 {
    int sv_num = 0, counter = 0, snr = 0;
    double phase = 0, ps_range = 0;
};

struct RecordS {
    int sv_num = 0, reason = 0;
};

struct RecordE {
    int sv_num = 0, lit = 0;
    std::int64_t tb = 0;  // minutes, a multiple of 15
    double x = 0, y = 0, z = 0, x_dot = 0, y_dot = 0, z_dot = 0;
    double x_dot_dot = 0, y_dot_dot = 0, z_dot_dot = 0, tn = 0, gn = 0;
    std::int64_t flag = 0;
};

struct RecordI {
    int sv_num = 0;
    std::int64_t tow = 0;
    int wn = 0, prec_health = 0;
    double tgd = 0;
    int iodc = 0;
    std::int64_t toc = 0;  // s, a multiple of 16
    double af2 = 0, af1 = 0, af0 = 0;
    int iode = 0;
    double cuc = 0, cus = 0, crc = 0, crs = 0, cic = 0, cis = 0, deltan = 0, m0 = 0, e = 0;
    double roota = 0;
    std::int64_t toe = 0;  // s, a multiple of 16
    double omega0 = 0, i0 = 0, omega = 0, omegadot = 0, idot = 0;
    std::int64_t flag = 0;
};

struct RecordU {
    int status = 0;
    double a0 = 0, a1 = 0;
    int dtLs = 0;
    std::int64_t tot = 0;  // s, a multiple of 4096
    int wnt = 0, wnLsf = 0, dn = 0, dtLsf = 0;
};

struct RecordN {
    int status = 0;
    double tau_c = 0, tau_gps = 0;
    int nt = 0, n4 = 0, na = 0;
    double b1 = 0, b2 = 0;
    int kp = 0;
};

struct RecordV {
    int model = 0;
    std::uint32_t factory_number = 0, physical_number = 0;
    int major = 0, minor = 0, patch = 0, build = 0;
};

orbiscope::Bytes encode(const RecordX& record);
orbiscope::Bytes encode(const RecordZ& record);
orbiscope::Bytes encode(const RecordH& record);
orbiscope::Bytes encode(const RecordW& record);
orbiscope::Bytes encode(const RecordR& record);
orbiscope::Bytes encode(const Record5& record);
orbiscope::Bytes encode(const RecordS& record);
orbiscope::Bytes encode(const RecordE& record);
orbiscope::Bytes encode(const RecordI& record);
orbiscope::Bytes encode(const RecordU& record);
orbiscope::Bytes encode(const RecordN& record);
orbiscope::Bytes encode(const RecordV& record);

}  // namespace kltrsim
