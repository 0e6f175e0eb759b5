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

class Message_r : public KLTRRecord {
  public:
    static constexpr char ID = 'r';
    static constexpr std::size_t payload_len = 40;
    // The receiver packs bytes 10-17 as one word (spare byte, PLL residual, 48-bit L1 phase) and
    // bytes 26-33 as another (status, 48-bit L2 phase); field by field they read the same.
    struct Fields {
        static constexpr Field sv_num{1, 1};
        static constexpr Field lit_num{3, 1, true};
        static constexpr Field elev{6, 1, false, 90.0 / 256};
        static constexpr Field azim{7, 1, false, 360.0 / 256};
        static constexpr Field chan_num{8, 1};
        static constexpr Field snr{9, 1};
        static constexpr Field pll_residual{11, 1};
        static constexpr Field ps_phase_L1{12, 6, false, 0x1p-12};
        static constexpr Field ps_delay_L1{18, 4, false, 1e-10};
        static constexpr Field ps_doppler_L1{22, 4, true, 1e-4};
        // Sent as an unsigned word; the record holds it minus STATUS_BIAS.
        static constexpr Field status{26, 2};
        static constexpr Field ps_phase_L2{28, 6, false, 0x1p-12};
        static constexpr Field ps_delay_L2{34, 4, false, 1e-10};
    };
    static constexpr std::int64_t STATUS_BIAS = 32768;

    explicit Message_r(const Bytes& payload);

    std::int64_t sv_num;   // 1-32 GPS, 33-57 GLONASS
    std::int64_t lit_num;  // GLONASS frequency letter
    double elev;           // degrees
    double azim;           // degrees
    std::int64_t chan_num;
    std::int64_t snr;
    std::int64_t pll_residual;
    double ps_phase_L1;
    double ps_delay_L1;
    double ps_doppler_L1;
    std::int64_t status;  // -32768 to 32767; bit 0 set: used in the solution
    double ps_phase_L2;
    double ps_delay_L2;

    // "gps", "gln", or absent for a number outside both ranges.
    std::optional<std::string> system() const;

  protected:
    std::vector<std::string> items() const override;
};

class Message_5 : public KLTRRecord {
  public:
    static constexpr char ID = '5';
    static constexpr std::size_t payload_len = 18;
    struct Fields {
        static constexpr Field sv_num{1, 1};
        static constexpr Field counter{3, 1};
        static constexpr Field snr{4, 1};
        static constexpr Field phase{6, 6, true, 0x1p-12};
        // Four bytes from offset 13: its last byte is also the checksum's high byte.
        static constexpr Field ps_range{13, 4, false, 1e-10};
    };

    explicit Message_5(const Bytes& payload);

    std::int64_t sv_num;
    std::int64_t counter;
    std::int64_t snr;
    double phase;
    double ps_range;

  protected:
    std::string label() const override { return "L5"; }
    std::vector<std::string> items() const override;
};

class Message_s : public KLTRRecord {
  public:
    static constexpr char ID = 's';
    static constexpr std::size_t payload_len = 6;
    struct Fields {
        static constexpr Field sv_num{2, 1};
        static constexpr Field reason{3, 1};
    };

    explicit Message_s(const Bytes& payload);

    std::int64_t sv_num;
    std::int64_t reason;

  protected:
    std::vector<std::string> items() const override;
};

// GLONASS ephemeris in the units of the GLONASS interface control document (km, km/s, km/s^2, s).
class Message_e : public KLTRRecord {
  public:
    static constexpr char ID = 'e';
    static constexpr std::size_t payload_len = 66;
    struct Fields {
        static constexpr Field sv_num{1, 1};
        static constexpr Field lit{3, 1, true};
        static constexpr Field tb{6, 2, false, 15};  // 15-minute intervals to minutes
        static constexpr Field x{8, 4, true, 0x1p-11};
        static constexpr Field y{12, 4, true, 0x1p-11};
        static constexpr Field z{16, 4, true, 0x1p-11};
        static constexpr Field x_dot{20, 4, true, 0x1p-20};
        static constexpr Field y_dot{24, 4, true, 0x1p-20};
        static constexpr Field z_dot{28, 4, true, 0x1p-20};
        static constexpr Field x_dot_dot{32, 2, true, 0x1p-30};
        static constexpr Field y_dot_dot{34, 2, true, 0x1p-30};
        static constexpr Field z_dot_dot{36, 2, true, 0x1p-30};
        static constexpr Field tn{40, 4, true, 0x1p-30};
        static constexpr Field gn{44, 2, true, 0x1p-40};
        static constexpr Field flag{60, 4};
    };

    explicit Message_e(const Bytes& payload);

    std::int64_t sv_num;
    std::int64_t lit;
    std::int64_t tb;  // minutes
    double x, y, z;
    double x_dot, y_dot, z_dot;
    double x_dot_dot, y_dot_dot, z_dot_dot;
    double tn;  // clock offset
    double gn;  // relative frequency offset
    std::int64_t flag;

  protected:
    std::vector<std::string> items() const override;
};

// GPS ephemeris and clock in the units of IS-GPS-200 (s, semicircles, radians, m, sqrt(m)).
class Message_i : public KLTRRecord {
  public:
    static constexpr char ID = 'i';
    static constexpr std::size_t payload_len = 82;
    struct Fields {
        static constexpr Field sv_num{1, 1};
        static constexpr Field tow{2, 4};
        static constexpr Field wn{8, 2};
        static constexpr Field prec_health{10, 2};
        static constexpr Field tgd{12, 2, true, 0x1p-31};
        static constexpr Field iodc{14, 2};
        static constexpr Field toc{16, 2, false, 16};
        static constexpr Field af2{18, 2, true, 0x1p-55};
        static constexpr Field af1{20, 2, true, 0x1p-43};
        static constexpr Field af0{22, 4, true, 0x1p-31};
        static constexpr Field iode{26, 2};
        static constexpr Field cuc{28, 2, true, 0x1p-29};
        static constexpr Field cus{30, 2, true, 0x1p-29};
        static constexpr Field crc{32, 2, true, 0x1p-5};
        static constexpr Field crs{34, 2, true, 0x1p-5};
        static constexpr Field cic{36, 2, true, 0x1p-29};
        static constexpr Field cis{38, 2, true, 0x1p-29};
        static constexpr Field deltan{40, 2, true, 0x1p-43};
        static constexpr Field m0{42, 4, true, 0x1p-31};
        static constexpr Field e{46, 4, false, 0x1p-33};
        static constexpr Field roota{50, 4, false, 0x1p-19};
        static constexpr Field toe{54, 2, false, 16};
        static constexpr Field omega0{56, 4, true, 0x1p-31};
        static constexpr Field i0{60, 4, true, 0x1p-31};
        static constexpr Field omega{64, 4, true, 0x1p-31};
        static constexpr Field omegadot{68, 4, true, 0x1p-43};
        static constexpr Field idot{72, 2, true, 0x1p-43};
        static constexpr Field flag{76, 4};
    };

    explicit Message_i(const Bytes& payload);

    std::int64_t sv_num;
    std::int64_t tow;
    std::int64_t wn;
    std::int64_t prec_health;
    double tgd;
    std::int64_t iodc;
    std::int64_t toc;
    double af2, af1, af0;
    std::int64_t iode;
    double cuc, cus, crc, crs, cic, cis;
    double deltan;
    double m0;
    double e;  // eccentricity
    double roota;
    std::int64_t toe;
    double omega0, i0, omega, omegadot, idot;
    std::int64_t flag;

  protected:
    std::vector<std::string> items() const override;
};

// GPS to UTC parameters (IS-GPS-200 units).
class Message_u : public KLTRRecord {
  public:
    static constexpr char ID = 'u';
    static constexpr std::size_t payload_len = 18;
    struct Fields {
        static constexpr Field status{1, 1};
        static constexpr Field a0{2, 4, true, 0x1p-30};
        static constexpr Field a1{6, 4, true, 0x1p-50};
        static constexpr Field dtLs{10, 1, true};
        static constexpr Field tot{11, 1, false, 4096};
        static constexpr Field wnt{12, 1};
        static constexpr Field wnLsf{13, 1};
        static constexpr Field dn{14, 1};
        static constexpr Field dtLsf{15, 1, true};
    };

    explicit Message_u(const Bytes& payload);

    std::int64_t status;
    double a0, a1;
    std::int64_t dtLs;   // current leap seconds
    std::int64_t tot;    // reference time, s
    std::int64_t wnt;    // reference week
    std::int64_t wnLsf;  // week of the next leap second
    std::int64_t dn;     // day of the next leap second
    std::int64_t dtLsf;  // leap seconds after it

  protected:
    std::vector<std::string> items() const override;
};

// GLONASS time parameters (GLONASS interface control document units).
class Message_n : public KLTRRecord {
  public:
    static constexpr char ID = 'n';
    static constexpr std::size_t payload_len = 22;
    struct Fields {
        static constexpr Field status{1, 1};
        static constexpr Field tau_c{2, 4, true, 0x1p-31};
        static constexpr Field tau_gps{6, 4, true, 0x1p-30};
        static constexpr Field nt{10, 2};
        static constexpr Field n4{12, 1};
        static constexpr Field na{13, 2};
        static constexpr Field b1{15, 2, true, 0x1p-10};
        static constexpr Field b2{17, 2, true, 0x1p-16};
        static constexpr Field kp{19, 1};
    };

    explicit Message_n(const Bytes& payload);

    std::int64_t status;
    double tau_c;     // system time correction
    double tau_gps;   // GPS time correction
    std::int64_t nt;  // day number
    std::int64_t n4;  // four-year interval
    std::int64_t na;  // almanac day
    double b1, b2;
    std::int64_t kp;  // leap second notice

  protected:
    std::vector<std::string> items() const override;
};

// The receiver's identity, the answer to the identity poll.
class Message_v : public KLTRRecord {
  public:
    static constexpr char ID = 'v';
    static constexpr std::size_t payload_len = 16;
    struct Fields {
        static constexpr Field model{1, 1};
        static constexpr Field factory_number{2, 4};
        static constexpr Field physical_number{6, 4};
        static constexpr Field version_major{10, 1};
        static constexpr Field version_minor{11, 1};
        static constexpr Field version_patch{12, 1};
        static constexpr Field version_build{13, 1};
    };

    explicit Message_v(const Bytes& payload);

    std::int64_t model;
    std::int64_t factory_number;
    std::int64_t physical_number;
    std::int64_t version_major, version_minor, version_patch, version_build;

    std::string receiver_model() const;    // "КТ207.03" (Cyrillic К and Т), UTF-8
    std::string firmware_version() const;  // "1.2.3", or "1.2.3-4" with a build number

  protected:
    std::vector<std::string> items() const override;
};

}  // namespace orbiscope
