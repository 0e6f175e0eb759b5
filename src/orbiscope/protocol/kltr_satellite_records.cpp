#include "orbiscope/protocol/kltr_satellite_records.h"

#include <cmath>

#include "orbiscope/protocol/text_format.h"

namespace orbiscope {

namespace {

// A field whose factor is a whole number (minutes, seconds) stays an integer.
std::int64_t whole(const Field& field, const Bytes& payload) {
    return std::llround(field.value(payload));
}

std::string integer(std::int64_t value) {
    return std::to_string(value);
}

constexpr const char* DEGREE_SIGN = "\u00b0";

}  // namespace

Message_r::Message_r(const Bytes& payload)
    : KLTRRecord(payload, payload_len),
      sv_num(Fields::sv_num.raw(payload)),
      lit_num(Fields::lit_num.raw(payload)),
      elev(Fields::elev.value(payload)),
      azim(Fields::azim.value(payload)),
      chan_num(Fields::chan_num.raw(payload)),
      snr(Fields::snr.raw(payload)),
      pll_residual(Fields::pll_residual.raw(payload)),
      ps_phase_L1(Fields::ps_phase_L1.value(payload)),
      ps_delay_L1(Fields::ps_delay_L1.value(payload)),
      ps_doppler_L1(Fields::ps_doppler_L1.value(payload)),
      status(Fields::status.raw(payload) - STATUS_BIAS),
      ps_phase_L2(Fields::ps_phase_L2.value(payload)),
      ps_delay_L2(Fields::ps_delay_L2.value(payload)) {}

std::optional<std::string> Message_r::system() const {
    if (sv_num >= 1 && sv_num <= 32) return "gps";
    if (sv_num >= 33 && sv_num <= 57) return "gln";
    return std::nullopt;
}

std::vector<std::string> Message_r::items() const {
    return {vflg_item(),
            item("numSV", integer(sv_num)),
            item("lit", sv_num > 32 ? integer(lit_num) : "p"),
            item("status", text::hex(status)),
            item("elv", text::fixed(elev, 1) + DEGREE_SIGN),
            item("az", text::fixed(azim, 1) + DEGREE_SIGN),
            item("numChan", integer(chan_num)),
            item("SNR", integer(snr)),
            item("ps_phase_L1", text::shortest(ps_phase_L1)),
            item("ps_delay_L1", text::shortest(ps_delay_L1)),
            item("ps_doppler_L1", text::shortest(ps_doppler_L1)),
            item("ps_phase_L2", text::shortest(ps_phase_L2)),
            item("ps_delay_L2", text::shortest(ps_delay_L2))};
}

Message_5::Message_5(const Bytes& payload)
    : KLTRRecord(payload, payload_len),
      sv_num(Fields::sv_num.raw(payload)),
      counter(Fields::counter.raw(payload)),
      snr(Fields::snr.raw(payload)),
      phase(Fields::phase.value(payload)),
      ps_range(Fields::ps_range.value(payload)) {}

std::vector<std::string> Message_5::items() const {
    return {item("vflg", vflg ? "True" : "False"), item("svNum", integer(sv_num)),
            item("counter", integer(counter)),     item("snr", integer(snr)),
            item("phase", text::shortest(phase)),  item("psRange", text::shortest(ps_range))};
}

Message_s::Message_s(const Bytes& payload)
    : KLTRRecord(payload, payload_len),
      sv_num(Fields::sv_num.raw(payload)),
      reason(Fields::reason.raw(payload)) {}

std::vector<std::string> Message_s::items() const {
    return {vflg_item(), item("svNum", integer(sv_num)), item("reason", integer(reason))};
}

Message_e::Message_e(const Bytes& payload)
    : KLTRRecord(payload, payload_len),
      sv_num(Fields::sv_num.raw(payload)),
      lit(Fields::lit.raw(payload)),
      tb(whole(Fields::tb, payload)),
      x(Fields::x.value(payload)),
      y(Fields::y.value(payload)),
      z(Fields::z.value(payload)),
      x_dot(Fields::x_dot.value(payload)),
      y_dot(Fields::y_dot.value(payload)),
      z_dot(Fields::z_dot.value(payload)),
      x_dot_dot(Fields::x_dot_dot.value(payload)),
      y_dot_dot(Fields::y_dot_dot.value(payload)),
      z_dot_dot(Fields::z_dot_dot.value(payload)),
      tn(Fields::tn.value(payload)),
      gn(Fields::gn.value(payload)),
      flag(Fields::flag.raw(payload)) {}

std::vector<std::string> Message_e::items() const {
    return {vflg_item(),
            item("svNum", integer(sv_num)),
            item("lit", integer(lit)),
            item("tb", integer(tb)),
            item("x", text::shortest(x)),
            item("y", text::shortest(y)),
            item("z", text::shortest(z)),
            item("x_dot", text::shortest(x_dot)),
            item("y_dot", text::shortest(y_dot)),
            item("z_dot", text::shortest(z_dot)),
            item("x_dot_dot", text::shortest(x_dot_dot)),
            item("y_dot_dot", text::shortest(y_dot_dot)),
            item("z_dot_dot", text::shortest(z_dot_dot)),
            item("tn", text::shortest(tn)),
            item("gn", text::shortest(gn)),
            item("flag", integer(flag))};
}

Message_i::Message_i(const Bytes& payload)
    : KLTRRecord(payload, payload_len),
      sv_num(Fields::sv_num.raw(payload)),
      tow(Fields::tow.raw(payload)),
      wn(Fields::wn.raw(payload)),
      prec_health(Fields::prec_health.raw(payload)),
      tgd(Fields::tgd.value(payload)),
      iodc(Fields::iodc.raw(payload)),
      toc(whole(Fields::toc, payload)),
      af2(Fields::af2.value(payload)),
      af1(Fields::af1.value(payload)),
      af0(Fields::af0.value(payload)),
      iode(Fields::iode.raw(payload)),
      cuc(Fields::cuc.value(payload)),
      cus(Fields::cus.value(payload)),
      crc(Fields::crc.value(payload)),
      crs(Fields::crs.value(payload)),
      cic(Fields::cic.value(payload)),
      cis(Fields::cis.value(payload)),
      deltan(Fields::deltan.value(payload)),
      m0(Fields::m0.value(payload)),
      e(Fields::e.value(payload)),
      roota(Fields::roota.value(payload)),
      toe(whole(Fields::toe, payload)),
      omega0(Fields::omega0.value(payload)),
      i0(Fields::i0.value(payload)),
      omega(Fields::omega.value(payload)),
      omegadot(Fields::omegadot.value(payload)),
      idot(Fields::idot.value(payload)),
      flag(Fields::flag.raw(payload)) {}

std::vector<std::string> Message_i::items() const {
    return {vflg_item(), item("svNum", integer(sv_num)), item("tow", integer(tow)),
            item("flag", integer(flag))};
}

Message_u::Message_u(const Bytes& payload)
    : KLTRRecord(payload, payload_len),
      status(Fields::status.raw(payload)),
      a0(Fields::a0.value(payload)),
      a1(Fields::a1.value(payload)),
      dtLs(Fields::dtLs.raw(payload)),
      tot(whole(Fields::tot, payload)),
      wnt(Fields::wnt.raw(payload)),
      wnLsf(Fields::wnLsf.raw(payload)),
      dn(Fields::dn.raw(payload)),
      dtLsf(Fields::dtLsf.raw(payload)) {}

std::vector<std::string> Message_u::items() const {
    return {vflg_item(),
            item("status", integer(status)),
            item("A0", text::shortest(a0)),
            item("A1", text::shortest(a1)),
            item("LS", integer(dtLs)),
            item("Tot", integer(tot)),
            item("WNt", integer(wnt)),
            item("WN_LSF", integer(wnLsf)),
            item("DN", integer(dn)),
            item("LS_F", integer(dtLsf))};
}

Message_n::Message_n(const Bytes& payload)
    : KLTRRecord(payload, payload_len),
      status(Fields::status.raw(payload)),
      tau_c(Fields::tau_c.value(payload)),
      tau_gps(Fields::tau_gps.value(payload)),
      nt(Fields::nt.raw(payload)),
      n4(Fields::n4.raw(payload)),
      na(Fields::na.raw(payload)),
      b1(Fields::b1.value(payload)),
      b2(Fields::b2.value(payload)),
      kp(Fields::kp.raw(payload)) {}

std::vector<std::string> Message_n::items() const {
    return {vflg_item(),
            item("status", integer(status)),
            item("tauSys", text::shortest(tau_c)),
            item("tauGps", text::shortest(tau_gps)),
            item("Nt", integer(nt)),
            item("N4", integer(n4)),
            item("Na", integer(na)),
            item("B1", text::shortest(b1)),
            item("B2", text::shortest(b2)),
            item("KP", integer(kp))};
}

Message_v::Message_v(const Bytes& payload)
    : KLTRRecord(payload, payload_len),
      model(Fields::model.raw(payload)),
      factory_number(Fields::factory_number.raw(payload)),
      physical_number(Fields::physical_number.raw(payload)),
      version_major(Fields::version_major.raw(payload)),
      version_minor(Fields::version_minor.raw(payload)),
      version_patch(Fields::version_patch.raw(payload)),
      version_build(Fields::version_build.raw(payload)) {}

std::string Message_v::receiver_model() const {
    return "\u041a\u0422207." + text::format("%02lld", static_cast<long long>(model));
}

std::string Message_v::firmware_version() const {
    std::string out =
        integer(version_major) + "." + integer(version_minor) + "." + integer(version_patch);
    if (version_build != 0) out += "-" + integer(version_build);
    return out;
}

std::vector<std::string> Message_v::items() const {
    return {vflg_item(), "Receiver model: " + receiver_model(),
            "Factory number: " + integer(factory_number),
            "Physical number: " + integer(physical_number),
            "Firmware version: " + firmware_version()};
}

}  // namespace orbiscope
