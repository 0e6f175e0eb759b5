#include "orbiscope/protocol/kltr_solution_records.h"

#include <cmath>

#include "orbiscope/protocol/text_format.h"

namespace orbiscope {

namespace {

std::string ms_as_seconds(std::int64_t ms) {
    return text::fixed(static_cast<double>(ms) / 1000.0, 3);
}

}  // namespace

Message_x::Message_x(const Bytes& payload)
    : KLTRRecord(payload, payload_len),
      status(Fields::status.raw(payload)),
      rcv_time(Fields::rcv_time.raw(payload)),
      x(Fields::x.value(payload)),
      y(Fields::y.value(payload)),
      z(Fields::z.value(payload)),
      R_offset(Fields::R_offset.value(payload)),
      x_dot(Fields::x_dot.value(payload)),
      y_dot(Fields::y_dot.value(payload)),
      z_dot(Fields::z_dot.value(payload)),
      R_dot(Fields::R_dot.value(payload)),
      dT_GPS_GLN(Fields::dT_GPS_GLN.value(payload)),
      gdop(Fields::gdop.value(payload)),
      sv_num_gps(Fields::sv_num_gps.raw(payload)),
      sv_num_gln(Fields::sv_num_gln.raw(payload)),
      leap_seconds(Fields::leap_seconds.raw(payload)),
      used_groups(Fields::used_groups.raw(payload)),
      raim_status(Fields::raim_status.raw(payload)),
      wn_gps(Fields::wn_gps.raw(payload)) {}

double Message_x::speed() const {
    return std::sqrt(x_dot * x_dot + y_dot * y_dot + z_dot * z_dot);
}

std::string Message_x::used_groups_str() const {
    switch (used_groups) {
        case 0:
            return "GPS-only";
        case 2:
            return "GPS+GLONASS";
        case 4:
            return "GLONASS-only";
        default:
            return "N/A";
    }
}

std::string Message_x::raim_status_str() const {
    switch (raim_status) {
        case 0:
            return "OK";
        case 1:
            return "Not available";
        case 2:
            return "Fault corrected";
        case 3:
            return "Fault is not corrected";
        case 4:
            return "Disabled";
        default:
            return "N/A";
    }
}

std::vector<std::string> Message_x::items() const {
    return {vflg_item(),
            item("status", std::to_string(status)),
            item("time", ms_as_seconds(rcv_time)),
            item("X", text::fixed(x, 3)),
            item("Y", text::fixed(y, 3)),
            item("Z", text::fixed(z, 3)),
            item("R_offset", text::fixed(R_offset, 3)),
            item("X_dot", text::fixed(x_dot, 3)),
            item("Y_dot", text::fixed(y_dot, 3)),
            item("Z_dot", text::fixed(z_dot, 3)),
            item("R_dot", text::shortest(R_dot)),
            item("dT_GPS_GLN", text::general(dT_GPS_GLN)),
            item("GDOP", text::fixed(gdop, 2)),
            item("nSv_GPS", std::to_string(sv_num_gps)),
            item("nSv_GLN", std::to_string(sv_num_gln)),
            item("leap_seconds", std::to_string(leap_seconds)),
            item("mode", used_groups_str()),
            item("raim", raim_status_str()),
            item("wn_gps", std::to_string(wn_gps))};
}

Message_z::Message_z(const Bytes& payload)
    : KLTRRecord(payload, payload_len),
      status_solution(Fields::status_solution.raw(payload)),
      rcv_time(Fields::rcv_time.raw(payload)),
      gps_wn(Fields::gps_wn.raw(payload)),
      latitude(Fields::latitude.value(payload)),
      longitude(Fields::longitude.value(payload)),
      altitude(Fields::altitude.value(payload)),
      pSigma(Fields::pSigma.value(payload)),
      velocity_e(Fields::velocity_e.value(payload)),
      velocity_n(Fields::velocity_n.value(payload)),
      velocity_h(Fields::velocity_h.value(payload)),
      vSigma(Fields::vSigma.value(payload)),
      ground_speed(Fields::ground_speed.value(payload)),
      heading(Fields::heading.value(payload)) {}

std::vector<std::string> Message_z::items() const {
    return {vflg_item(),
            item("status", std::to_string(status_solution)),
            item("time", ms_as_seconds(rcv_time)),
            item("wn", std::to_string(gps_wn)),
            item("lat", text::fixed(latitude, 3)),
            item("lon", text::fixed(longitude, 3)),
            item("alt", text::fixed(altitude, 3)),
            item("pSigma", text::fixed(pSigma, 6)),
            item("vel_e", text::fixed(velocity_e, 3)),
            item("vel_n", text::fixed(velocity_n, 3)),
            item("vel_u", text::fixed(velocity_h, 3)),
            item("vSigma", text::fixed(vSigma, 6)),
            item("gSpeed", text::fixed(ground_speed, 3)),
            item("heading", text::fixed(heading, 2))};
}

Message_h::Message_h(const Bytes& payload)
    : KLTRRecord(payload, payload_len),
      rcv_time(Fields::rcv_time.raw(payload)),
      lat(Fields::lat.value(payload)),
      lon(Fields::lon.value(payload)),
      alt(Fields::alt.value(payload)) {}

std::vector<std::string> Message_h::items() const {
    return {vflg_item(), item("time", ms_as_seconds(rcv_time)), item("lat", text::fixed(lat, 3)),
            item("lon", text::fixed(lon, 3)), item("alt", text::fixed(alt, 3))};
}

Message_w::Message_w(const Bytes& payload)
    : KLTRRecord(payload, payload_len),
      course(Fields::course.value(payload)),
      vel_n(Fields::vel_n.value(payload)),
      vel_e(Fields::vel_e.value(payload)),
      vel_u(Fields::vel_u.value(payload)) {}

std::vector<std::string> Message_w::items() const {
    return {vflg_item(), item("course", text::fixed(course, 3)),
            item("velN", text::fixed(vel_n, 3)), item("velE", text::fixed(vel_e, 3)),
            item("velU", text::fixed(vel_u, 3))};
}

}  // namespace orbiscope
