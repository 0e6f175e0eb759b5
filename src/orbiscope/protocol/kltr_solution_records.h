#pragma once
// The navigation-solution records: "x" (ECEF position and velocity), "z" (geodetic solution),
// "h" (geodetic position) and "w" (course and local velocity).
#include <cstdint>
#include <string>

#include "orbiscope/protocol/geodesy.h"
#include "orbiscope/protocol/kltr_field.h"
#include "orbiscope/protocol/kltr_record.h"

namespace orbiscope {

// Latitude and longitude travel in units of 2^-10 arc-second.
inline constexpr double ANGLE_UNIT_DEG = 0x1p-10 / 3600.0;

class Message_x : public KLTRRecord {
  public:
    static constexpr char ID = 'x';
    static constexpr std::size_t payload_len = 44;
    struct Fields {
        static constexpr Field status{1, 1};
        static constexpr Field rcv_time{2, 4};
        static constexpr Field x{6, 4, true, 0x1p-5};
        static constexpr Field y{10, 4, true, 0x1p-5};
        static constexpr Field z{14, 4, true, 0x1p-5};
        static constexpr Field R_offset{18, 4, true, 0x1p-5};
        static constexpr Field x_dot{22, 2, true, 0x1p-4};
        static constexpr Field y_dot{24, 2, true, 0x1p-4};
        static constexpr Field z_dot{26, 2, true, 0x1p-4};
        static constexpr Field R_dot{28, 2, true, 0x1p-4};
        static constexpr Field dT_GPS_GLN{30, 4, true, 0x1p-5};
        static constexpr Field gdop{34, 1, false, 0x1p-3};
        static constexpr Field sv_num_gps{35, 1};
        static constexpr Field sv_num_gln{36, 1};
        static constexpr Field leap_seconds{37, 1};
        static constexpr Field used_groups{38, 1};
        static constexpr Field raim_status{39, 1};
        static constexpr Field wn_gps{40, 2};
    };

    explicit Message_x(const Bytes& payload);

    std::int64_t status;    // 2 valid, 4 wrong, anything else no fix
    std::int64_t rcv_time;  // ms of the GPS week
    double x, y, z;         // ECEF, m
    double R_offset;
    double x_dot, y_dot, z_dot;  // ECEF velocity, m/s
    double R_dot;
    double dT_GPS_GLN;
    double gdop;
    std::int64_t sv_num_gps;
    std::int64_t sv_num_gln;
    std::int64_t leap_seconds;
    std::int64_t used_groups;  // 0 GPS only, 2 GPS+GLONASS, 4 GLONASS only
    std::int64_t raim_status;
    std::int64_t wn_gps;

    // Geodetic position of (x, y, z), degrees and metres; computed on every request.
    Lla lla() const { return ecef2lla(x, y, z); }
    double lat() const { return lla().lat; }
    double lon() const { return lla().lon; }
    double alt() const { return lla().alt; }
    double speed() const;  // length of the ECEF velocity, m/s
    bool good() const { return (status & 2) != 0; }
    bool wrong() const { return (status & 4) != 0; }
    double time_gps() const { return static_cast<double>(rcv_time) / 1000.0; }  // seconds
    std::string used_groups_str() const;
    std::string raim_status_str() const;

  protected:
    std::vector<std::string> items() const override;
};

class Message_z : public KLTRRecord {
  public:
    static constexpr char ID = 'z';
    static constexpr std::size_t payload_len = 50;
    struct Fields {
        static constexpr Field status_solution{1, 1};
        static constexpr Field rcv_time{2, 4};
        static constexpr Field gps_wn{6, 2};
        static constexpr Field latitude{8, 4, true, ANGLE_UNIT_DEG};
        static constexpr Field longitude{12, 4, false, ANGLE_UNIT_DEG};
        static constexpr Field altitude{16, 4, true, 0x1p-5};
        static constexpr Field pSigma{20, 4, false, 0x1p-21};
        static constexpr Field velocity_e{24, 4, true, 0x1p-20};
        static constexpr Field velocity_n{28, 4, true, 0x1p-20};
        static constexpr Field velocity_h{32, 4, true, 0x1p-20};
        static constexpr Field vSigma{36, 4, false, 0x1p-21};
        static constexpr Field ground_speed{40, 4, false, 0x1p-20};
        static constexpr Field heading{44, 4, false, 0x1p-23};
    };

    explicit Message_z(const Bytes& payload);

    std::int64_t status_solution;
    std::int64_t rcv_time;  // ms
    std::int64_t gps_wn;
    double latitude, longitude, altitude;  // degrees (longitude 0 to 360, not wrapped), m
    double pSigma;
    double velocity_e, velocity_n, velocity_h;
    double vSigma;
    double ground_speed;
    double heading;

  protected:
    std::vector<std::string> items() const override;
};

class Message_h : public KLTRRecord {
  public:
    static constexpr char ID = 'h';
    static constexpr std::size_t payload_len = 20;
    struct Fields {
        static constexpr Field rcv_time{2, 4};
        static constexpr Field lat{6, 4, true, ANGLE_UNIT_DEG};
        static constexpr Field lon{10, 4, false, ANGLE_UNIT_DEG};
        static constexpr Field alt{14, 4, true, 0x1p-5};
    };

    explicit Message_h(const Bytes& payload);

    std::int64_t rcv_time;  // ms
    double lat, lon, alt;   // degrees, m

  protected:
    std::vector<std::string> items() const override;
};

class Message_w : public KLTRRecord {
  public:
    static constexpr char ID = 'w';
    static constexpr std::size_t payload_len = 24;
    struct Fields {
        static constexpr Field course{2, 2, false, 0.01};
        static constexpr Field vel_n{4, 4, true, 0x1p-8};
        static constexpr Field vel_e{8, 4, true, 0x1p-8};
        static constexpr Field vel_u{12, 4, true, 0x1p-8};
    };

    explicit Message_w(const Bytes& payload);

    double course;  // degrees over ground
    double vel_n, vel_e, vel_u;

  protected:
    std::vector<std::string> items() const override;
};

}  // namespace orbiscope
