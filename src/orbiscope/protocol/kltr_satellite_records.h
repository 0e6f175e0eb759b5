// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The records other than the solution: satellite measurements "r" and "5", satellite events "s",
// ephemerides "e" (GLONASS) and "i" (GPS), time parameters "u" (GPS) and "n" (GLONASS), and the
// receiver identity "v".
#include <cstdint>
#include <optional>
#include <string>

#include "orbiscope/protocol/kltr_field.h"
#include "orbiscope/protocol/kltr_record.h"

namespace orbiscope {

class Message_r : public KLTRRecordOf<Message_r> {
  public:
    static constexpr char ID = 'r';
    static constexpr std::size_t payload_len = 40;
    // The receiver packs bytes 10-17 as one word (spare byte, PLL residual, 48-bit L1 phase) and
    // bytes 26-33 as another (status, 48-bit L2 phase); field by field they read the same.

    Message_r() = default;  // every field zero, to be sent
    explicit Message_r(const Bytes& payload);
    static std::span<const FieldDef<Message_r>> fields();

    std::int64_t sv_num = 0;   // 1-32 GPS, 33-57 GLONASS
    std::int64_t lit_num = 0;  // GLONASS frequency letter
    double elev = 0;           // degrees
    double azim = 0;           // degrees
    std::int64_t chan_num = 0;
    std::int64_t snr = 0;
    std::int64_t pll_residual = 0;
    double ps_phase_L1 = 0;
    double ps_delay_L1 = 0;
    double ps_doppler_L1 = 0;
    std::int64_t status = 0;  // -32768 to 32767; bit 0 set: used in the solution
    double ps_phase_L2 = 0;
    double ps_delay_L2 = 0;

    // "gps", "gln", or absent for a number outside both ranges.
    std::optional<std::string> system() const;
};

class Message_5 : public KLTRRecordOf<Message_5> {
  public:
    static constexpr char ID = '5';
    static constexpr std::size_t payload_len = 18;

    Message_5() = default;  // every field zero, to be sent
    explicit Message_5(const Bytes& payload);
    static std::span<const FieldDef<Message_5>> fields();

    std::int64_t sv_num = 0;
    std::int64_t counter = 0;
    std::int64_t snr = 0;
    double phase = 0;
    double ps_range = 0;

  protected:
    std::string label() const override { return "L5"; }
    std::string flag_text() const override { return vflg ? "True" : "False"; }
};

class Message_s : public KLTRRecordOf<Message_s> {
  public:
    static constexpr char ID = 's';
    static constexpr std::size_t payload_len = 6;

    Message_s() = default;  // every field zero, to be sent
    explicit Message_s(const Bytes& payload);
    static std::span<const FieldDef<Message_s>> fields();

    std::int64_t sv_num = 0;
    std::int64_t reason = 0;
};

// GLONASS ephemeris in the units of the GLONASS interface control document (km, km/s, km/s^2, s).
class Message_e : public KLTRRecordOf<Message_e> {
  public:
    static constexpr char ID = 'e';
    static constexpr std::size_t payload_len = 66;

    Message_e() = default;  // every field zero, to be sent
    explicit Message_e(const Bytes& payload);
    static std::span<const FieldDef<Message_e>> fields();

    std::int64_t sv_num = 0;
    std::int64_t lit = 0;
    std::int64_t tb = 0;  // minutes
    double x = 0, y = 0, z = 0;
    double x_dot = 0, y_dot = 0, z_dot = 0;
    double x_dot_dot = 0, y_dot_dot = 0, z_dot_dot = 0;
    double tn = 0;  // clock offset
    double gn = 0;  // relative frequency offset
    std::int64_t flag = 0;
};

// GPS ephemeris and clock in the units of IS-GPS-200 (s, semicircles, radians, m, sqrt(m)).
class Message_i : public KLTRRecordOf<Message_i> {
  public:
    static constexpr char ID = 'i';
    static constexpr std::size_t payload_len = 82;

    Message_i() = default;  // every field zero, to be sent
    explicit Message_i(const Bytes& payload);
    static std::span<const FieldDef<Message_i>> fields();

    std::int64_t sv_num = 0;
    std::int64_t tow = 0;
    std::int64_t wn = 0;
    std::int64_t prec_health = 0;
    double tgd = 0;
    std::int64_t iodc = 0;
    std::int64_t toc = 0;
    double af2 = 0, af1 = 0, af0 = 0;
    std::int64_t iode = 0;
    double cuc = 0, cus = 0, crc = 0, crs = 0, cic = 0, cis = 0;
    double deltan = 0;
    double m0 = 0;
    double e = 0;  // eccentricity
    double roota = 0;
    std::int64_t toe = 0;
    double omega0 = 0, i0 = 0, omega = 0, omegadot = 0, idot = 0;
    std::int64_t flag = 0;
};

// GPS to UTC parameters (IS-GPS-200 units).
class Message_u : public KLTRRecordOf<Message_u> {
  public:
    static constexpr char ID = 'u';
    static constexpr std::size_t payload_len = 18;

    Message_u() = default;  // every field zero, to be sent
    explicit Message_u(const Bytes& payload);
    static std::span<const FieldDef<Message_u>> fields();

    std::int64_t status = 0;
    double a0 = 0, a1 = 0;
    std::int64_t dtLs = 0;   // current leap seconds
    std::int64_t tot = 0;    // reference time, s
    std::int64_t wnt = 0;    // reference week
    std::int64_t wnLsf = 0;  // week of the next leap second
    std::int64_t dn = 0;     // day of the next leap second
    std::int64_t dtLsf = 0;  // leap seconds after it
};

// GLONASS time parameters (GLONASS interface control document units).
class Message_n : public KLTRRecordOf<Message_n> {
  public:
    static constexpr char ID = 'n';
    static constexpr std::size_t payload_len = 22;

    Message_n() = default;  // every field zero, to be sent
    explicit Message_n(const Bytes& payload);
    static std::span<const FieldDef<Message_n>> fields();

    std::int64_t status = 0;
    double tau_c = 0;     // system time correction
    double tau_gps = 0;   // GPS time correction
    std::int64_t nt = 0;  // day number
    std::int64_t n4 = 0;  // four-year interval
    std::int64_t na = 0;  // almanac day
    double b1 = 0, b2 = 0;
    std::int64_t kp = 0;  // leap second notice
};

// The receiver's identity, the answer to the identity poll.
class Message_v : public KLTRRecordOf<Message_v> {
  public:
    static constexpr char ID = 'v';
    static constexpr std::size_t payload_len = 16;

    Message_v() = default;  // every field zero, to be sent
    explicit Message_v(const Bytes& payload);
    static std::span<const FieldDef<Message_v>> fields();

    std::int64_t model = 0;
    std::int64_t factory_number = 0;
    std::int64_t physical_number = 0;
    std::int64_t version_major = 0, version_minor = 0, version_patch = 0, version_build = 0;

    std::string receiver_model() const;    // "КТ207.03" (Cyrillic К and Т), UTF-8
    std::string firmware_version() const;  // "1.2.3", or "1.2.3-4" with a build number

  protected:
    std::string_view separator() const override { return ": "; }
};

}  // namespace orbiscope
